#pragma once

// What the file tests of the Office exports share: running the programs that read Office
// files (unzip, xmllint, LibreOffice in a profile of its own) and MapConvert, and the package
// checks every export must pass.

#include "WordFixtureMap.h"

#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLXPath.h"
#include "TestSupport/TestPatience.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace OfficeFiles {
struct ProcessResult {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

inline ProcessResult run(const QString& program, const QStringList& arguments, int timeout = TestPatience::Milliseconds)
{
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished(TestPatience::Milliseconds);
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The nodes an expression finds (none on an error), by value for range loops.
inline QList<PLXMLNode> found(PLXMLNode context, QByteArrayView expression)
{
    return PLXMLXPath::nodes(context, expression).value_or(QList<PLXMLNode>());
}

// Every entry of the zip by name, as unzip reads them.
inline QMap<QString, QByteArray> zipEntries(const QString& docx)
{
    QMap<QString, QByteArray> entries;
    const ProcessResult list = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), docx});
    for (const QString& entry : QString::fromUtf8(list.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (entry.endsWith(QLatin1Char('/'))) continue;
        // unzip reads names as patterns: a "[" stands for itself only inside brackets.
        entries.insert(entry, run(QStringLiteral("unzip"),
                                  {QStringLiteral("-p"), docx, QString(entry).replace(QLatin1String("["), QLatin1String("[[]"))})
                                  .out);
    }
    return entries;
}

// Each entry has a content type (an Override of its name or a Default of its extension), and
// every internal relationship target of every relationship part is an entry.
inline void expectTypedAndTargetsPresent(const QMap<QString, QByteArray>& entries, const std::string& variant)
{
    const PLXMLDocument types = PLXMLDocument::fromData(entries.value(QStringLiteral("[Content_Types].xml")));
    ASSERT_TRUE(types) << variant;
    QSet<QString> overrides, defaults;
    for (const PLXMLNode& node : found(types.rootElement(), "/ct:Types/ct:Override/@PartName"))
        overrides.insert(node.text().toLower());
    for (const PLXMLNode& node : found(types.rootElement(), "/ct:Types/ct:Default/@Extension"))
        defaults.insert(node.text().toLower());
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
        const QString name = entry.key();
        if (name == QLatin1String("[Content_Types].xml")) continue;
        EXPECT_TRUE(overrides.contains(QLatin1Char('/') + name.toLower())
                    || defaults.contains(QFileInfo(name).suffix().toLower()))
            << variant << ": " << name.toStdString() << " has no content type";
        if (!name.endsWith(QLatin1String(".rels"))) continue;
        // "word/_rels/document.xml.rels" speaks for "word/document.xml": targets are from "word".
        const QString folder = QFileInfo(QFileInfo(name).path()).path();
        const PLXMLDocument relationships = PLXMLDocument::fromData(entry.value());
        ASSERT_TRUE(relationships) << variant << " " << name.toStdString();
        for (const PLXMLNode& node : found(relationships.rootElement(),
                                                        "/rel:Relationships/rel:Relationship[not(@TargetMode = 'External')]/@Target")) {
            const QString target = node.text().startsWith(QLatin1Char('/'))
                ? node.text().mid(1)
                : QDir::cleanPath(folder == QLatin1String(".") ? node.text() : folder + QLatin1Char('/') + node.text());
            EXPECT_TRUE(entries.contains(target)) << variant << ": " << name.toStdString() << " names "
                                                  << target.toStdString() << ", which is not in the package";
        }
    }
}

// The pictures "pdfimages -list" lists (not their transparency masks).
inline int pictureCount(const QByteArray& list)
{
    int count = 0;
    for (const QString& line : QString::fromUtf8(list).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.size() > 2 && columns[2] == QLatin1String("image")) ++count;
    }
    return count;
}

// A word "pdftotext -bbox" finds, with its box in points (y down from the page's top).
struct PageWord {
    QString text;
    QRectF box;
};
struct PageWords {
    QSizeF size;
    QList<PageWord> words;
};

