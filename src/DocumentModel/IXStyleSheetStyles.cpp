/*
 * Changes the lists that decide what a sheet's styles show, and moves the change counts with them.
 * A replacement runs in a fixed order: the list is changed, the counts move, the style that
 * dropped out is released and the new one is adopted. Releasing and adopting go through
 * setParentNode, so code called from there finds lists and counts up to date. The counts are
 * static, so a change in one sheet also outdates what other sheets keep.
 */
#include "DocumentModel/IXStyleSheetStyles.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXStyleSheetNode.h"

#include <algorithm>

static_assert(IXStyleSheetStyles::MasterCount == IXStyleType_Last);

std::shared_ptr<IXStyleNode> IXStyleSheetStyles::adoptNodeStyle(const std::shared_ptr<IXStyleNode>& style)
{
    const IXNodeId ref(style->refId());
    std::shared_ptr<IXStyleNode> replaced = m_nodeStyles.value(ref);
    m_nodeStyles.insert(ref, style);
    noteChange();
    // Adopting the style already held under this ref skips the release, which would take it out of
    // the sheet, and returns null.
    if (replaced && replaced != style) release(replaced);
    adopt(*style);
    return replaced != style ? replaced : nullptr;
}

void IXStyleSheetStyles::adoptFirstNodeStyle(const std::shared_ptr<IXStyleNode>& style, const IXNode& node)
{
    const IXNodeId& id = node.existingNodeId();
    const IXDocumentNode* document = m_sheet.documentNode();
    // If one condition fails, a kept look-up may depend on this style, so the full path moves both
    // counts.
    if (!m_masterSheet || !document || !id.hasText(style->refId()) || !document->holdsIdAlone(node)
        || m_nodeStyles.contains(id)) {
        adoptNodeStyle(style);
        return;
    }
    m_nodeStyles.insert(id, style);
    ++s_changeCount;
    adopt(*style);
}

void IXStyleSheetStyles::setMasters(const StyleList& masters)
{
    const StyleList old = m_masters;
    m_masters.clear();
    // Eight styles, or nine with a null among them, leave the sheet without masters.
    if (masters.size() == MasterCount && std::all_of(masters.begin(), masters.end(), [](const auto& m) { return bool(m); }))
        m_masters = masters;
    noteChange();
    for (const auto& master : old) {
        // A master in both lists keeps its parent throughout.
        if (!m_masters.contains(master)) release(master);
    }
    for (const auto& master : std::as_const(m_masters)) adopt(*master);
}

void IXStyleSheetStyles::replaceMaster(int type, const std::shared_ptr<IXStyleNode>& style)
{
    // Indexes the list directly, so the nine masters must exist already.
    const std::shared_ptr<IXStyleNode> old = m_masters[type];
    m_masters[type] = style;
    noteChange();
    if (old && old != style) release(old);
    adopt(*style);
}

void IXStyleSheetStyles::adoptSharedStyle(int type, const std::shared_ptr<IXStyleNode>& style)
{
    const std::shared_ptr<IXStyleNode> old = m_sharedStyles[std::size_t(type)];
    m_sharedStyles[std::size_t(type)] = style;
    noteChange();
    if (old && old != style) release(old);
    adopt(*style);
}

void IXStyleSheetStyles::setMasterSheet(IXStyleSheetNode* sheet)
{
    m_masterSheet = sheet;
    noteChange();
}

void IXStyleSheetStyles::releaseAll()
{
    // The copies keep the styles alive until they are released, after the members are empty.
    const StyleList masters = m_masters;
    const StyleList styles = m_nodeStyles.values();
    const StyleList shared(m_sharedStyles.begin(), m_sharedStyles.end());
    m_masters.clear();
    m_nodeStyles.clear();
    m_sharedStyles = {};
    noteChange();
    for (const StyleList& list : {masters, styles, shared}) {
        for (const auto& style : list) release(style);
    }
}

void IXStyleSheetStyles::noteValueChange(const IXStyleNode& style)
{
    ++s_changeCount;
    // Kept look-ups read the values of masters and of the document's style (by its ref in
    // any sheet); a style outside a document may join one later, which moves the count then.
    const QString& ref = style.refId();
    const IXStyleSheetNode* sheet = style.styleSheet();
    const IXDocumentNode* document = sheet ? sheet->documentNode() : nullptr;
    // Masters have no ref, so their changes move both counts; a branch's style in a document moves
    // only the first.
    if (ref.isEmpty() || !document || ref == document->existingUniqueId()) ++s_lookupChangeCount;
}

void IXStyleSheetStyles::adopt(IXStyleNode& style)
{
    // Joining a document sends notices, whose observers may read the style: it is in the
    // sheet's lists first.
    style.setParentNode(&m_sheet);
}

void IXStyleSheetStyles::release(const std::shared_ptr<IXStyleNode>& style)
{
    // A style that has since joined another sheet keeps that parent.
    if (style && style->parentNode() == &m_sheet) style->setParentNode(nullptr);
}
