/*
 * Restores a node's views and note from a storage and gives out its title and note text. The two
 * texts come from different places: title() looks for a text view among the node's objects, while
 * textNote() follows the reference that loadFromStorage() has set. Either is a null string when
 * its object is missing.
 */
#include "WindowsProject/IXWINNode.h"

#include "WindowsProject/IXBasePersistentStorage.h"
#include "WindowsProject/IXWINBoundaryView.h"
#include "WindowsProject/IXWINBranchView.h"
#include "WindowsProject/IXWINCollapsedView.h"
#include "WindowsProject/IXWINInfoView.h"
#include "WindowsProject/IXWINStorageReading.h"
#include "WindowsProject/IXWINTextNote.h"
#include "WindowsProject/IXWINTextView.h"

QString IXWINNode::title() const
{
    const IXWINTextView* view = objectForType<IXWINTextView>();
    return view ? view->text() : QString();
}

QString IXWINNode::textNote() const
{
    return m_textNote ? m_textNote->noteText() : QString();
}

bool IXWINNode::loadFromStorage(IXBasePersistentStorage& storage)
{
    m_branchView = IXWINStorageReading::reference<IXWINBranchView>(storage, QStringLiteral("BranchView"));
    m_baseView = IXWINStorageReading::reference<IXWINBaseView>(storage, QStringLiteral("BaseView"));
    m_boundaryView = IXWINStorageReading::reference<IXWINBoundaryView>(storage, QStringLiteral("BoundaryView"));
    m_collapsedView = IXWINStorageReading::reference<IXWINCollapsedView>(storage, QStringLiteral("CollapsedView"));
    // The stored key has a leading C, unlike the keys of the other references, which match their
    // member names.
    m_textNote = IXWINStorageReading::reference<IXWINTextNote>(storage, QStringLiteral("CTextNote"));
    m_infoView = IXWINStorageReading::reference<IXWINInfoView>(storage, QStringLiteral("InfoView"));
    // A missing type replaces an earlier value with a null string.
    m_boundaryType = storage.loadStringWithPropertyName(QStringLiteral("BoundaryType")).value_or(QString());
    storage.loadBOOL(m_showInfoView, QStringLiteral("ShowInfoView"));
    return IXWINContainerNode::loadFromStorage(storage);
}
