#include "UtilityWidgets/UTFontTextField.h"

#include "Platform/Core/PLExceptionBoundary.h"
#include "UtilityWidgets/UTFontAttributesToStringTransformer.h"

#include <QApplication>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMouseEvent>

UTFontTextField::UTFontTextField(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::StrongFocus);
    // Not a text to select: the field is pressed like a button.
    setCursor(Qt::ArrowCursor);
}

void UTFontTextField::setSelectedFontAttributes(const QFont& font)
{
    if (m_hasSelection && font == m_selectedFontAttributes) return;
    m_selectedFontAttributes = font;
    m_hasSelection = true;
    setText(UTFontAttributesToStringTransformer().transformedValue(font).toString());
    emit valueChanged(font);
}

QFont UTFontTextField::fieldFont() const
{
    return m_hasSelection ? m_selectedFontAttributes : QApplication::font();
}

void UTFontTextField::startFontEditing()
{
    window()->raise();
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (!m_fontDialog) {
        m_fontDialog = new QFontDialog(this);
        m_fontDialog->setObjectName(QStringLiteral("fontDialog"));
        m_fontDialog->setOption(QFontDialog::NoButtons);
        m_fontDialog->setModal(false);
        PLExceptionBoundary::connect(m_fontDialog, &QFontDialog::currentFontChanged, this, &UTFontTextField::changeFont);
    }
    const QSignalBlocker blocker(m_fontDialog);
    m_fontDialog->setCurrentFont(fieldFont());
    m_fontDialog->show();
    m_fontDialog->raise();
    // The keyboard goes with it, also where no window manager hands it over.
    m_fontDialog->activateWindow();
}

void UTFontTextField::changeFont(const QFont& font)
{
    setSelectedFontAttributes(font);
    if (m_fontDialog && m_fontDialog->currentFont() != font) {
        const QSignalBlocker blocker(m_fontDialog);
        m_fontDialog->setCurrentFont(font);
    }
}

void UTFontTextField::mousePressEvent(QMouseEvent* event)
try {
    // Pressed like a button: the dialog opens on the release, so the press selects no text.
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}

void UTFontTextField::mouseReleaseEvent(QMouseEvent* event)
try {
    if (event->button() == Qt::LeftButton) {
        event->accept();
        if (rect().contains(event->position().toPoint())) startFontEditing();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}

void UTFontTextField::mouseDoubleClickEvent(QMouseEvent* event)
try {
    // The first click opened the dialog; the second only keeps it in front.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        startFontEditing();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}

void UTFontTextField::keyPressEvent(QKeyEvent* event)
try {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Taken here, so that Return does not go on to the window's default button.
        event->accept();
        startFontEditing();
        return;
    }
    QLineEdit::keyPressEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}
