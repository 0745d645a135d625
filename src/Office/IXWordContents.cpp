/*
 * Builds the paragraphs of a table-of-contents field from the headings standing in a Word body.
 * entries() goes over the body's paragraphs once, keeps running heading numbers and yields level,
 * anchor and text; paragraphs() makes a link of each entry and spreads one field over the result,
 * opening it in the first paragraph and ending it in an extra last one. The body must hold its
 * headings with their "brt" bookmarks before the call, since both are read from the XML.
 */
#include "Office/IXWordContents.h"

#include "Office/IXIEOffice.h"
#include "Office/IXWordDocument.h"
#include "Office/IXWordElements.h"

#include <array>

namespace {
struct Entry {
    int level = 0;
    QString anchor;
    QString text;
};

// The heading paragraphs of levels 1 to maxLevel among the body's children, with their
// numbers as the heading numbering shows them.
QList<Entry> entries(const PLXMLElement& body, int maxLevel, const IXWordContents::Numbered& numbered)
{
    QList<Entry> found;
    // Indexed by level 1 to 9, so place 0 stays unused.
    std::array<int, 10> counters {};
    for (PLXMLElement paragraph = body.firstChildElement("w:p"); paragraph;
         paragraph = paragraph.nextSiblingElement("w:p")) {
        const QString style = paragraph.firstChildElement("w:pPr").firstChildElement("w:pStyle").attribute("w:val");
        const int level = IXWordDocument::branchLevelFromHeadingStyle(style);
        // Word's headings go down to level 9; a template's "Heading12" is a style like any other.
        if (level < 1 || level > 9) continue;
        // Counted before a heading is dropped, so one that is too deep or has no bookmark still
        // uses up its number. Levels 1, 2, 2, 1, 2 count as 1, 1.1, 1.2, 2, 2.1.
        ++counters[level];
        std::fill(counters.begin() + level + 1, counters.end(), 0);
        if (level > maxLevel) continue;
        Entry entry {level, QString(), QString()};
        for (PLXMLElement child = paragraph.firstChildElement(); child; child = child.nextSiblingElement()) {
            if (child.hasName("w:bookmarkStart") && entry.anchor.isEmpty()
                && child.attribute("w:name").startsWith(QLatin1String("brt")))
                entry.anchor = child.attribute("w:name");
            else if (child.hasName("w:r"))
                for (PLXMLElement text = child.firstChildElement("w:t"); text; text = text.nextSiblingElement("w:t"))
                    entry.text += text.text();
        }
        // A heading without its bookmark has nothing to link to.
        if (entry.anchor.isEmpty()) continue;
        if (numbered(level)) {
            QStringList number;
            // A level that was skipped shows as 0: a level 3 directly after the first level 1
            // gives "1.0.1".
            for (int at = 1; at <= level; ++at) number << QString::number(counters[at]);
            entry.text = number.join(QLatin1Char('.')) + QLatin1Char(' ') + entry.text;
        }
        found << entry;
    }
    return found;
}

PLXMLElement fieldChar(PLXMLNodeFactory& nodes, const char16_t* type, bool dirty = false)
{
    PLXMLElement character = nodes.createElement("w:fldChar");
    character.setAttribute("w:fldCharType", type);
    if (dirty) character.setAttribute("w:dirty", u"true");
    return IXWordElements::run(nodes, character);
}

PLXMLElement instruction(PLXMLNodeFactory& nodes, const QString& text)
{
    PLXMLElement instruction = nodes.createElement("w:instrText");
    // Keeps the blanks at both ends of the instruction.
    instruction.setAttribute("xml:space", u"preserve");
    instruction.setText(text);
    return IXWordElements::run(nodes, instruction);
}

PLXMLElement link(PLXMLNodeFactory& nodes, const Entry& entry)
{
    PLXMLElement hyperlink = nodes.createElement("w:hyperlink");
    hyperlink.setAttribute("w:anchor", entry.anchor);
    hyperlink.setAttribute("w:history", u"1");
    PLXMLNode(hyperlink).appendChild(IXWordElements::run(nodes, IXWordElements::text(nodes, entry.text)));
    return hyperlink;
}

QString styleOf(int level)
{
    return QStringLiteral("TOC%1").arg(level);
}
}  // namespace

QList<PLXMLElement> IXWordContents::paragraphs(PLXMLNodeFactory& nodes, const PLXMLElement& body, int maxLevel,
                                               const Numbered& numbered)
{
    const QList<Entry> headings = entries(body, maxLevel, numbered);
    // One id for the start in the opening and the end in the closing, which pairs them.
    const int bookmark = IXIEOffice::generateBookmarkId();
    QList<PLXMLNode> opening {
        fieldChar(nodes, u"begin", true),
        instruction(nodes, QStringLiteral(" TOC \\o \"1-%1\" \\h \\z ").arg(maxLevel)),
        fieldChar(nodes, u"separate"),
        IXWordElements::bookmarkStart(nodes, bookmark, QStringLiteral("txt_noimp_contents")),
    };
    QList<PLXMLElement> paragraphs;
    for (const Entry& entry : headings) {
        // The opening nodes exist once and go into the first paragraph alone, which the still
        // empty list tells.
        QList<PLXMLNode> contents = paragraphs.isEmpty() ? opening : QList<PLXMLNode>();
        contents << link(nodes, entry);
        paragraphs << IXWordElements::paragraph(nodes, styleOf(entry.level), contents);
    }
    const QList<PLXMLNode> closing {IXWordElements::bookmarkEnd(nodes, bookmark), fieldChar(nodes, u"end")};
    // Without headings the field's result is empty and it stands in one paragraph.
    if (paragraphs.isEmpty()) return {IXWordElements::paragraph(nodes, styleOf(1), opening + closing)};
    // Ends the bookmark and the field after the last entry, in a paragraph given an empty style
    // name.
    paragraphs << IXWordElements::paragraph(nodes, QString(), closing);
    return paragraphs;
}
