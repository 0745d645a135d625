/*
 * Extends the branch title editor with a way to load text and choose the starting selection.
 */
#include "DocumentViews/IXCommentTitleView.h"

#include <QTextCursor>
#include <QTextEdit>

IXCommentTitleView::IXCommentTitleView(QWidget* mapView)
    : IXBranchTitleView(mapView)
{
}

void IXCommentTitleView::loadText(const QString& text, bool selected)
{
    setText(text);
    QTextCursor caret = textView()->textCursor();
    if (selected) caret.movePosition(QTextCursor::Start);
    // Moving from the start with the anchor kept selects everything; without it only the caret
    // moves. The cursor is a copy, so it must be set back.
    caret.movePosition(QTextCursor::End, selected ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    textView()->setTextCursor(caret);
}
