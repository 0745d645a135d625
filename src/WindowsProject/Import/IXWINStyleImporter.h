#pragma once

#include <QString>

#include <memory>

class IXDocumentNode;
class IXStyleNode;
class IXStyleSheetNode;
class IXWINComVariant;
class IXWINDocumentNode;
class IXWINPropertyMap;
class IXWINStyleGroup;

// Turns the Windows edition's style group (one property map of COM variants per branch level)
// into native styles: levels 0 to 3 fill the master styles 2 to 5 of a new, detached sheet,
// which then replaces the document sheet's masters. Property names become style setters
// through a table; their kinds ("color", "int", "font", "string") say how the variant is read.
class IXWINStyleImporter {
public:
    // The document's masters from the Windows document node's style group, and the document
    // layout from its storage label.
    static void setDocumentStylesFromWinDocumentNode(IXDocumentNode& document, const IXWINDocumentNode& winDocument);
    // A new sheet whose masters 2 to 5 hold the group's levels 0 to 3 (further levels ignored).
    static std::shared_ptr<IXStyleSheetNode> styleSheetNodeWithWindowsStyleGroup(const IXWINStyleGroup* group);
    static void addValuesFromWindowsPropertyMap(IXStyleNode& style, const IXWINPropertyMap& map);
    // Sets one value: nothing for a name without a native key or kind, or a variant that does
    // not convert to its kind.
    static void setWinComVariant(IXStyleNode& style, const IXWINComVariant& variant, const QString& winName);
};
