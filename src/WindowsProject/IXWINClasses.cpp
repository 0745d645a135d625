/*
 * Registers factories for the Windows project classes with the persistent object manager, so that
 * an object can be made from its class name alone. registerAll() walks one fixed list, and add()
 * turns each entry into a name and a function that makes a fresh shared object. The registrations
 * are kept by the manager, not here, so registerAll() has to run before the manager is asked for
 * one of these names.
 */
#include "WindowsProject/IXWINClasses.h"

#include "WindowsProject/IXPersistentObjectManager.h"
#include "WindowsProject/IXWINBaseDoc.h"
#include "WindowsProject/IXWINBaseNode.h"
#include "WindowsProject/IXWINBaseProperty.h"
#include "WindowsProject/IXWINBaseView.h"
#include "WindowsProject/IXWINBoundaryView.h"
#include "WindowsProject/IXWINBranchRelationObjectRes.h"
#include "WindowsProject/IXWINBranchView.h"
#include "WindowsProject/IXWINButtonObjectRes.h"
#include "WindowsProject/IXWINCollapsedView.h"
#include "WindowsProject/IXWINColorList.h"
#include "WindowsProject/IXWINContainerItem.h"
#include "WindowsProject/IXWINContainerNode.h"
#include "WindowsProject/IXWINDisplayableObject.h"
#include "WindowsProject/IXWINDocumentNode.h"
#include "WindowsProject/IXWINFileLink.h"
#include "WindowsProject/IXWINFlashObjectRes.h"
#include "WindowsProject/IXWINFloatingImageView.h"
#include "WindowsProject/IXWINIconView.h"
#include "WindowsProject/IXWINImageNode.h"
#include "WindowsProject/IXWINImageView.h"
#include "WindowsProject/IXWINInfoView.h"
#include "WindowsProject/IXWINInternalTextObjectRes.h"
#include "WindowsProject/IXWINItemObject.h"
#include "WindowsProject/IXWINLRDocumentNode.h"
#include "WindowsProject/IXWINLayout.h"
#include "WindowsProject/IXWINLayoutLeftRight.h"
#include "WindowsProject/IXWINLayoutMindMap.h"
#include "WindowsProject/IXWINMMCollapsedView.h"
#include "WindowsProject/IXWINMMVLineBranch.h"
#include "WindowsProject/IXWINMMVSubNode.h"
#include "WindowsProject/IXWINMailLink.h"
#include "WindowsProject/IXWINMainNode.h"
#include "WindowsProject/IXWINMainNodeShapeSquare.h"
#include "WindowsProject/IXWINMainNodeShapeSquareRound.h"
#include "WindowsProject/IXWINMindMapBaseDoc.h"
#include "WindowsProject/IXWINMindMapDoc.h"
#include "WindowsProject/IXWINNamedProperty.h"
#include "WindowsProject/IXWINNode.h"
#include "WindowsProject/IXWINNodeView.h"
#include "WindowsProject/IXWINNoteTextView.h"
#include "WindowsProject/IXWINObjectDot.h"
#include "WindowsProject/IXWINObjectLink.h"
#include "WindowsProject/IXWINObjectRes.h"
#include "WindowsProject/IXWINPropertyMap.h"
#include "WindowsProject/IXWINRelationLink.h"
#include "WindowsProject/IXWINRelationLinkExternal.h"
#include "WindowsProject/IXWINRoundCollapsedView.h"
#include "WindowsProject/IXWINSelectRect.h"
#include "WindowsProject/IXWINStyleGroup.h"
#include "WindowsProject/IXWINSubNode.h"
#include "WindowsProject/IXWINTextNote.h"
#include "WindowsProject/IXWINTextObjectRes.h"
#include "WindowsProject/IXWINTextView.h"
#include "WindowsProject/IXWINTimeInfo.h"
#include "WindowsProject/IXWINTimeLineDocumentNode.h"
#include "WindowsProject/IXWINTimeType.h"
#include "WindowsProject/IXWINUrlLink.h"

#include <mutex>

namespace {

// T needs a default constructor and a className() callable on a temporary. The name registered is
// whatever className() returns, which need not be the C++ name of T.
template <typename T> void add()
{
    // A throwaway T is built just to ask for its name, so T's constructor already runs once during
    // registration. The lambda captures nothing and can therefore be called long after add() has
    // returned, giving a new object with its own ownership on every call.
    IXPersistentObjectManager::registerClass(T().className(), [] { return std::make_shared<T>(); });
}

}  // namespace

// May be called repeatedly and from several threads: the first call registers, a concurrent one
// waits for it to finish, and later ones return at once.
void IXWINClasses::registerAll()
{
    static std::once_flag once;
    // If an entry throws, the flag stays unset and the next call runs the list again from its
    // start. Nothing run from this list may call registerAll() itself, since entering call_once
    // again on the same flag deadlocks.
    std::call_once(once, [] {
        // An entry covers exactly its own class, not the classes derived from it:
        // IXWINTextObjectRes needs its line although IXWINObjectRes, its base, has one. A new
        // class needs a line here and its header included above.
        add<IXWINBaseDoc>();
        add<IXWINMindMapBaseDoc>();
        add<IXWINMindMapDoc>();
        add<IXWINDisplayableObject>();
        add<IXWINSelectRect>();
        add<IXWINObjectDot>();
        add<IXWINTimeInfo>();
        add<IXWINTextNote>();
        add<IXWINContainerItem>();
        add<IXWINItemObject>();
        add<IXWINInfoView>();
        add<IXWINBaseNode>();
        add<IXWINDocumentNode>();
        add<IXWINLRDocumentNode>();
        add<IXWINTimeLineDocumentNode>();
        add<IXWINContainerNode>();
        add<IXWINNode>();
        add<IXWINBaseView>();
        add<IXWINNodeView>();
        add<IXWINTextView>();
        add<IXWINNoteTextView>();
        add<IXWINCollapsedView>();
        add<IXWINMMCollapsedView>();
        add<IXWINRoundCollapsedView>();
        add<IXWINIconView>();
        add<IXWINSubNode>();
        add<IXWINMMVSubNode>();
        add<IXWINImageView>();
        add<IXWINFloatingImageView>();
        add<IXWINMainNode>();
        add<IXWINMainNodeShapeSquare>();
        add<IXWINMainNodeShapeSquareRound>();
        add<IXWINImageNode>();
        add<IXWINBranchView>();
        add<IXWINMMVLineBranch>();
        add<IXWINBoundaryView>();
        add<IXWINObjectRes>();
        add<IXWINButtonObjectRes>();
        add<IXWINTextObjectRes>();
        add<IXWINBranchRelationObjectRes>();
        add<IXWINFlashObjectRes>();
        add<IXWINInternalTextObjectRes>();
        add<IXWINObjectLink>();
        add<IXWINMailLink>();
        add<IXWINUrlLink>();
        add<IXWINFileLink>();
        add<IXWINRelationLink>();
        add<IXWINRelationLinkExternal>();
        add<IXWINLayout>();
        add<IXWINLayoutLeftRight>();
        add<IXWINLayoutMindMap>();
        add<IXWINTimeType>();
        add<IXWINBaseProperty>();
        add<IXWINNamedProperty>();
        add<IXWINPropertyMap>();
        add<IXWINStyleGroup>();
        add<IXWINColorList>();
    });
}
