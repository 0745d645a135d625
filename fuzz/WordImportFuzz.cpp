// Imports arbitrary bytes as a Word document: input beginning "PK" is the whole package, any
// other input is the main part of a package that also holds a picture, a comments part, an
// RTF chunk and styles, so that the paragraph, bookmark, picture and comment readers see it
// as XML. Nothing may crash, hang or write outside the documents folder of a home of its
// own; a refusal always carries the reader's words. Seeds: fuzz/corpus/wordimport (our
// export of the fixture map, a LibreOffice file, hand-made main parts).
#include "DocumentModel/IXDocumentNode.h"
#include "MapLayout/IXStartupServices.h"
#include "Office/IXWordDocumentImporter.h"
#include "Platform/Core/PLLog.h"
#include "Utilities/UTZipArchive.h"

#include "FuzzSupport.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

QByteArray png()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray packageAround(const QByteArray& mainPart)
{
    static const QByteArray picture = png();
    const QByteArray word = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    const QByteArray relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    UTZipArchive archive;
    archive.setDataForFilePath(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/><Default Extension=\"rtf\" ContentType=\"application/rtf\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/comments.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/></Types>",
        QStringLiteral("[Content_Types].xml"));
    archive.setDataForFilePath(mainPart, QStringLiteral("word/document.xml"));
    archive.setDataForFilePath(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + relationship + "image\" Target=\"media/image1.png\"/>"
        "<Relationship Id=\"rId2\" Type=\"" + relationship + "comments\" Target=\"comments.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"" + relationship + "aFChunk\" Target=\"note1.rtf\"/>"
        "<Relationship Id=\"rId4\" Type=\"" + relationship + "styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId5\" Type=\"" + relationship + "hyperlink\" Target=\"http://example.org\" TargetMode=\"External\"/>"
        "</Relationships>",
        QStringLiteral("word/_rels/document.xml.rels"));
    archive.setDataForFilePath(picture, QStringLiteral("word/media/image1.png"));
    archive.setDataForFilePath("<w:comments xmlns:w=\"" + word + "\"><w:comment w:id=\"1\"><w:p><w:r><w:t>c</w:t></w:r>"
                               "</w:p></w:comment></w:comments>",
                               QStringLiteral("word/comments.xml"));
    archive.setDataForFilePath("{\\rtf1\\ansi note}", QStringLiteral("word/note1.rtf"));
    archive.setDataForFilePath("<w:styles xmlns:w=\"" + word + "\"><w:style w:styleId=\"berschrift1\"><w:name "
                               "w:val=\"heading 1\"/></w:style></w:styles>",
                               QStringLiteral("word/styles.xml"));
    return archive.getZipData();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Attached pictures are saved below this home only.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    PLLog::setSink([](const QString&) {});
    static QGuiApplication application(*argc, *argv);
    FuzzSupport::useSourceResources();
    IXStartupServices::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!bytes.startsWith("PK")) bytes = packageAround(bytes);
    PLError error;
    const auto importer = IXWordDocumentImporter::importerWithWordXMLDocumentData(bytes, &error);
    if (!importer) {
        if (error.failureReason().isEmpty() || error.userInfo().value(PLError::UnderlyingErrorKey).toString().isEmpty()) {
            std::fprintf(stderr, "a refusal without the reader's words\n");
            __builtin_trap();
        }
        return 0;
    }
    const std::shared_ptr<IXDocumentNode> document = importer->getMacDocumentNode(&error);
    if (!document || document->rootBranches().isEmpty()) {
        std::fprintf(stderr, "a document package imported to no map\n");
        __builtin_trap();
    }
    return 0;
}
