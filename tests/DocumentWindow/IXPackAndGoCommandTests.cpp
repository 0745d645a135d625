// File > Pack and Go...: offered only with an exporter installed; asks for a "zip" beside the
// last folder used, runs the exporter inside an application-modal progress panel whose Cancel
// it hears between steps, and shows a failure as one alert with the exporter's reason.
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Commands/IXPackAndGoCommand.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "IXWindowShellTestSupport.h"
#include "MapLayout/IXExporters.h"
#include "MapLayout/IXLayoutContext.h"
#include "UtilityWidgets/UTProgressPanel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class PackAndGoCommandTest : public WindowShellTest {
protected:
    void TearDown() override
    {
        // The installed exporter captures the test's locals by reference, so it must leave the
        // registry before another test could call it. This also runs when an assertion ends the
        // test early.
        IXExporters::remove(IXExporters::PackAndGoName);
        WindowShellTest::TearDown();
    }

    static QAction* fileItem(IXWindowController* controller, const QString& text)
    {
        // Looks at the direct entries of each menu, not at submenus, and returns the first exact
        // match of the text. Every entry of the menu bar must own a menu, as its pointer is used
        // unchecked.
        for (QAction* menu : controller->documentWindow()->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == text) return item;
        return nullptr;
    }

    FakeDialogs dialogs;
};

}  // namespace

TEST_F(PackAndGoCommandTest, TheExporterRunsInAModalPanelAndAFailureIsOneAlert)
{
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("tree.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    QAction* item = fileItem(controller, QStringLiteral("Pack and Go..."));
    ASSERT_TRUE(item);
    EXPECT_FALSE(IXActionBridge::validate(item));  // nothing installed: nothing offered

    // What the exporter saw while it ran. It has to be noted then, because the panel is no longer
    // the active modal widget once the trigger returns.
    struct Call {
        QString target;
        bool hadContext = false;
        bool panelShown = false;
        QString panelLabel;
    };
    QList<Call> calls;
    // Captured by reference, so setting it later changes the next run of the exporter already
    // installed.
    bool pressCancel = false;
    IXExporter packAndGo;
    packAndGo.name = IXExporters::PackAndGoName;
    packAndGo.extensions = {QStringLiteral("zip")};
    packAndGo.write = [&](const IXExporter::Request& request, IXExportOutput* output, PLError* error) {
        EXPECT_EQ(request.document, controller->documentNode().get());
        const UTProgress& progress = request.progress;
        Call call;
        call.target = request.path;
        call.hadContext = request.layoutContext != nullptr;
        auto* panel = qobject_cast<UTProgressPanel*>(QApplication::activeModalWidget());
        call.panelShown = panel && panel->isVisible();
        // The label is read after this report, since the report is what puts the text there. A run
        // stopped here would not be counted in the calls.
        if (!UTProgressReport::report(progress, QStringLiteral("Copying /x"), 0.5))
            return PLSetError(error, UTProgressReport::cancelledError()), false;
        call.panelLabel = panel ? panel->labelTextField()->text() : QString();
        // The click is delivered at once, between two reports, so the very next report must return
        // false.
        if (pressCancel && panel) panel->cancelButton()->click();
        const bool goOn = UTProgressReport::report(progress, QStringLiteral("Compress"), 0.9);
        // Added before the cancel check, so a cancelled run counts too: the second trigger brings
        // the size to 2.
        calls += call;
        if (!goOn) return PLSetError(error, UTProgressReport::cancelledError()), false;
        output->writtenInPlace = true;
        return true;
    };
    IXExporters::install(packAndGo);
    ASSERT_TRUE(IXActionBridge::validate(item));

    // A success: the archive named after the map, the folder remembered, no alert.
    const QString target = filePath(QStringLiteral("Trip.zip"));
    dialogs.savePanelAnswers.push_back(target);
    item->trigger();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].target, target);
    EXPECT_TRUE(calls[0].hadContext);
    EXPECT_TRUE(calls[0].panelShown);
    EXPECT_EQ(calls[0].panelLabel, QStringLiteral("Copying /x"));
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels[0].requiredExtension, QStringLiteral("zip"));
    // The suggested name is that of tree.ixd without its extension; the answer given, Trip.zip,
    // does not affect it.
    EXPECT_EQ(dialogs.savePanels[0].fileName, QStringLiteral("tree"));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    EXPECT_EQ(IXPreferences::value(IXPreferences::LastPackAndGoFolderKey).toString(), QFileInfo(target).absolutePath());
    EXPECT_FALSE(QApplication::activeModalWidget());

    // Cancel pressed in the panel: the exporter hears it at its next step, one alert says so.
    pressCancel = true;
    dialogs.savePanelAnswers.push_back(target);
    dialogs.alertAnswers.push_back(0);
    item->trigger();
    ASSERT_EQ(calls.size(), 2);
    // The second panel must open in the folder stored by the first run.
    EXPECT_EQ(dialogs.savePanels[1].directory, QFileInfo(target).absolutePath());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("Failed to create Pack & Go file"));
    // The title comes from the command, the message from the error the exporter set.
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("Cancelled by user"));

    // A cancelled save panel runs nothing.
    dialogs.savePanelAnswers.push_back(std::nullopt);
    item->trigger();
    // Still 2: the empty answer ends the command before the exporter is reached.
    EXPECT_EQ(calls.size(), 2);
}
