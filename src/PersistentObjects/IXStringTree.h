#pragma once

#include <QList>
#include <QString>

#include <memory>

class IXBranchNode;

// A tree of texts, each with an optional link identifier: the contents of the tree lists and
// level lists of page templates (branch titles and the unique ids of their branches). A tree
// owns its children; deep trees are built and released without recursion.
class IXStringTree {
public:
    // All bits set: no limit on the levels of stringTreeForNode.
    static constexpr quint32 AllLevels = 0xFFFFFFFFu;

    explicit IXStringTree(QString string = QString(), QString linkId = QString())
        : m_string(std::move(string))
        , m_linkId(std::move(linkId))
    {
    }
    ~IXStringTree();
    IXStringTree(const IXStringTree&) = delete;
    IXStringTree& operator=(const IXStringTree&) = delete;

    const QString& string() const { return m_string; }
    void setString(const QString& string) { m_string = string; }
    // A null string when the tree links nowhere.
    const QString& linkId() const { return m_linkId; }
    void setLinkId(const QString& linkId) { m_linkId = linkId; }

    qsizetype childCount() const { return m_children.size(); }
    // An index out of range is a programming error.
    IXStringTree& childAtIndex(qsizetype index) const;
    const QList<std::shared_ptr<IXStringTree>>& children() const { return m_children; }
    // A null tree is ignored.
    void addChild(std::shared_ptr<IXStringTree> child);
    void addChildStr(const QString& string, const QString& linkId);
    void replaceChildAtIndex(qsizetype index, std::shared_ptr<IXStringTree> child);

    // The branch's title and unique id, with one child per exported sub-branch down to that
    // many levels (the branch itself is the first; 0 gives an empty tree).
    static std::shared_ptr<IXStringTree> stringTreeForNode(IXBranchNode& branch, quint32 numberOfLevels);
    // A level list: the path from the ancestor two levels up (or fewer for shallow branches),
    // each step opened one level, with the branch's own sub-branches. Null when an ancestor
    // that the branch's level promises is missing, or the branch is in no map.
    static std::shared_ptr<IXStringTree> stringTreeForLevelListForNode(IXBranchNode& branch);

private:
    QString m_string;
    QString m_linkId;
    QList<std::shared_ptr<IXStringTree>> m_children;
};
