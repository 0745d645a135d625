// Closing, reverting and quitting while an export's box waits in its own event loop over a map's
// window (its save panel, its progress panel, its question after a success): the other map
// closes and reverts as ever; the exporting map is neither closed nor reverted while the box
// waits (a beep, and the box is brought forward), and the export goes on to its end. So with
// the question an imported map asks about its warnings. The boxes are the real ones, answered
// as a user would.
#include "DocumentModel/IXWarning.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/IXWindowShellTestSupport.h"
#include "DocumentWindow/IXWindowTestHelpers.h"
#include "ExportPanels/IXExportPanel.h"
#include "ExportPanels/IXExportPanelController.h"
#include "ExportPanels/IXExportTypes.h"
#include "Office/IXOfficeExporters.h"
#include "UtilityWidgets/UTBeep.h"
#include "UtilityWidgets/UTProgressPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

enum class Box { SavePanel, Progress, Question };
enum class Act { CloseOther, RevertOther, Quit, CloseExporting, RevertExporting };

// The shown message box whose text holds the words, or null.
QMessageBox* boxSaying(const char* words)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget);
            box && box->isVisible() && box->text().contains(QLatin1String(words)))
            return box;
    return nullptr;
}

bool press(const char* words, const char* button)
{
    QMessageBox* box = boxSaying(words);
    if (!box) return false;
    for (QAbstractButton* each : box->buttons())
        if (each->text() == QLatin1String(button)) each->click();
    return true;
}

template <typename Dialog> Dialog* shown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

class WaitingBoxTest : public WindowShellTest {
protected:
    void SetUp() override
    {
        WindowShellTest::SetUp();
        IXOfficeExporters::install();
        IXExportPanelController::install();
        IXApplication::instance()->setDelegate(&IXAppController::sharedController());
        m_sound = UTBeep::setSound([this] { ++beeps; });
    }
    void TearDown() override
    {
        UTBeep::setSound(m_sound);
        IXApplication::instance()->setDelegate(nullptr);
        IXExportCommand::installPanel({}, {});
        WindowShellTest::TearDown();
    }

    // The window's File > Quit, what Ctrl+Q does there.
    static void quitFrom(IXDocument* document)
    {
        menuItemTitled(controllerOf(document)->documentWindow()->menuBar()->actions(), QStringLiteral("Quit"))
            ->trigger();
    }
    static bool isOpen(IXDocument* document) { return IXDocumentController::shared().documents().contains(document); }

    int beeps = 0;

private:
    UTBeep::Sound m_sound;
};

