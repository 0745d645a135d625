// The export panel through the window: File > Export... (Ctrl+E) and Quick Export... with the
// test dialogs answering, the types offered by view, what is stored in the document, the
// files written, the alerts of each failure and the open question.
#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPackageParts.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Commands/IXExportCommand.h"
#include "DocumentWindow/Templates/IXGridImageView.h"
#include "DocumentWindow/Application/IXShellServices.h"
#include "DocumentWindow/IXWindowShellTestSupport.h"
#include "DocumentWindow/IXWindowTestHelpers.h"
#include "ExportPanels/IXCustomTemplateRow.h"
#include "ExportPanels/IXExportPanel.h"
#include "ExportPanels/IXExportPanelController.h"
#include "ExportPanels/IXExportTypes.h"
#include "ExportPanels/IXPowerPointExportPane.h"
#include "ExportPanels/IXWordExportPane.h"
#include "Office/IXPowerPointExportOptions.h"
#include "Office/IXWordExportOptions.h"
#include "UtilityWidgets/UTProgressPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>


#include <functional>

// Stands for the desktop's default opener of files (QDesktopServices).
class RecordingOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened += url; }
};

namespace {

class ExportPanelTest : public WindowShellTest {
protected:
    void SetUp() override
    {
        WindowShellTest::SetUp();
        IXExportPanelController::install();
        IXApplicationServices::install(&services);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
        document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("tree.ixd")));
        ASSERT_TRUE(document);
        controller = controllerOf(document);
        node = controller->documentNode();
        rootTitle = node->rootBranches().front()->title();
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        IXApplicationServices::install(nullptr);
        IXExportCommand::installPanel({}, {});
        WindowShellTest::TearDown();
    }

    QAction* fileItem(const QString& text) const
    {
        return menuItemTitled(controller->documentWindow()->menuBar()->actions(), text);
    }
    QVariantMap& options(const QString& name) { return node->packageParts().optionsForName(name); }
    IXExportPanel* sheet() const { return IXExportPanelController::forController(*controller).panel(); }

    // Opens the sheet with Ctrl+E as a user would.
    IXExportPanel* pressCommandE()
    {
        QWidget* window = controller->documentWindow();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
        spin(10);
        return sheet();
    }

    static bool zipIsSound(const QString& path)
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("-q"), path});
        return unzip.waitForFinished(60000) && unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
    }

    // Presses Cancel in the progress panel once it has been asked to repaint the given number
    // of times (each step boundary lets events run once at least), and takes its pictures.
    void cancelProgressAfter(int turns)
    {
        auto* timer = new QTimer(controller);
        timer->setInterval(0);
        auto count = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, count, turns] {
            auto* panel = qobject_cast<UTProgressPanel*>(QApplication::activeModalWidget());
            if (!panel) return;
            if (++*count == 1) writeRenders(panel, QStringLiteral("exportpanel-progress"));
            if (*count < turns) return;
            panel->cancelButton()->click();
            timer->deleteLater();
            timer->stop();
        });
        timer->start();
    }

    FakeDialogs dialogs;
    IXShellServices services;
    RecordingOpener opener;
    IXDocument* document = nullptr;
    IXWindowController* controller = nullptr;
    std::shared_ptr<IXDocumentNode> node;
    QString rootTitle;
};

}  // namespace

TEST(ExportTypesTest, TheViewsOfferTheBuiltTypesAndTheStoredTypeIsClampedThenMovedUp)
{
    using T = IXExportTypes;
    // Pages and Keynote are never offered; each type only where its exporter is built.
    const struct {
        int view;
        QList<int> offered;
    } views[] = {{0, {T::Word, T::PowerPoint}}, {1, {T::Word, T::PowerPoint}}, {2, {T::Word, T::PowerPoint}},
                 {3, {T::Word, T::PowerPoint}}, {4, {}}, {9, {T::Word, T::PowerPoint}}};
    for (const auto& view : views) EXPECT_EQ(T::offeredTypes(view.view), view.offered) << view.view;
    const struct {
        QVariant lastView;
        int view;
        int initial;
    } stored[] = {{QVariant(), 0, T::Word}, {9, 0, T::Word}, {-3, 0, T::Word},
                  {1, 0, T::PowerPoint}, {2, 0, T::Word}, {1, 3, T::PowerPoint}, {0, 4, -1}};
    for (const auto& row : stored)
        EXPECT_EQ(T::initialType(row.lastView, row.view), row.initial) << row.lastView.toString().toStdString();
}

