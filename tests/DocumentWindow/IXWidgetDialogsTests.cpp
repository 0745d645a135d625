// The dialogs on screen answer with the index of the button the user chose.
#include "DocumentWindow/Dialogs/IXWidgetDialogs.h"
#include "DocumentWindow/Application/IXShellErrors.h"
#include "TestSupport/QStringPrinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Once the alert is up, presses the button with the title, or Escape when the title is empty;
// before that, Ctrl+C when asked for what it copies.
void answerWhenShown(const QString& title, QString* shownText = nullptr, QString* copied = nullptr)
{
    // runAlert and presentError do not return while the alert is up, so the answer has to be
    // queued before the call. The zero timer fires in the event loop that the alert itself runs.
    QTimer::singleShot(0, [title, shownText, copied] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No message box is modal yet: queue the same request again and look on the next turn.
        // This repeats until one appears, so a call with no alert after it would keep waiting.
        if (!box) return answerWhenShown(title, shownText, copied);
        if (shownText) *shownText = box->text() + QStringLiteral("|") + box->informativeText();
        if (copied) {
            // Cleared first, so that text copied in an earlier case cannot pass for this one's.
            QApplication::clipboard()->clear();
            QApplication::setActiveWindow(box);
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            *copied = QApplication::clipboard()->text();
        }
        if (title.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == title) button->click();
        }
    });
}

TEST(IXWidgetDialogsTest, AlertAnswersTheChosenButtonsIndex)
{
    IXWidgetDialogs dialogs;
    IXDialogs::Alert alert;
    alert.title = QStringLiteral("Do you want to save the changes?");
    alert.message = QStringLiteral("Your changes will be lost if you don't save them.");
    alert.buttons = {QStringLiteral("Save"), QStringLiteral("Cancel"), QStringLiteral("Don't Save")};
    // An index into buttons, here "Cancel". Escape presses no button by title, so the last case
    // below, with its empty title, has to come back as 1 through this field.
    alert.cancelButton = 1;
    struct Case {
        QString press;
        int answer;
    };
    const Case cases[] = {{QStringLiteral("Save"), 0}, {QStringLiteral("Don't Save"), 2}, {QStringLiteral("Cancel"), 1}, {QString(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press.toStdString());
        answerWhenShown(c.press);
        EXPECT_EQ(dialogs.runAlert(alert, nullptr), c.answer);
    }
}

TEST(IXWidgetDialogsTest, ErrorShowsTheReasonAndTheLowerLayersText)
{
    IXWidgetDialogs dialogs;
    const QString reason = QStringLiteral("The document “map” could not be saved as “map.ixd”.");
    // A reader's error keeps its own reason and the text beneath that (a zip's) too.
    const PLError reader(
        QStringLiteral("Ideaflux"), 1,
        {{PLError::FailureReasonKey, QStringLiteral("failed to open Word zip arhcive")},
         {PLError::UnderlyingErrorKey, QStringLiteral("Zip entry 'word/settings.xml' is cut short.")}});
    // A plain string is shown as it stands. An error is unfolded from the bottom: the text under
    // UnderlyingErrorKey first, then the error's own reason on the next line.
    const struct {
        PLError error;
        QString message;
    } cases[] = {
        {IXShellErrors::error(reason, QStringLiteral("No space left on device")),
         QStringLiteral("No space left on device")},
        {IXShellErrors::error(reason, reader),
         QStringLiteral("Zip entry 'word/settings.xml' is cut short.\nfailed to open Word zip arhcive")},
    };
    for (const auto& c : cases) {
        QString shown;
        QString copied;
        // Queued anew for each error, because one call answers one alert. The on-screen text
        // arrives as title, "|" and message, while the copied text has a blank line between the
        // two.
        answerWhenShown(QStringLiteral("OK"), &shown, &copied);
        dialogs.presentError(c.error, nullptr);
        EXPECT_EQ(shown, reason + QStringLiteral("|") + c.message);
        EXPECT_EQ(copied, reason + QStringLiteral("\n\n") + c.message) << "Ctrl+C copies the alert's text";
    }
}

} // namespace
