#pragma once

#include "Platform/Text/PLAttributedString.h"
#include "Platform/XML/PLXMLElement.h"

#include <QString>

#include <functional>

class IXWordBookmarkIndex;

// The text of a WordprocessingML paragraph as the Word import reads it: the plain text of its
// runs' "w:t", and the styled text of its runs and hyperlinks with their run properties, a
// bulleted list when the paragraph is numbered. Text inside a hiding bookmark (the index's)
// is left out. Names are matched by namespace, whatever prefixes the file binds.
class IXWordParagraphText {
public:
    // The target of a hyperlink's relationship id; empty when unknown.
    using LinkTarget = std::function<QString(const QString& relationshipId)>;

    // The texts of every "w:r/w:t", joined.
    static QString plainText(const PLXMLElement& paragraph, const IXWordBookmarkIndex& bookmarks);
    static PLAttributedString styledText(const PLXMLElement& paragraph, const IXWordBookmarkIndex& bookmarks,
                                         const LinkTarget& linkTarget);
    // The text attributes of a "w:rPr"; each property's last element counts.
    static PLTextAttributes runAttributes(const PLXMLElement& runProperties);
};
