#pragma once

#include "Platform/XML/PLXMLElement.h"

struct _xmlNode;

// While it lives, the parent of two sibling elements holds only the children from the first
// to the last: those before and after stand aside, out of the tree but whole, so that
// whatever walks the document from its root never meets them (a style sheet's run orders and
// strips every node it reaches, whatever part of it the run reads). The destructor puts them
// back where they stood; nothing is copied or freed. The two elements must stay in the tree meanwhile (nodes between them
// may change), and no handle may reach a node set aside. Null elements, or elements that are
// not siblings with first not after last, set nothing aside.
class PLXMLSiblingsAside {
public:
    PLXMLSiblingsAside(PLXMLElement first, PLXMLElement last);
    ~PLXMLSiblingsAside();
    PLXMLSiblingsAside(const PLXMLSiblingsAside&) = delete;
    PLXMLSiblingsAside& operator=(const PLXMLSiblingsAside&) = delete;

private:
    _xmlNode* m_first = nullptr;
    _xmlNode* m_last = nullptr;
    // The chains set aside: from the parent's first child to the one before m_first, and from
    // the one after m_last to the parent's last child (null when empty).
    _xmlNode* m_beforeHead = nullptr;
    _xmlNode* m_beforeTail = nullptr;
    _xmlNode* m_afterHead = nullptr;
    _xmlNode* m_afterTail = nullptr;
};
