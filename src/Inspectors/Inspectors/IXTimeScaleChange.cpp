/*
 * Switches a document to another time scale once the user has confirmed, resetting the dates of
 * its root branches in the same undo group.
 */
#include "Inspectors/Inspectors/IXTimeScaleChange.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "Inspectors/Inspectors/IXInspectorForms.h"
#include "Platform/Core/PLUndoManager.h"

bool IXTimeScaleChange::confirmAndApply(IXDocumentNode& document, int type, PLUndoManager* undo)
{
    if (type == document.timeScaleType()) return false;
    IXApplicationServices* services = IXApplicationServices::shared();
    // Without application services nobody can be asked, so this counts as a refusal and the
    // document stays as it is.
    const bool confirmed = services
        && services->runConfirmation(IXInspectorForms::localized("TimeScaleTypeWillChangeTitle"),
                                     IXInspectorForms::localized("TimeScaleTypeWillChangeMessage"),
                                     IXInspectorForms::localized("OK"), IXInspectorForms::localized("Cancel"));
    if (!confirmed) return false;
    // The group ties the type to the date resets, so one undo brings both back; a null manager
    // just skips the grouping.
    if (undo) undo->beginUndoGrouping();
    document.setTimeScaleType(type);
    for (const auto& root : document.rootBranches())
        if (root && root->isBranch()) static_cast<IXBranchNode&>(*root).resetDates();
    if (undo) undo->endUndoGrouping();
    return true;
}
