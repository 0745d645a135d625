/*
 * Narrows a parent's child list to the run from first to last for the object's lifetime, then
 * joins the cut-off siblings back on. With children A B C D E and the run B to C, the parent
 * starts at B and ends at C while A and D to E wait as separate chains. The destructor reads the
 * parent from the first node of the run, so that node must still stand under it then.
 */
#include "Platform/XML/PLXMLSiblingsAside.h"

#include "Platform/XML/PLXMLNode.h"

#include <libxml/tree.h>

PLXMLSiblingsAside::PLXMLSiblingsAside(PLXMLElement first, PLXMLElement last)
{
    xmlNode* from = PLXMLNode(first).rawNode();
    xmlNode* to = PLXMLNode(last).rawNode();
    if (!from || !to || !from->parent || from->parent != to->parent) return;
    // first must not stand after last.
    xmlNode* at = from;
    while (at && at != to) at = at->next;
    // Running off the end of the list without meeting last means the two are in reverse order, and
    // nothing is cut.
    if (!at) return;
    xmlNode* parent = from->parent;
    m_first = from;
    m_last = to;
    if (from->prev) {
        m_beforeHead = parent->children;
        m_beforeTail = from->prev;
        m_beforeTail->next = nullptr;
        from->prev = nullptr;
        parent->children = from;
    }
    if (to->next) {
        m_afterHead = to->next;
        m_afterTail = parent->last;
        m_afterHead->prev = nullptr;
        to->next = nullptr;
        parent->last = to;
    }
}

PLXMLSiblingsAside::~PLXMLSiblingsAside()
{
    if (!m_first) return;
    xmlNode* parent = m_first->parent;
    if (m_beforeHead) {
        // The first child may have changed meanwhile: the chain goes in front of it.
        xmlNode* head = parent->children;
        m_beforeTail->next = head;
        head->prev = m_beforeTail;
        parent->children = m_beforeHead;
    }
    if (m_afterHead) {
        // The tail is read now, not remembered, so nodes appended meanwhile stay in front of the
        // returning siblings.
        xmlNode* tail = parent->last;
        tail->next = m_afterHead;
        m_afterHead->prev = tail;
        parent->last = m_afterTail;
    }
}
