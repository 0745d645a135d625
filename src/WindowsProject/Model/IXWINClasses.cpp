/*
 * Fills the object manager's register with one maker for each class of the Windows model, keyed by
 * the name the class reports. registerAll runs the list a single time per process, and add turns
 * each entry into a name and a function that makes an empty object. The made object gets its
 * contents later, through its own loadFromStorage. A new model class needs both an include above
 * and a line in the list.
 */
#include "WindowsProject/Model/IXWINClasses.h"

#include "PersistentObjects/IXPersistentObjectManager.h"
#include "WindowsProject/Model/IXWINBaseDoc.h"
#include "WindowsProject/Model/IXWINBaseNode.h"
#include "WindowsProject/Model/IXWINBaseProperty.h"
#include "WindowsProject/Model/IXWINBaseView.h"
#include "WindowsProject/Model/IXWINBoundaryView.h"
#include "WindowsProject/Model/IXWINBranchRelationObjectRes.h"
#include "WindowsProject/Model/IXWINBranchView.h"
#include "WindowsProject/Model/IXWINButtonObjectRes.h"
#include "WindowsProject/Model/IXWINCollapsedView.h"
#include "WindowsProject/Model/IXWINColorList.h"
#include "WindowsProject/Model/IXWINContainerItem.h"
#include "WindowsProject/Model/IXWINContainerNode.h"
#include "WindowsProject/Model/IXWINDisplayableObject.h"
#include "WindowsProject/Model/IXWINDocumentNode.h"
#include "WindowsProject/Model/IXWINFileLink.h"
#include "WindowsProject/Model/IXWINFlashObjectRes.h"
#include "WindowsProject/Model/IXWINFloatingImageView.h"
#include "WindowsProject/Model/IXWINIconView.h"
#include "WindowsProject/Model/IXWINImageNode.h"
#include "WindowsProject/Model/IXWINImageView.h"
#include "WindowsProject/Model/IXWINInfoView.h"
#include "WindowsProject/Model/IXWINInternalTextObjectRes.h"
#include "WindowsProject/Model/IXWINItemObject.h"
#include "WindowsProject/Model/IXWINLRDocumentNode.h"
#include "WindowsProject/Model/IXWINLayout.h"
#include "WindowsProject/Model/IXWINLayoutLeftRight.h"
#include "WindowsProject/Model/IXWINLayoutMindMap.h"
#include "WindowsProject/Model/IXWINMMCollapsedView.h"
#include "WindowsProject/Model/IXWINMMVLineBranch.h"
#include "WindowsProject/Model/IXWINMMVSubNode.h"
#include "WindowsProject/Model/IXWINMailLink.h"
#include "WindowsProject/Model/IXWINMainNode.h"
#include "WindowsProject/Model/IXWINMainNodeShapeSquare.h"
#include "WindowsProject/Model/IXWINMainNodeShapeSquareRound.h"
#include "WindowsProject/Model/IXWINMindMapBaseDoc.h"
#include "WindowsProject/Model/IXWINMindMapDoc.h"
#include "WindowsProject/Model/IXWINNamedProperty.h"
#include "WindowsProject/Model/IXWINNode.h"
#include "WindowsProject/Model/IXWINNodeView.h"
#include "WindowsProject/Model/IXWINNoteTextView.h"
#include "WindowsProject/Model/IXWINObjectDot.h"
#include "WindowsProject/Model/IXWINObjectLink.h"
#include "WindowsProject/Model/IXWINObjectRes.h"
#include "WindowsProject/Model/IXWINPropertyMap.h"
#include "WindowsProject/Model/IXWINRelationLink.h"
#include "WindowsProject/Model/IXWINRelationLinkExternal.h"
#include "WindowsProject/Model/IXWINRoundCollapsedView.h"
#include "WindowsProject/Model/IXWINSelectRect.h"
#include "WindowsProject/Model/IXWINStyleGroup.h"
#include "WindowsProject/Model/IXWINSubNode.h"
#include "WindowsProject/Model/IXWINTextNote.h"
#include "WindowsProject/Model/IXWINTextObjectRes.h"
#include "WindowsProject/Model/IXWINTextView.h"
#include "WindowsProject/Model/IXWINTimeInfo.h"
#include "WindowsProject/Model/IXWINTimeLineDocumentNode.h"
#include "WindowsProject/Model/IXWINTimeType.h"
#include "WindowsProject/Model/IXWINUrlLink.h"

#include <mutex>

namespace {

// Needs a T with a public default constructor and its own className override. Without the
// override, the virtual call would give the name of the base class, and T would be registered
// under that name.
template <typename T> void add()
{
    // A throwaway T is built just to ask for its name, so constructors run here as well as when
    // objects are made. The lambda captures nothing and can therefore be kept as long as the
    // manager likes.
    IXPersistentObjectManager::registerClass(T().className(), [] { return std::make_shared<T>(); });
}

}  // namespace

// Has to run before objects of these classes are asked for by name.
void IXWINClasses::registerAll()
{
    // Shared by all callers for the life of the process.
    static std::once_flag once;
    // Callers on other threads wait here until the first one has finished, so none returns with a
    // half-filled register. If an entry throws, the flag stays unset and the next call runs the
    // list again from the top.
    std::call_once(once, [] {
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
        // Covers the name IXWINBaseView alone. Subclasses such as IXWINBranchView and
        // IXWINBoundaryView are not reached through their base and have lines of their own.
        add<IXWINBaseView>();
        add<IXWINNodeView>();
        add<IXWINTextView>();
        add<IXWINNoteTextView>();
        // Listed although it adds no fields to IXWINNodeView: its separate name is what a look-up
        // by class needs.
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
        // IXWINColorObject and IXWINColorStruct have no line because they are plain structs
        // without a className; their owners fill them while loading.
        add<IXWINColorList>();
    });
}
