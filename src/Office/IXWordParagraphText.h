#pragma once

#include "Platform/Text/PLAttributedString.h"
#include "Platform/XML/PLXMLElement.h"

#include <QString>

#include <functional>

class IXWordBookmarkIndex;

// The text of a WordprocessingML paragraph as the Word import reads it: the plain text of its
// runs, and their styled text with their run properties, a bulleted list when the paragraph is
// numbered. Runs are found through what wraps them in other programs' files (hyperlinks,
// tracked insertions and moves, smart tags, custom XML, simple fields, content controls, one
// choice of alternate content); deleted and moved-away runs, a simple field's contents list
// and text inside a hiding bookmark (the index's) are left out. A run's text is its "w:t",
// tabs, line breaks and symbols; field instructions are not text. Names are matched by
// namespace, whatever prefixes the file binds.
class IXWordParagraphText {
public:
    // The target of a hyperlink's relationship id; empty when unknown.
    using LinkTarget = std::function<QString(const QString& relationshipId)>;
    // A run with the hyperlink around it (null when none).
    using RunVisitor = std::function<void(const PLXMLElement& run, const PLXMLElement& hyperlink)>;

    // The runs of a paragraph in reading order, as the texts read them.
    static void forEachRun(const PLXMLElement& paragraph, const RunVisitor& visit);
    // The alternative of a "mc:AlternateContent" that is read: its first choice, else its
    // fallback.
    static PLXMLElement alternative(const PLXMLElement& alternateContent);
    // Whether a field instruction makes a table of contents.
    static bool isContentsField(const QString& instruction);

    static QString plainText(const PLXMLElement& paragraph, const IXWordBookmarkIndex& bookmarks);
    static PLAttributedString styledText(const PLXMLElement& paragraph, const IXWordBookmarkIndex& bookmarks,
                                         const LinkTarget& linkTarget);
    // The text attributes of a "w:rPr"; each property's last element counts.
    static PLTextAttributes runAttributes(const PLXMLElement& runProperties);
};
