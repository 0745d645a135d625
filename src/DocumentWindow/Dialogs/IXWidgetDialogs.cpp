/*
 * Puts the alert, file, print and error requests on screen as Qt dialogs, and turns what the user
 * did into plain return values. Each dialog is held in a GuardedBox and run modally; when its
 * window is destroyed during the wait, the run counts as rejected and the dialog is not touched
 * again. Alerts answer with a position in the caller's button list, file panels with paths or
 * nothing, and errors are split into title and message and shown as a critical alert.
 */
#include "DocumentWindow/Dialogs/IXWidgetDialogs.h"

#include "Platform/Core/PLError.h"
#include "Platform/Core/PLExceptionBoundary.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <utility>

namespace {

QMessageBox::Icon iconFor(IXDialogs::AlertStyle style)
{
    switch (style) {
    case IXDialogs::AlertStyle::Informational: return QMessageBox::Information;
    case IXDialogs::AlertStyle::Critical: return QMessageBox::Critical;
    case IXDialogs::AlertStyle::Warning: break;
    }
    return QMessageBox::Warning;
}

QString nameFilter(const QStringList& extensions)
{
    if (extensions.isEmpty()) return {};
    QStringList patterns;
    // The extensions ixd and txt give "Documents (*.ixd *.txt)". An empty list has already
    // returned an empty filter, which restricts nothing.
    for (const QString& extension : extensions) patterns += QStringLiteral("*.") + extension;
    return QCoreApplication::translate("IXDialogs", "Documents (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// A box over a window lives on the heap, not on the stack of the code that waits for it: were
// the window to go while the box waits, it would take the box with it.
template <typename Box> class GuardedBox {
public:
    template <typename... Arguments>
    explicit GuardedBox(Arguments&&... arguments)
        : m_box(new Box(std::forward<Arguments>(arguments)...))
    {
    }
    // The pointer is null when the parent window has already deleted the box, and deleting null
    // does nothing.
    ~GuardedBox() { delete m_box.data(); }
    GuardedBox(const GuardedBox&) = delete;
    GuardedBox& operator=(const GuardedBox&) = delete;

    Box* get() const { return m_box.data(); }
    Box* operator->() const { return m_box.data(); }
    // Runs the box; Rejected when it went meanwhile.
    int exec() const
    {
        const int result = m_box->exec();
        // The pointer is tested again because exec ran an event loop, in which the box may have
        // been destroyed.
        return m_box ? result : QDialog::Rejected;
    }
    bool isGone() const { return !m_box; }

private:
    QPointer<Box> m_box;
};

} // namespace

int IXWidgetDialogs::runAlert(const Alert& alert, QWidget* window)
{
    // This is the answer when no button was clicked. Without a cancel button it is 0, the first
    // button.
    const int cancel = alert.cancelButton >= 0 ? alert.cancelButton : 0;
    const GuardedBox<QMessageBox> box(iconFor(alert.style), alert.title, alert.title, QMessageBox::NoButton, window);
    box->setInformativeText(alert.message);
    if (window) box->setWindowModality(Qt::WindowModal);
    QList<QAbstractButton*> buttons;
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QCoreApplication::translate("IXDialogs", "OK")} : alert.buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // The first button is the accepting one whatever cancelButton says. Save, Cancel, Don't
        // Save with cancelButton 1 become accept, reject and destructive.
        const QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
                                             : i == alert.cancelButton ? QMessageBox::RejectRole
                                                                       : QMessageBox::DestructiveRole;
        // The box arranges its buttons by role and platform, so this list keeps the caller's
        // order, and the index returned below refers to it.
        buttons += box->addButton(titles[i], role);
    }
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    // Ctrl+C copies what the alert says, for a report or a search (the box copies nothing
    // itself here).
    auto* copy = new QShortcut(QKeySequence::Copy, box.get());
    // Holding the alert by reference works because runAlert does not return before exec ends, and
    // the shortcut belongs to the box.
    PLExceptionBoundary::connect(copy, &QShortcut::activated, box.get(), [&alert] {
        QGuiApplication::clipboard()->setText(
            alert.message.isEmpty() ? alert.title : alert.title + QStringLiteral("\n\n") + alert.message);
    });
    if (alert.cancelButton >= 0 && alert.cancelButton < buttons.size())
        box->setEscapeButton(buttons[alert.cancelButton]);
    box.exec();
    // The buttons died with the box, so clickedButton must not be asked here.
    if (box.isGone()) return cancel;
    const qsizetype chosen = buttons.indexOf(box->clickedButton());
    return chosen >= 0 ? int(chosen) : cancel;
}

