#include "DocumentModel/IXDocumentNode.h"
#include "IXFakeServices.h"
#include "Platform/Core/PLError.h"
#include "TestSupport/QStringPrinter.h"
#include "Utilities/UTZipArchive.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parts of a package by name, with the save date (which is the day of writing) blanked.
QMap<QString, QByteArray> partsOf(const QByteArray& package)
{
    QMap<QString, QByteArray> parts;
    const std::optional<UTZipArchive> archive = UTZipArchive::fromData(package);
    if (!archive) return parts;
    static const QRegularExpression modified(QStringLiteral(" modified=\"[^\"]*\""));
    for (const auto& item : archive->items()) {
        QByteArray data = archive->dataByName(item.name()).value_or(QByteArray());
        if (item.name() == QStringLiteral("contents.xml"))
            data = QString::fromUtf8(data).replace(modified, QStringLiteral(" modified=\"\"")).toUtf8();
        parts.insert(item.name(), data);
    }
    return parts;
}

}  // namespace

// Every shipped template and default map, opened and written again, gives back the parts it
// shipped with byte for byte: the style sheets keep their keys, values, types and order.
TEST(IXShippedPackages, WriteBackTheirOwnParts)
{
    FakeApplicationServices services;
    QStringList paths;
    QDirIterator found(QStringLiteral(IX_SOURCE_DIR "/resources"), {QStringLiteral("*.ixd")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (found.hasNext()) paths << found.next();
    paths.sort();
    EXPECT_GE(paths.size(), 16);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray shipped = readFile(path);
        PLError error;
        const std::shared_ptr<IXDocumentNode> document = IXDocumentNode::fromZipData(shipped, &error);
        ASSERT_TRUE(document) << error.localizedDescription().toStdString();
        const std::optional<QByteArray> written = document->zipData(&error);
        ASSERT_TRUE(written) << error.localizedDescription().toStdString();
        const QMap<QString, QByteArray> before = partsOf(shipped);
        const QMap<QString, QByteArray> after = partsOf(*written);
        EXPECT_EQ(after.keys(), before.keys());
        for (auto part = before.constBegin(); part != before.constEnd(); ++part)
            EXPECT_EQ(after.value(part.key()), part.value()) << part.key().toStdString();
    }
}
