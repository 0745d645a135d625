// The files the desktop install ships agree with the document types the program opens: the
// launcher declares exactly their MIME types, and our own types are described with their
// extensions.
#include "DocumentModel/IXDocumentImporters.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "Platform/Core/PLError.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

QByteArray sourceFile(const char* path)
{
    QFile file(QStringLiteral(IX_SOURCE_DIR "/") + QLatin1String(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DesktopEntryTest, TheLauncherAndTheMimeTypesDeclareTheTypesTheProgramOpens)
{
    // As main does: every imported type has its importer (their libraries are not linked
    // here, so stand-ins refuse everything). Naming them one by one here once left a type
    // out of both the launcher and this check.
    for (const IXDocumentType& documentType : IXDocumentTypes::all())
        if (!documentType.writable)
            IXDocumentImporters::install(documentType.name, [](const QByteArray&, PLError*) { return nullptr; });
    const QString entry = QString::fromUtf8(sourceFile("desktop/ideaflux.desktop"));
    const QRegularExpressionMatch line
        = QRegularExpression(QStringLiteral("^MimeType=(.*);$"), QRegularExpression::MultilineOption).match(entry);
    ASSERT_TRUE(line.hasMatch());
    EXPECT_EQ(line.captured(1).split(QLatin1Char(';')), IXDocumentTypes::readableMimeTypes());

    // Our own types, by their globs.
    QMultiHash<QString, QString> globs;
    QXmlStreamReader xml(sourceFile("desktop/ideaflux-mime.xml"));
    QString type;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("mime-type")) type = xml.attributes().value(QLatin1String("type")).toString();
        if (xml.name() == QLatin1String("glob"))
            globs.insert(type, xml.attributes().value(QLatin1String("pattern")).toString());
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    for (const IXDocumentType& documentType : IXDocumentTypes::all()) {
        const QString mimeType = documentType.mimeTypes.value(0);
        if (!mimeType.startsWith(QLatin1String("application/x-ideaflux"))) {
            // Other programs' types are the desktop's own: each is one of the type's extensions.
            for (const QString& name : documentType.mimeTypes) {
                const QMimeType known = QMimeDatabase().mimeTypeForName(name);
                EXPECT_TRUE(known.isValid()) << name.toStdString();
                const QStringList suffixes = known.suffixes();
                EXPECT_TRUE(
                    std::any_of(suffixes.begin(), suffixes.end(),
                                [&](const QString& suffix) { return documentType.extensions.contains(suffix); }))
                    << name.toStdString() << " is none of "
                    << documentType.extensions.join(QLatin1Char(' ')).toStdString();
            }
            continue;
        }
        for (const QString& extension : documentType.extensions)
            EXPECT_TRUE(globs.values(mimeType).contains(QStringLiteral("*.") + extension))
                << documentType.name.toStdString();
    }
    EXPECT_TRUE(globs.contains(QStringLiteral("application/x-ideaflux-document")));
    EXPECT_TRUE(globs.contains(QStringLiteral("application/x-ideaflux-windows-document")));
    for (const IXDocumentType& documentType : IXDocumentTypes::all())
        if (!documentType.writable) IXDocumentImporters::install(documentType.name, {});
}

}  // namespace