std::optional<QStringList> IXWidgetDialogs::runOpenPanel(const OpenPanel& panel, QWidget* window)
{
    const GuardedBox<QFileDialog> dialog(window, panel.title, panel.directory, nameFilter(panel.allowedExtensions));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Choosing folders takes precedence: with both flags set, the multiple selection flag has no
    // effect.
    dialog->setFileMode(panel.canChooseDirectories          ? QFileDialog::Directory
                            : panel.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                            : QFileDialog::ExistingFile);
    if (window) dialog->setWindowModality(Qt::WindowModal);
    // The accessory is the caller's: it must not go with the dialog.
    const QPointer<QWidget> accessory = panel.accessory;
    if (accessory) {
        // A native dialog has no Qt layout to hold the accessory. The widget goes into a new
        // bottom row across all columns.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // exec comes first in the condition: a dialog that went meanwhile gives Rejected, and
    // selectedFiles is then not called on it.
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    // Taking the accessory out of the dialog has to happen before either return, since the dialog
    // deletes its children when the guard goes out of scope.
    if (accessory) accessory->setParent(nullptr);
    if (!chosen) return std::nullopt;
    return dialog->selectedFiles();
}

std::optional<QString> IXWidgetDialogs::runSavePanel(const SavePanel& panel, QWidget* window)
{
    const GuardedBox<QFileDialog> box(
        window, panel.title, QDir(panel.directory).filePath(panel.fileName),
        nameFilter(panel.requiredExtension.isEmpty() ? QStringList() : QStringList {panel.requiredExtension}));
    QFileDialog& dialog = *box.get();
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(panel.requiredExtension);
    QStringList typeFilters;
    for (const FileType& type : panel.fileTypes)
        typeFilters += QStringLiteral("%1 (*.%2)").arg(type.name, type.extension);
    if (!typeFilters.isEmpty()) {
        // The index is brought into range before it is used on both lists: with three types, 5
        // becomes 2 and -1 becomes 0.
        const int selected = std::clamp(panel.selectedFileType, 0, int(typeFilters.size()) - 1);
        dialog.setNameFilters(typeFilters);
        dialog.selectNameFilter(typeFilters[selected]);
        dialog.setDefaultSuffix(panel.fileTypes[selected].extension);
        // The name's extension follows the type chosen.
        PLExceptionBoundary::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                                     [&dialog, &panel, typeFilters](const QString& filter) {
                                         const qsizetype index = typeFilters.indexOf(filter);
                                         if (index >= 0) dialog.setDefaultSuffix(panel.fileTypes[index].extension);
                                     });
    }
    // In the read-only mode the dialog offers no way to create a folder.
    if (!panel.canCreateDirectories) dialog.setOption(QFileDialog::ReadOnly, true);
    if (window) dialog.setWindowModality(Qt::WindowModal);
    // The reference to the dialog is used after exec only when the result was Accepted, which
    // GuardedBox gives only while the dialog still exists.
    if (box.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The position is that of the filter selected at the end; one that is not in the list is
    // reported as 0.
    if (panel.chosenFileType && !typeFilters.isEmpty())
        *panel.chosenFileType = std::max<int>(0, int(typeFilters.indexOf(dialog.selectedNameFilter())));
    return dialog.selectedFiles().first();
}

QString IXWidgetDialogs::errorText(const PLError& error)
{
    QString text = error.localizedDescription();
    const QString underlying = error.userInfo().value(PLError::UnderlyingErrorKey).toString();
    if (!underlying.isEmpty() && underlying != text) text += QStringLiteral("\n\n") + underlying;
    return text;
}

void IXWidgetDialogs::presentError(const PLError& error, QWidget* window)
{
    Alert alert;
    // The first paragraph becomes the title and everything after the first blank line the message,
    // so a description that has several paragraphs is divided too.
    alert.title = errorText(error).section(QStringLiteral("\n\n"), 0, 0);
    alert.message = errorText(error).section(QStringLiteral("\n\n"), 1);
    alert.style = AlertStyle::Critical;
    runAlert(alert, window);
}

bool IXWidgetDialogs::runPrintPanel(QPrinter& printer, QWidget* window)
{
    const GuardedBox<QPrintDialog> dialog(&printer, window);
    if (window) dialog->setWindowModality(Qt::WindowModal);
    return dialog.exec() == QDialog::Accepted;
}
