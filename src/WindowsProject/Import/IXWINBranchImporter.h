#pragma once

#include "DocumentModel/IXStyleValue.h"
#include "Platform/Drawing/PLColor.h"
#include "Platform/Text/PLFont.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QFont>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class IXBranchNode;
class IXStyleNode;
class IXWINDocumentNode;
class IXWINNode;
class IXWINObjectLink;
class IXWINObjectRes;
class IXWINFloatingImporter;
struct IXWINImportContext;

// Builds the native branches of a Windows map: the document node's page colour, gaps and
// flags, then every root node and its sub-tree in stored order (titles, ids kept, positions of
// root branches, flags, pictures, icons, dates, sticky notes, attachments, text notes,
// connections, floating objects and styles).
//
// The walk is iterative and takes every Windows node once: a node listed twice, or reached
// again through a cycle of sub-node lists, is left out the second time. A tree deeper than a
// native document can be read back with is refused.
class IXWINBranchImporter {
public:
    // The deepest branch level a native package reads back (its XML nesting limit).
    static const int MaximumLevel;

    IXWINBranchImporter(IXWINImportContext& context, IXWINFloatingImporter& floating);

    void setDocumentPropertiesFromWinDocumentNode(const IXWINDocumentNode& winDocument);
    // False, with the reason, when the tree is too deep (the document is then unusable).
    bool addRootBranches(const IXWINDocumentNode& winDocument, QString* failure);

    // The native kinds of Windows links and resources.
    static int linkTypeForWindowsObjectLink(const IXWINObjectLink* link);
    static int attachmentTypeForWindowsObjectRes(const IXWINObjectRes& resource);

private:
    // What a Windows node gives its branch's own style (the collapsed flag, shape, fill and
    // title text); equal ones give equal styles where the inherited values are the same.
    struct OwnStyle {
        bool collapsed = false;
        int frameType = 0;
        bool square = false;
        int fillAngle = 0;
        float roundness = 0;
        std::optional<PLColor> altFill;
        int fillType = 0;
        std::optional<PLColor> fill;
        std::optional<PLColor> textColor;
        std::optional<PLColor> textBackground;
        std::optional<QFont> font;
        bool operator==(const OwnStyle&) const = default;
    };
    // Styles kept for sharing: a map's few kinds of branch.
    static constexpr std::size_t SharedStyleCount = 8;

    std::shared_ptr<IXBranchNode> branchWithWindowsNode(const IXWINNode& node);
    OwnStyle ownStyleOf(const IXWINNode& node) const;
    static void setOwnStyle(IXBranchNode& branch, const OwnStyle& wanted);
    // The values every branch's style inherits: the sheet's masters and the document's style,
    // as they are now (their maps, shared: a change shows as a map no longer shared).
    std::vector<IXStyleAttributes> inheritedValues() const;
    static bool sameValues(const std::vector<IXStyleAttributes>& a, const std::vector<IXStyleAttributes>& b);
    void applyProperties(IXBranchNode& branch, const IXWINNode& node);
    void applyStyles(IXBranchNode& branch, const IXWINNode& node);
    void addReference(IXBranchNode& branch, IXWINObjectRes& resource);
    void addTextNote(IXBranchNode& branch, const class IXWINInternalTextObjectRes& resource);
    QString targetRefFromLink(const IXWINObjectLink& link);
    QStringList libraryIconNames(const QStringList& names) const;

    IXWINImportContext& m_context;
    IXWINFloatingImporter& m_floating;
    QSet<const IXWINNode*> m_taken;
    // An element that carries a Windows id into a new branch.
    PLXMLDocument m_idCarrier {"branch"};
    // Branch styles made through setOwnStyle, while the inherited values are still
    // m_sharedStylesInherited.
    std::vector<std::pair<OwnStyle, std::shared_ptr<IXStyleNode>>> m_sharedStyles;
    std::vector<IXStyleAttributes> m_sharedStylesInherited;
    // The last text font met and its Qt font: most branches of a map share a font, and one Qt
    // font shared by them is made once and compares at once.
    mutable std::optional<std::pair<PLFont, QFont>> m_lastFont;
};