// The words of each page of a PDF, as "pdftotext -bbox" reads them (it leaves out words
// wholly off the page).
inline QList<PageWords> pageWords(const QString& pdf)
{
    const QString html
        = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}).out);
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    QList<PageWords> pages;
    for (const QString& part : html.split(QStringLiteral("<page "), Qt::SkipEmptyParts).mid(1)) {
        const QRegularExpressionMatch size = page.match(QStringLiteral("<page ") + part);
        if (!size.hasMatch()) continue;
        PageWords words {QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble()), {}};
        for (auto match = word.globalMatch(part); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            QString text = found.captured(5);
            text.replace(QLatin1String("&lt;"), QLatin1String("<"))
                .replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&quot;"), QLatin1String("\""))
                .replace(QLatin1String("&amp;"), QLatin1String("&"));
            words.words.append({text,
                                QRectF(QPointF(found.captured(1).toDouble(), found.captured(2).toDouble()),
                                       QPointF(found.captured(3).toDouble(), found.captured(4).toDouble()))});
        }
        pages.append(words);
    }
    return pages;
}

inline QString mapConvert()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/MapConvert"));
}

// LibreOffice converting a file into the folder, in a profile of its own.
inline QString convert(const QString& file, const QString& format, const QString& folder)
{
    const QString profile = QUrl::fromLocalFile(folder + QStringLiteral("/profile")).toString();
    const ProcessResult result = run(QStringLiteral("soffice"),
                                     {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                      QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), folder, file},
                                     TestPatience::Milliseconds);
    const QString base = QFileInfo(file).completeBaseName();
    const QString extension = format.section(QLatin1Char(':'), 0, 0);
    const QString out = folder + QLatin1Char('/') + base + QLatin1Char('.') + extension;
    EXPECT_TRUE(QFile::exists(out)) << result.err.constData();
    return out;
}

// A test over a fixture map written as a file (with the readable picture it attaches) and
// converted by MapConvert.
class MapFiles : public testing::Test {
protected:
    using MakeMap = std::shared_ptr<IXDocumentNode> (*)(const QString& attachedPicturePath);

    void writeMap(MakeMap make)
    {
        ASSERT_TRUE(QFile::exists(mapConvert())) << "build MapConvert with the project";
        const QString photo = m_folder.filePath(QStringLiteral("photo.png"));
        QFile picture(photo);
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(WordFixture::png(50, 80, Qt::magenta));
        picture.close();
        QFile map(mapPath());
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write(*make(photo)->zipData());
    }

    QString mapPath() const { return m_folder.filePath(QStringLiteral("fixture.ixd")); }

    // MapConvert of the map into out with "--set" of each setting.
    ProcessResult convertMap(const QString& out, const QStringList& settings)
    {
        QStringList arguments;
        for (const QString& setting : settings) arguments << QStringLiteral("--set") << setting;
        return run(mapConvert(), arguments << mapPath() << out);
    }

    // The entries of a package that unzip tests sound, each XML part well-formed for xmllint,
    // each entry typed and each internal target present.
    QMap<QString, QByteArray> checkedPackage(const QString& file, const std::string& variant)
    {
        const ProcessResult test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), file});
        EXPECT_EQ(test.status, 0) << variant << test.out.constData();
        const QMap<QString, QByteArray> entries = zipEntries(file);
        for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
            if (!entry.key().endsWith(QLatin1String(".xml")) && !entry.key().endsWith(QLatin1String(".rels")))
                continue;
            const QString extracted = m_folder.filePath(QStringLiteral("part.xml"));
            QFile part(extracted);
            EXPECT_TRUE(part.open(QIODevice::WriteOnly));
            part.write(entry.value());
            part.close();
            const ProcessResult lint = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), extracted});
            EXPECT_EQ(lint.status, 0) << variant << " " << entry.key().toStdString() << lint.err.constData();
        }
        expectTypedAndTargetsPresent(entries, variant);
        return entries;
    }

    // The file "<name>.<extension>" made by a conversion that must succeed.
    QString converted(const QString& name, const char* extension, const QStringList& settings = {})
    {
        const QString out = m_folder.filePath(name + QLatin1Char('.') + QLatin1String(extension));
        const ProcessResult result = convertMap(out, settings);
        EXPECT_EQ(result.status, 0) << result.err.constData();
        return out;
    }

    QTemporaryDir m_folder;
};
}  // namespace OfficeFiles
