#pragma once

#include "Platform/XML/PLXMLElement.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// The bookmarks around the elements of a WordprocessingML document, answered from intervals
// built in two passes over the tree instead of a "preceding::" and "following::" query per
// element. The bookmarks around an element are the bookmark starts before it (outside it) or
// among its children, in document order, whose id has an end after it (outside it) or among
// its children. Kept for every child of the body: the first such bookmark's name and the first
// of each of the given prefixes; and for every "w:t" and every child of a paragraph or
// hyperlink: whether a bookmark of the hiding prefix is around it. Valid while the document
// is unchanged.
class IXWordBookmarkIndex {
public:
    IXWordBookmarkIndex(const PLXMLElement& documentRoot, QStringList prefixes, QString hidingPrefix);

    // The name of the first bookmark around a child of the body; empty when none.
    QString firstName(const PLXMLElement& bodyChild) const;
    // The first with the prefix (one of those given); empty when none.
    QString firstNameWithPrefix(const PLXMLElement& bodyChild, const QString& prefix) const;
    // Whether a bookmark named with the hiding prefix is around a "w:t" or a child of a
    // paragraph or hyperlink.
    bool isHidden(const PLXMLElement& element) const;

private:
    QStringList m_prefixes;
    // Per child of the body with a bookmark around it: an offset into m_firsts, where the name
    // of its first bookmark and of its first of each prefix stand (empty: none). Flat, so that
    // an entry allocates nothing of its own.
    QHash<const void*, int> m_found;
    std::vector<QString> m_firsts;
    QSet<const void*> m_hidden;
    // The children of the body wholly inside a hiding bookmark: everything in them is hidden,
    // which is not recorded element by element (a table of contents is a long run of them).
    const void* m_body = nullptr;
    QSet<const void*> m_hiddenBlocks;
};
