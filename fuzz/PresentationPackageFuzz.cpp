// Imports a small presentation whose bookkeeping comes from the input: the input is the
// package relationships, the content types and the name of the presentation's entry, one per
// line (what follows, if anything, is the presentation part itself), so
// that finding the main part (relationship types, absolute, relative, escaped and differently
// cased targets, Overrides and Defaults, every variant's content type) sees arbitrary text
// around a package that otherwise holds one slide. Nothing may crash or hang; a refusal
// always carries its reason. Seeds: fuzz/corpus/presentationpackage.
#include "MapLayout/IXStartupServices.h"
#include "Utilities/UTZipArchive.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {
const QByteArray Slide
    = "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree><p:sp><p:nvSpPr>"
      "<p:cNvPr id=\"2\" name=\"Title\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr><p:txBody>"
      "<a:p><a:r><a:t>Title</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
const QByteArray Presentation
    = "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><p:sldIdLst>"
      "<p:sldId id=\"256\" r:id=\"rId1\"/></p:sldIdLst></p:presentation>";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startOffscreenApplication(argc, argv);
    IXStartupServices::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> lines = bytes.split('\n');
    const QByteArray relationships = lines.value(0);
    const QByteArray types = lines.value(1);
    QString entry = QString::fromUtf8(lines.value(2)).trimmed();
    if (entry.isEmpty() || entry.startsWith(QLatin1Char('/')) || entry.contains(QLatin1String("..")))
        entry = QStringLiteral("ppt/presentation.xml");
    const QByteArray rest
        = lines.size() > 3 ? bytes.mid(lines[0].size() + lines[1].size() + lines[2].size() + 3) : QByteArray();
    const QByteArray presentation = rest.isEmpty() ? Presentation : rest;
    const QString folder = entry.section(QLatin1Char('/'), 0, -2);
    const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    UTZipArchive archive;
    archive.setDataForFilePath(types, QStringLiteral("[Content_Types].xml"));
    archive.setDataForFilePath(relationships, QStringLiteral("_rels/.rels"));
    archive.setDataForFilePath(presentation, entry);
    archive.setDataForFilePath(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
        "Target=\"slides/slide1.xml\"/></Relationships>",
        prefix + QStringLiteral("_rels/") + entry.section(QLatin1Char('/'), -1) + QStringLiteral(".rels"));
    archive.setDataForFilePath(Slide, prefix + QStringLiteral("slides/slide1.xml"));
    FuzzSupport::importPresentation(archive.getZipData());
    return 0;
}
