/*
 * Runs an edit inside an explicit undo group, learns from stacksChanged whether it recorded
 * anything, and undoes the closed group when the edit throws or answers false.
 */
#include "Platform/Core/PLUndoTransaction.h"

#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLUndoManager.h"

namespace {

// Undoes the step just closed without recording its redo.
void revertLastStep(PLUndoManager& undo)
{
    // The setters called by undo would register their inverses as a redo step; while the counter
    // is raised, registerUndo ignores them.
    undo.disableUndoRegistration();
    undo.undo();
    undo.enableUndoRegistration();
}

}  // namespace

bool PLUndoTransaction::run(PLUndoManager* undoManager, const std::function<bool()>& edit)
{
    if (!undoManager || !undoManager->isUndoRegistrationEnabled() || undoManager->groupingLevel() > 0
        || undoManager->isUndoing() || undoManager->isRedoing())
        return edit();
    PLUndoManager& undo = *undoManager;
    // Whether the edit recorded anything: the open group announces its first action.
    bool recorded = false;
    const auto watch
        = PLExceptionBoundary::connect(&undo, &PLUndoManager::stacksChanged, &undo, [&recorded] { recorded = true; });
    bool succeeded = false;
    undo.beginUndoGrouping();
    try {
        succeeded = edit();
    } catch (...) {
        // The lambda refers to a local, so the connection has to end before this frame does, on
        // both paths.
        QObject::disconnect(watch);
        undo.endUndoGrouping();
        // If recorded were not checked, an edit that changed nothing would make undo revert the
        // step before it.
        if (recorded && undo.canUndo()) revertLastStep(undo);
        throw;
    }
    QObject::disconnect(watch);
    undo.endUndoGrouping();
    if (!succeeded && recorded && undo.canUndo()) revertLastStep(undo);
    return succeeded;
}
