/*
 * Routes the window's Edit commands to the open text editor and keeps that editor placed over the
 * map. Commands and their enabling both ask textView() at the moment of use, so they follow the
 * editor as it opens and closes. Paints of the map schedule a placement instead of moving the
 * editor at once.
 */
#include "DocumentViews/IXTextEditingTool.h"

#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXMapView.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QAction>
#include <QEvent>
#include <QWindow>

IXTextEditingTool::IXTextEditingTool(IXToolManager* manager)
    : IXTool(manager)
{
    const IXCommandRegistry::EnableRule rule = [this](QAction* item) { return validateMenuItem(item); };
    for (const auto& entry : std::initializer_list<std::pair<IXCommand, void (QTextEdit::*)()>> {
             {IXCommands::Undo, &QTextEdit::undo},
             {IXCommands::Redo, &QTextEdit::redo},
             {IXCommands::Cut, &QTextEdit::cut},
             {IXCommands::Copy, &QTextEdit::copy},
             {IXCommands::Paste, &QTextEdit::paste},
             {IXCommands::SelectAll, &QTextEdit::selectAll}}) {
        // Copied out because the action runs long after the loop and its list are gone.
        const auto edit = entry.second;
        IXCommandRegistry::add(
            this, entry.first, [this, edit](QObject*) { editText(edit); }, rule);
    }
}

IXMapView* IXTextEditingTool::mapView() const
{
    // Null without a context, and also when the context's view is of another kind.
    return context() ? dynamic_cast<IXMapView*>(context()->view()) : nullptr;
}

bool IXTextEditingTool::takesKeys(const QWidget* text, const QWindow* window)
{
    if (!text || !text->isVisible()) return false;
    const QWidget* top = text->window();
    // Qt remembers a focus widget for each window even while the window is inactive, so this holds
    // without keyboard activation.
    return top->focusWidget() == text && (!window || top->windowHandle() == window);
}

bool IXTextEditingTool::eventFilter(QObject* watched, QEvent* event)
try {
    // The pending flag merges paints: three before the next turn give one placement.
    if (event->type() == QEvent::Paint && textView() && watched == mapView() && !m_placementPending) {
        m_placementPending = true;
        PLRunLoop::perform(this, "placement", [this] {
            // Cleared before placing, so that a paint arriving during the placement can schedule
            // another.
            m_placementPending = false;
            adjustToDocumentView();
        });
    }
    return IXTool::eventFilter(watched, event);
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}

void IXTextEditingTool::editText(void (QTextEdit::*edit)())
try {
    if (QTextEdit* text = textView()) (text->*edit)();
} catch (...) {
    PLExceptionBoundary::caught();
}

bool IXTextEditingTool::validateMenuItem(QAction* item)
try {
    const QByteArray action = IXActionItem::actionOf(item);
    const QTextEdit* text = textView();
    // Without an editor every command here is disabled, before any title is touched.
    if (!text) return false;
    if (action == IXCommands::Undo) {
        // The title is set on each validation, whether or not there is anything to undo.
        item->setText(PLLocalizedStrings::string(QStringLiteral("Undo")));
        return text->document()->isUndoAvailable();
    }
    if (action == IXCommands::Redo) {
        item->setText(PLLocalizedStrings::string(QStringLiteral("Redo")));
        return text->document()->isRedoAvailable();
    }
    if (action == IXCommands::Cut || action == IXCommands::Copy) return text->textCursor().hasSelection();
    if (action == IXCommands::Paste) return text->canPaste();
    if (action == IXCommands::SelectAll) return true;
    return false;
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}
