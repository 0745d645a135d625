/*
 * Binds the document's commands to lambdas that call the document itself, its undo manager or the
 * shared document controller. Every entry is filed under the document's address as context. The
 * rules for revert, undo and redo read the document's state afresh each time they are asked, and
 * undo and redo test it again when run.
 */
#include "DocumentWindow/Commands/IXDocumentCommands.h"

#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QAction>

void IXDocumentCommands::registerFor(IXDocument& document)
{
    // The lambdas copy this plain pointer, which does not keep the document alive, so they may run
    // only while it exists.
    IXDocument* const d = &document;
    IXCommandRegistry::add(d, IXCommands::SaveDocument, [d](QObject*) { d->saveDocument(); });
    IXCommandRegistry::add(d, IXCommands::SaveDocumentAs, [d](QObject*) { d->saveDocumentAs(); });
    IXCommandRegistry::add(d, IXCommands::SaveDocumentAsTemplate, [d](QObject*) { d->saveDocumentAsTemplate(); });
    // Reverting needs a file to go back to and edits to drop: a document without a file name is
    // refused.
    IXCommandRegistry::add(
        d, IXCommands::RevertDocumentToSaved, [d](QObject*) { d->revertDocumentToSaved(); },
        [d](QAction*) { return !d->fileName().isEmpty() && d->isDocumentEdited(); });
    // Closing the document deletes it: nothing may touch it afterwards.
    IXCommandRegistry::add(d, IXCommands::PerformClose,
                           [d](QObject*) { IXDocumentController::shared().closeDocument(d); });
    IXCommandRegistry::add(
        d, IXCommands::Undo,
        [d](QObject*) {
            if (PLUndoManager* undo = d->undoManager(); undo && undo->canUndo()) undo->undo();
        },
        [d](QAction* item) {
            // The rule also titles the item. Without an undo manager it shows the plain localized
            // word and is disabled.
            PLUndoManager* undo = d->undoManager();
            item->setText(undo ? undo->undoMenuItemTitle() : PLLocalizedStrings::string(QStringLiteral("Undo")));
            return undo && undo->canUndo();
        });
    IXCommandRegistry::add(
        d, IXCommands::Redo,
        [d](QObject*) {
            if (PLUndoManager* undo = d->undoManager(); undo && undo->canRedo()) undo->redo();
        },
        [d](QAction* item) {
            PLUndoManager* undo = d->undoManager();
            item->setText(undo ? undo->redoMenuItemTitle() : PLLocalizedStrings::string(QStringLiteral("Redo")));
            return undo && undo->canRedo();
        });
}
