/*
 * Stops data that lists no formats before the base class tries to insert it.
 */
#include "UtilityWidgets/UTTextEdit.h"

#include <QMimeData>

UTTextEdit::UTTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
}

void UTTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || source->formats().isEmpty()) return;
    QTextEdit::insertFromMimeData(source);
}