TEST_F(ExportPanelTest, CommandEOpensTheSheetAndWordIsWrittenStoredAndOpenedOnYes)
{
    QAction* item = fileItem(QStringLiteral("Export..."));
    ASSERT_TRUE(item);
    EXPECT_TRUE(IXActionBridge::validate(item));
    options(QStringLiteral("export")).insert(QStringLiteral("lastView"), -3);
    // A stored numbering index past the pop-up reads as its last entry.
    QVariantMap word = IXWordExportOptions::wordExportOptions();
    word.insert(IXWordExportOptions::NumberingUntil, 42);
    options(QStringLiteral("export.word")) = word;

    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->selectedType(), IXExportTypes::Word);
    EXPECT_EQ(panel->currentPane(), panel->wordPane());
    EXPECT_EQ(panel->rootChooser()->currentText(), rootTitle);
    EXPECT_EQ(panel->wordPane()->numberingPopUp()->currentIndex(), panel->wordPane()->numberingPopUp()->count() - 1);
    writeRenders(panel, QStringLiteral("exportpanel-word"));
    // A second opening while the first runs is refused.
    item->trigger();
    EXPECT_EQ(sheet(), panel);

    panel->wordPane()->checkBox(IXWordExportOptions::ExportTextNotes)->setChecked(false);
    const QString target = filePath(QStringLiteral("out.docx"));
    dialogs.savePanelAnswers.push_back(target);
    dialogs.alertAnswers.push_back(0);  // Yes
    panel->nextButton()->click();
    spin(10);

    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels[0].fileName, rootTitle + QStringLiteral(".docx"));
    EXPECT_EQ(dialogs.savePanels[0].requiredExtension, QStringLiteral("docx"));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("Word Export has completed successfully"));
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("Do you want to open the exported project?"));
    EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList {QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_TRUE(zipIsSound(target));
    EXPECT_EQ(opener.opened, QList<QUrl> {QUrl::fromLocalFile(target)});
    EXPECT_EQ(options(QStringLiteral("export")).value(QStringLiteral("lastView")).toInt(), IXExportTypes::Word);
    EXPECT_EQ(options(QStringLiteral("export")).value(QStringLiteral("selectedRootBranch")).toString(),
              node->rootBranches().front()->uniqueId());
    const QVariantMap stored = options(QStringLiteral("export.word"));
    EXPECT_EQ(stored.size(), IXWordExportOptions::wordExportOptions().size());
    EXPECT_FALSE(stored.value(IXWordExportOptions::ExportTextNotes).toBool());
    EXPECT_EQ(stored.value(IXWordExportOptions::NumberingUntil).toInt(), 9);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(IXExportPanelController::forController(*controller).isExporting());

    // No opens nothing.
    panel = pressCommandE();
    dialogs.savePanelAnswers.push_back(target);
    dialogs.alertAnswers.push_back(1);
    panel->nextButton()->click();
    spin(10);
    EXPECT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(ExportPanelTest, PowerPointIsWrittenAndCancelStoresTheTypeButRunsNothing)
{
    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    panel->typeButton(IXExportTypes::PowerPoint)->click();
    EXPECT_EQ(panel->currentPane(), panel->powerPointPane());
    writeRenders(panel, QStringLiteral("exportpanel-powerpoint"));
    // Keys no exporter reads get no control.
    EXPECT_FALSE(panel->powerPointPane()->checkBox(IXPowerPointExportOptions::ExportComments));
    EXPECT_FALSE(panel->powerPointPane()->checkBox(IXPowerPointExportOptions::ExportBranchConnectionsAsHyperlink));
    panel->powerPointPane()->templateGrid()->selectItemAtIndex(1);
    panel->cancelButton()->click();
    spin(10);
    EXPECT_TRUE(dialogs.savePanels.isEmpty());
    EXPECT_EQ(options(QStringLiteral("export")).value(QStringLiteral("lastView")).toInt(), IXExportTypes::PowerPoint);

    panel = pressCommandE();
    EXPECT_EQ(panel->selectedType(), IXExportTypes::PowerPoint);
    panel->powerPointPane()->templateGrid()->selectItemAtIndex(2);
    const QString target = filePath(QStringLiteral("deck.pptx"));
    dialogs.savePanelAnswers.push_back(target);
    dialogs.alertAnswers.push_back(1);
    panel->nextButton()->click();
    spin(10);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("PowerPoint Export has completed successfully"));
    EXPECT_TRUE(zipIsSound(target));
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(options(QStringLiteral("export.powerpoint")).value(IXPowerPointExportOptions::TemplateFile).toString(),
              QStringLiteral("Template 2_ppt.pptx"));
}

