/*
 * Connects a map branch to its views and its note, and derives the two texts an import needs from
 * them. The title is searched for among the objects by type, while the note text comes through a
 * direct reference. Loading fills the references first and the container data last.
 */
#include "WindowsProject/Model/IXWINNode.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINBoundaryView.h"
#include "WindowsProject/Model/IXWINBranchView.h"
#include "WindowsProject/Model/IXWINCollapsedView.h"
#include "WindowsProject/Model/IXWINInfoView.h"
#include "WindowsProject/Model/IXWINStorageReading.h"
#include "WindowsProject/Model/IXWINTextNote.h"
#include "WindowsProject/Model/IXWINTextView.h"

QString IXWINNode::title() const
{
    // The text view has no field of its own here, unlike the other views.
    const IXWINTextView* view = objectForType<IXWINTextView>();
    return view ? view->text() : QString();
}

QString IXWINNode::textNote() const
{
    return m_textNote ? m_textNote->noteText() : QString();
}

bool IXWINNode::loadFromStorage(IXBasePersistentStorage& storage)
{
    // Each reference may come back null, so users of the view getters must check them.
    m_branchView = IXWINStorageReading::reference<IXWINBranchView>(storage, QStringLiteral("BranchView"));
    m_baseView = IXWINStorageReading::reference<IXWINBaseView>(storage, QStringLiteral("BaseView"));
    m_boundaryView = IXWINStorageReading::reference<IXWINBoundaryView>(storage, QStringLiteral("BoundaryView"));
    m_collapsedView = IXWINStorageReading::reference<IXWINCollapsedView>(storage, QStringLiteral("CollapsedView"));
    // Unlike its neighbours, this property name carries a leading C.
    m_textNote = IXWINStorageReading::reference<IXWINTextNote>(storage, QStringLiteral("CTextNote"));
    m_infoView = IXWINStorageReading::reference<IXWINInfoView>(storage, QStringLiteral("InfoView"));
    m_boundaryType = storage.loadStringWithPropertyName(QStringLiteral("BoundaryType")).value_or(QString());
    storage.loadBOOL(m_showInfoView, QStringLiteral("ShowInfoView"));
    return IXWINContainerNode::loadFromStorage(storage);
}
