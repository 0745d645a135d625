// Reads arbitrary bytes as the XML of a Word document and walks its body as the Word import
// does: the blocks in reading order (content controls, revisions, custom XML, alternate
// content, text boxes, tables, contents lists left out) and the plain and styled text of each
// paragraph. Nothing may crash or hang, however deep the wrappers nest or the fields open;
// every block is a paragraph, a chunk or a table's text. Seeds: fuzz/corpus/wordbody
// (hand-made bodies of each kind of block).
#include "Office/IXWordBodyReader.h"
#include "Office/IXWordBookmarkIndex.h"
#include "Office/IXWordParagraphText.h"
#include "Platform/XML/PLXMLDocument.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PLLog::setSink([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const PLXMLDocument document = PLXMLDocument::fromData(bytes, nullptr, 100'000);
    if (!document) return 0;
    const PLXMLElement root = document.rootElement();
    const IXWordBookmarkIndex bookmarks(root, {QStringLiteral("cnt_br")}, QStringLiteral("txt_noimp"));
    PLXMLElement body;
    for (PLXMLElement child = root.firstChildElement(); child; child = child.nextSiblingElement())
        if (child.hasNamespacedName("w:body")) body = child;
    for (const IXWordBodyReader::Block& block : IXWordBodyReader(bookmarks).blocks(body)) {
        if (!block.element) {
            if (block.tableText.isEmpty()) {
                std::fprintf(stderr, "a table block without text\n");
                __builtin_trap();
            }
            continue;
        }
        if (!block.element.hasNamespacedName("w:p") && !block.element.hasNamespacedName("w:altChunk")) {
            std::fprintf(stderr, "a block that is no paragraph or chunk\n");
            __builtin_trap();
        }
        const QString plain = IXWordParagraphText::plainText(block.element, bookmarks);
        const PLAttributedString styled
            = IXWordParagraphText::styledText(block.element, bookmarks, [](const QString& id) { return id; });
        // The styled text is the plain text, less nothing but a list marker before it. An empty
        // text may be null in one and not the other, which endsWith tells apart.
        if (!plain.isEmpty() && !styled.string().endsWith(plain)) {
            std::fprintf(stderr, "styled and plain text differ\n");
            __builtin_trap();
        }
    }
    return 0;
}