TEST_F(ExportPanelTest, CustomTemplatesAreCheckedBeforeTheSheetCloses)
{
    const struct {
        int type;
        QString path;
        QString title;
        QString message;
    } cases[] = {
        {IXExportTypes::Word, QString(), QStringLiteral("Word Export"), QStringLiteral("Word template file was not specified")},
        {IXExportTypes::Word, QStringLiteral("/nowhere/x.dotx"), QStringLiteral("Word Export"),
         QStringLiteral("Failed to open Word template file /nowhere/x.dotx")},
        {IXExportTypes::PowerPoint, QString(), QStringLiteral("PowerPoint Export"),
         QStringLiteral("PowerPoint template file was not specified")},
        {IXExportTypes::PowerPoint, QStringLiteral("/nowhere/y.potx"), QStringLiteral("PowerPoint Export"),
         QStringLiteral("Failed to open PowerPoint template file /nowhere/y.potx")},
    };
    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    for (const auto& row : cases) {
        panel->typeButton(row.type)->click();
        IXCustomTemplateRow* custom = row.type == IXExportTypes::Word ? panel->wordPane()->customTemplate()
                                                                     : panel->powerPointPane()->customTemplate();
        custom->useButton()->setChecked(true);
        EXPECT_TRUE(custom->field()->isEnabled());
        custom->field()->setText(row.path);
        dialogs.alertAnswers.push_back(0);
        panel->nextButton()->click();
        ASSERT_FALSE(dialogs.alerts.isEmpty());
        EXPECT_EQ(dialogs.alerts.last().title, row.title);
        EXPECT_EQ(dialogs.alerts.last().message, row.message);
        EXPECT_EQ(dialogs.alerts.last().buttons, QStringList {QStringLiteral("Close")});
        EXPECT_TRUE(panel->isVisible());
        custom->useButton()->setChecked(false);
        EXPECT_FALSE(custom->field()->isEnabled());
    }
    EXPECT_TRUE(dialogs.savePanels.isEmpty());
    panel->cancelButton()->click();
}

TEST_F(ExportPanelTest, CancelAndAFailingWriteEachGiveOneAlertAndLeaveTheOldFile)
{
    options(QStringLiteral("export")).insert(QStringLiteral("lastView"), IXExportTypes::PowerPoint);
    const QString target = filePath(QStringLiteral("deck.pptx"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    dialogs.savePanelAnswers.push_back(target);
    dialogs.alertAnswers.push_back(0);
    cancelProgressAfter(3);
    panel->nextButton()->click();
    spin(10);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("Could not export to PowerPoint"));
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("Cancelled by user"));
    EXPECT_EQ(readFile(target), QByteArray("old"));
    EXPECT_FALSE(QApplication::activeModalWidget());

    // A file as the target's parent: the system's reason under the panel's message.
    const QString parent = filePath(QStringLiteral("plain"));
    {
        QFile file(parent);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    panel = pressCommandE();
    dialogs.savePanelAnswers.push_back(parent + QStringLiteral("/deck.pptx"));
    dialogs.alertAnswers.push_back(0);
    panel->nextButton()->click();
    spin(10);
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts[1].title, QStringLiteral("PowerPoint Export failed"));
    EXPECT_TRUE(dialogs.alerts[1].message.startsWith(QStringLiteral("Destination file cannot be written.\n\n")))
        << dialogs.alerts[1].message.toStdString();
    EXPECT_GT(dialogs.alerts[1].message.size(), QStringLiteral("Destination file cannot be written.\n\n").size());
}

TEST_F(ExportPanelTest, QuickExportOffersTheTypesAsFileTypesAndRunsTheStoredOptionsOfTheOneChosen)
{
    options(QStringLiteral("export")).insert(QStringLiteral("lastView"), IXExportTypes::Word);
    QVariantMap word = IXWordExportOptions::wordExportOptions();
    word.insert(IXWordExportOptions::ExportTextNotes, false);
    options(QStringLiteral("export.word")) = word;
    QAction* item = fileItem(QStringLiteral("Quick Export..."));
    ASSERT_TRUE(item);
    ASSERT_TRUE(IXActionBridge::validate(item));
    const QString target = filePath(QStringLiteral("quick.pptx"));
    dialogs.savePanelAnswers.push_back(target);
    dialogs.fileTypeAnswers.push_back(1);  // the user switches to PowerPoint
    dialogs.alertAnswers.push_back(1);
    item->trigger();
    spin(10);
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    const IXDialogs::SavePanel& panel = dialogs.savePanels[0];
    EXPECT_EQ(panel.fileName, rootTitle + QStringLiteral(".docx"));
    ASSERT_EQ(panel.fileTypes.size(), 2);
    EXPECT_EQ(panel.fileTypes[1].name, QStringLiteral("PowerPoint"));
    EXPECT_EQ(panel.fileTypes[1].extension, QStringLiteral("pptx"));
    EXPECT_EQ(panel.selectedFileType, 0);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("PowerPoint Export has completed successfully"));
    EXPECT_TRUE(zipIsSound(target));
    // The other type's stored options are left as they were; the type chosen is remembered.
    EXPECT_EQ(options(QStringLiteral("export.word")), word);
    EXPECT_EQ(options(QStringLiteral("export")).value(QStringLiteral("lastView")).toInt(), IXExportTypes::PowerPoint);
    EXPECT_FALSE(IXExportPanelController::forController(*controller).isExporting());

    // Word from the stored set: a Word document, the set unchanged.
    const QString docx = filePath(QStringLiteral("quick.docx"));
    dialogs.savePanelAnswers.push_back(docx);
    dialogs.fileTypeAnswers.push_back(0);
    dialogs.alertAnswers.push_back(1);
    item->trigger();
    spin(10);
    EXPECT_TRUE(zipIsSound(docx));
    EXPECT_EQ(options(QStringLiteral("export.word")), word);
}

#include "IXExportPanelTests.moc"