TEST_F(WaitingBoxTest, TheOtherMapClosesAndRevertsButTheExportingMapWaitsForItsBox)
{
    const struct {
        Box box;
        Act act;
    } cases[] = {
        {Box::SavePanel, Act::CloseOther},
        {Box::Progress, Act::CloseOther},
        {Box::Question, Act::CloseOther},
        {Box::SavePanel, Act::RevertOther},
        {Box::Progress, Act::RevertOther},
        {Box::Question, Act::RevertOther},
        {Box::SavePanel, Act::Quit},
        {Box::Progress, Act::Quit},
        {Box::Question, Act::Quit},
        {Box::SavePanel, Act::CloseExporting},
        {Box::Progress, Act::CloseExporting},
        {Box::Question, Act::CloseExporting},
        {Box::SavePanel, Act::RevertExporting},
        {Box::Progress, Act::RevertExporting},
        {Box::Question, Act::RevertExporting},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("case " + std::to_string(row));
        const QString name = QStringLiteral("map%1").arg(row++);
        IXDocument* exporting = open(copyFixture(QStringLiteral("tree.ixd"), name + QStringLiteral(".ixd")));
        IXDocument* other = open(copyFixture(QStringLiteral("tree.ixd"), name + QStringLiteral("-other.ixd")));
        ASSERT_TRUE(exporting && other);
        const QPointer<IXWindowController> controller = controllerOf(exporting);
        QWidget* otherWindow = controllerOf(other)->documentWindow();
        // Both have changes: closing either asks, reverting either reads its file again.
        exporting->markEdited();
        other->markEdited();
        const std::shared_ptr<IXDocumentNode> exportingNode = exporting->documentNode();
        const std::shared_ptr<IXDocumentNode> otherNode = other->documentNode();
        const QString target = filePath(name + QStringLiteral(".rtf"));
        beeps = 0;

        const auto targetShown = [&c] {
            switch (c.box) {
            case Box::SavePanel:
                return shown<QFileDialog>() != nullptr;
            case Box::Progress:
                return shown<UTProgressPanel>() != nullptr;
            case Box::Question:
                return boxSaying("Export has completed successfully") != nullptr;
            }
            return false;
        };
        const auto act = [&] {
            switch (c.act) {
            case Act::CloseOther:
                otherWindow->close();
                break;
            case Act::RevertOther:
                other->revertDocumentToSaved();
                break;
            case Act::Quit:
                quitFrom(other);
                break;
            case Act::CloseExporting:
                controller->documentWindow()->close();
                break;
            case Act::RevertExporting:
                exporting->revertDocumentToSaved();
                break;
            }
        };
        // What the act did, once it has (a close waits for the window's next turn).
        const auto handled = [&] {
            switch (c.act) {
            case Act::CloseOther:
                return !isOpen(other);
            case Act::RevertOther:
                return other->documentNode() != otherNode;
            default:
                return beeps > 0 || !isOpen(exporting) || exporting->documentNode() != exportingNode;
            }
        };
        enum { Waiting, Acted, Going } phase = Waiting;
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, &user, [&] {
            // Changes are thrown away, files read again.
            if (press("Do you want to save", "Don't Save") || press("Do you want to revert", "Revert")) return;
            if (phase == Waiting && targetShown()) {
                // On a turn of its own: what it asks is answered meanwhile.
                QTimer::singleShot(0, &user, act);
                phase = Acted;
            } else if (phase == Acted && handled()) {
                phase = Going;
            } else if (phase != Acted) {
                if (auto* panel = shown<QFileDialog>()) {
                    // The path typed into the panel's name field.
                    panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(target);
                    QMetaObject::invokeMethod(panel, "accept", Qt::QueuedConnection);
                }
                press("Export has completed successfully", "No");
            }
        });
        user.start();
        IXExportPanelController& panels = IXExportPanelController::forController(*controller);
        panels.beginSheet();
        ASSERT_TRUE(panels.panel());
        panels.panel()->selectType(IXExportTypes::RTF);
        panels.panel()->nextButton()->click();
        user.stop();

        EXPECT_EQ(phase, Going);
        ASSERT_TRUE(controller) << "the exporting map's window went while its box waited";
        ASSERT_TRUE(isOpen(exporting));
        EXPECT_EQ(exporting->documentNode(), exportingNode);
        EXPECT_FALSE(panels.isExporting());
        EXPECT_TRUE(QFileInfo::exists(target)) << "the export went on to its end";
        EXPECT_FALSE(QApplication::activeModalWidget());
        switch (c.act) {
        case Act::CloseOther:
            EXPECT_FALSE(isOpen(other));
            EXPECT_EQ(beeps, 0);
            break;
        case Act::RevertOther:
            EXPECT_NE(other->documentNode(), otherNode);
            EXPECT_EQ(beeps, 0);
            break;
        case Act::Quit:
        case Act::CloseExporting:
        case Act::RevertExporting:
            // Nothing closed or read again: a beep, and the box goes on waiting.
            EXPECT_TRUE(isOpen(other));
            EXPECT_EQ(other->documentNode(), otherNode);
            EXPECT_EQ(beeps, 1);
            break;
        }
        for (IXDocument* document : IXDocumentController::shared().documents())
            IXDocumentController::shared().removeDocument(document);
        spin();
    }
}

// An imported map asks whether to review its warnings once its window has shown: that
// question waits over its window as well.
TEST_F(WaitingBoxTest, AMapAskingToReviewItsWarningsStaysOpenUntilAnswered)
{
    for (const Act act : {Act::Quit, Act::CloseExporting, Act::CloseOther}) {
        SCOPED_TRACE(int(act));
        IXDocument* other = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("other.ixd")));
        ASSERT_TRUE(other);
        beeps = 0;
        bool acted = false;
        IXDocument* warned = nullptr;
        // Ends once the question is answered (its own loop returns first).
        QEventLoop untilAnswered;
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, &user, [&] {
            if (!acted && boxSaying("Some warnings occurred")) {
                acted = true;
                QTimer::singleShot(0, &user, [&] {
                    if (act == Act::Quit) quitFrom(other);
                    if (act == Act::CloseExporting) controllerOf(warned)->documentWindow()->close();
                    if (act == Act::CloseOther) controllerOf(other)->documentWindow()->close();
                });
            } else if (acted && (beeps > 0 || !isOpen(other) || !isOpen(warned))) {
                if (press("Some warnings occurred", "Don't Review")) untilAnswered.quit();
            }
        });
        user.start();
        PLError error;
        warned = IXDocumentController::shared().openDocument(
            copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("warned.ixd")), true, &error);
        ASSERT_TRUE(warned);
        const std::shared_ptr<IXDocumentNode> node = warned->documentNode();
        node->addWarning(IXWarning::warningWithMessage(QStringLiteral("A picture is missing"), node.get()));
        const QPointer<IXWindowController> controller = controllerOf(warned);
        untilAnswered.exec();
        user.stop();

        ASSERT_TRUE(controller) << "the warned map's window went while its question waited";
        EXPECT_TRUE(isOpen(warned));
        EXPECT_EQ(isOpen(other), act != Act::CloseOther);
        EXPECT_EQ(beeps, act == Act::CloseOther ? 0 : 1);
        for (IXDocument* document : IXDocumentController::shared().documents())
            IXDocumentController::shared().removeDocument(document);
        spin();
    }
}

}  // namespace
