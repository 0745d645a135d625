#pragma once

#include "Platform/XML/PLXMLDocument.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class IXBranchNode;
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
    std::shared_ptr<IXBranchNode> branchWithWindowsNode(const IXWINNode& node);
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
};
