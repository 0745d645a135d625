#include "DocumentWindow/Dialogs/IXFontPanel.h"

#include "DocumentViews/IXCommandNames.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTFontPanel.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QPointer<UTFontPanel>& panel()
{
    static QPointer<UTFontPanel> shared;
    return shared;
}

// Makes the panel a tool window over the window, so that the picks go to that window and its
// shortcuts (Undo) work while the panel has the keyboard. A window closed takes the panel with
// it; the next use makes a new one. Reparenting hides a window: a shown panel shows again where
// it was, leaving the keyboard where it is.
void floatOver(UTFontPanel* dialog, QWidget* window)
{
    if (!window || dialog->parentWidget() == window) return;
    const bool shown = dialog->isVisible();
    const QRect frame = dialog->geometry();
    const bool placed = shown || dialog->testAttribute(Qt::WA_Moved);
    dialog->setParent(window, dialog->windowFlags());
    if (placed) dialog->setGeometry(frame);
    if (shown) {
        dialog->setAttribute(Qt::WA_ShowWithoutActivating, true);
        dialog->show();
        dialog->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

}  // namespace

UTFontPanel* IXFontPanel::sharedPanel(bool create)
{
    QPointer<UTFontPanel>& shared = panel();
    if (!shared && create) {
        shared = new UTFontPanel;
        shared->setAttribute(Qt::WA_QuitOnClose, false);
        shared->setWindowFlag(Qt::Tool);
        shared->setOption(QFontDialog::NoButtons);
        shared->setModal(false);
        shared->setWindowTitle(PLLocalizedStrings::string(QStringLiteral("Fonts")));
        UTFontPanel* dialog = shared.data();
        PLExceptionBoundary::connect(dialog, &QFontDialog::currentFontChanged, dialog, [dialog] {
            if (IXApplication* application = IXApplication::instance())
                application->sendAction(IXCommands::ChangeFont.toByteArray(), nullptr, dialog);
        });
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    return shared.data();
}

void IXFontPanel::orderFront(QWidget* window)
{
    UTFontPanel* dialog = sharedPanel(true);
    floatOver(dialog, window);
    dialog->show();
    dialog->raise();
}

bool IXFontPanel::isVisible()
{
    const UTFontPanel* dialog = sharedPanel();
    return dialog && dialog->isVisible();
}

void IXFontPanel::setPanelFont(const QFont& font, QWidget* window)
{
    UTFontPanel* dialog = sharedPanel();
    if (!dialog) return;
    if (dialog->isVisible()) floatOver(dialog, window);
    dialog->setPanelFont(font);
}
