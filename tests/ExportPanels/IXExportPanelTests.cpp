// The export panel through the window: File > Export... (Ctrl+E) and Quick Export... with the
// test dialogs answering, the types offered by view, what is stored in the document, the
// files written, the alerts of each failure and the open question.
#include "DocumentModel/IXAdditionalFolders.h"
#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPackageParts.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Application/IXShellServices.h"
#include "DocumentWindow/Commands/IXExportCommand.h"
#include "DocumentWindow/IXWindowShellTestSupport.h"
#include "DocumentWindow/IXWindowTestHelpers.h"
#include "DocumentWindow/IXX11TestSupport.h"
#include "DocumentWindow/Templates/IXGridImageView.h"
#include "ExportPanels/IXCustomTemplateRow.h"
#include "ExportPanels/IXExportPanel.h"
#include "ExportPanels/IXExportPanelController.h"
#include "ExportPanels/IXExportRunner.h"
#include "ExportPanels/IXExportTypes.h"
#include "ExportPanels/IXHTMLExportViewController.h"
#include "ExportPanels/IXPictureExportViewController.h"
#include "ExportPanels/IXPowerPointExportPane.h"
#include "ExportPanels/IXRTFExportViewController.h"
#include "ExportPanels/IXUserTemplatesDialog.h"
#include "ExportPanels/IXWordExportPane.h"
#include "HTMLExport/IXHTMLTemplateFolders.h"
#include "HTMLExport/IXSiteExport.h"
#include "MapLayout/IXExporters.h"
#include "Office/IXOfficeExporters.h"
#include "Office/IXPictureExportOptionSet.h"
#include "Office/IXPowerPointExportOptions.h"
#include "Office/IXRTFExportOptions.h"
#include "Office/IXWordExportOptions.h"
#include "TestSupport/RecordingOpener.h"
#include "TestSupport/TestPatience.h"
#include "TestSupport/WaitUntil.h"
#include "UtilityWidgets/UTProgressPanel.h"
#include "WindowsProject/PackAndGo/IXWindowsProjectExporters.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QOpenGLWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>


#include <functional>
#include <tuple>

namespace {

class ExportPanelTest : public WindowShellTest {
protected:
    void SetUp() override
    {
        WindowShellTest::SetUp();
        IXOfficeExporters::install();
        IXExportPanelController::install();
        // The HTML pane writes its previews among the user's caches.
        ASSERT_TRUE(m_caches.isValid());
        qputenv("XDG_CACHE_HOME", m_caches.path().toUtf8());
        IXApplicationServices::install(&services);
        document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("tree.ixd")));
        ASSERT_TRUE(document);
        controller = controllerOf(document);
        node = controller->documentNode();
        rootTitle = node->rootBranches().front()->title();
    }
    void TearDown() override
    {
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
        waitUntil([this] { return sheet() && sheet()->isVisible(); });
        settle();
        return sheet();
    }

    static bool zipIsSound(const QString& path)
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("-q"), path});
        return unzip.waitForFinished(TestPatience::Milliseconds) && unzip.exitStatus() == QProcess::NormalExit
            && unzip.exitCode() == 0;
    }

    // Presses Cancel in the progress panel once it has been asked to repaint the given number
    // of times (each step boundary lets events run once at least), and takes its pictures.
    // The progress shown when Cancel was pressed (0-1000) is filled in then.
    std::shared_ptr<int> cancelProgressAfter(int turns)
    {
        auto* timer = new QTimer(controller);
        timer->setInterval(0);
        auto count = std::make_shared<int>(0);
        auto shown = std::make_shared<int>(-1);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, count, shown, turns] {
            auto* panel = qobject_cast<UTProgressPanel*>(QApplication::activeModalWidget());
            if (!panel) return;
            if (++*count == 1) writeRenders(panel, QStringLiteral("exportpanel-progress"));
            // Once the exporter has reported some progress of its own.
            if (*count < turns || panel->progressIndicator()->value() <= 0) return;
            *shown = panel->progressIndicator()->value();
            panel->cancelButton()->click();
            timer->deleteLater();
            timer->stop();
        });
        timer->start();
        return shown;
    }

    // Opens a map of 10,000 branches and makes its window the test's.
    void openLargeMap();
    // A file holding "old" at the path.
    static void writeOld(const QString& path)
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }

    QTemporaryDir m_caches;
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
    IXOfficeExporters::install();
    IXExportPanelController::install();
    IXExportCommand::installPanel({}, {});
    using T = IXExportTypes;
    // Pages and Keynote are never offered; each type only where its exporter is built.
    const struct {
        int view;
        QList<int> offered;
    } views[] = {{0, {T::Word, T::PowerPoint, T::RTF, T::Picture, T::HTML}},
                 {1, {T::Word, T::PowerPoint, T::RTF, T::Picture, T::HTML}},
                 {2, {T::Word, T::PowerPoint, T::RTF, T::Picture, T::HTML}},
                 {3, {T::Word, T::PowerPoint, T::RTF, T::HTML}},
                 {4, {T::Picture, T::HTML}},
                 {9, {T::Word, T::PowerPoint, T::RTF, T::Picture, T::HTML}}};
    for (const auto& view : views) EXPECT_EQ(T::offeredTypes(view.view), view.offered) << view.view;
    const struct {
        QVariant lastView;
        int view;
        int initial;
    } stored[] = {{QVariant(), 0, T::Word}, {9, 0, T::HTML},      {9, 3, T::HTML},       {9, 4, T::HTML},
                  {-3, 0, T::Word},         {1, 0, T::PowerPoint}, {2, 0, T::RTF},        {5, 3, T::HTML},
                  {1, 3, T::PowerPoint},    {0, 4, T::Picture},    {3, 4, T::Picture},    {6, 4, T::HTML},
                  {QStringLiteral("x"), 4, T::Picture}};
    for (const auto& row : stored)
        EXPECT_EQ(T::initialType(row.lastView, row.view), row.initial) << row.lastView.toString().toStdString();
    // Extensions from the option sets; values outside the tables read as RTFD and JPEG.
    using R = IXRTFExportOptions;
    using P = IXPictureExportOptionSet;
    const struct {
        int type;
        QVariantMap options;
        QString extension;
    } extensions[] = {
        {T::RTF, {}, QStringLiteral("rtfd")},
        {T::RTF, {{R::OutputFormat.name, 1}}, QStringLiteral("rtf")},
        {T::RTF, {{R::OutputFormat.name, 5}}, QStringLiteral("rtfd")},
        {T::Picture, {{P::PictureFormat.name, 0}}, QStringLiteral("tiff")},
        {T::Picture, {{P::PictureFormat.name, 3}}, QStringLiteral("pdf")},
        {T::Picture, {{P::PictureFormat.name, 7}}, QStringLiteral("jpg")},
        {T::Picture, {{P::PictureFormat.name, -1}}, QStringLiteral("jpg")},
        {T::Word, {{P::PictureFormat.name, 2}}, QStringLiteral("docx")},
        {T::HTML, {{P::PictureFormat.name, 2}}, QStringLiteral("html")},
    };
    for (const auto& row : extensions) EXPECT_EQ(T::extension(row.type, row.options), row.extension) << row.type;
}

TEST(ExportersTest, EveryFormatIsInstalledOnceWithItsTagExtensionsAndOptionSetAndThePanelOffersWhatIsInstalled)
{
    IXOfficeExporters::install();
    IXWindowsProjectExporters::install();
    IXExportPanelController::install();
    IXExportCommand::installPanel({}, {});
    QVariantMap powerPoint = IXPowerPointExportOptions::shippedDefaults();
    powerPoint.insert(IXPowerPointExportOptions::powerPointExportOptions());
    const struct {
        QString name;
        int tag;
        QStringList extensions;
        bool folder;
        QString optionSet;
        QVariantMap defaults;
    } formats[] = {
        {QStringLiteral("Word"),
         IXExportTypes::Word,
         {"docx"},
         false,
         "export.word",
         IXWordExportOptions::wordExportOptions()},
        {QStringLiteral("PowerPoint"), IXExportTypes::PowerPoint, {"pptx"}, false, "export.powerpoint", powerPoint},
        {QStringLiteral("RTF"),
         IXExportTypes::RTF,
         {"rtfd", "rtf"},
         false,
         "export.rtf",
         IXRTFExportOptions::defaultOptions()},
        {QStringLiteral("Picture"),
         IXExportTypes::Picture,
         {"tiff", "jpg", "png", "pdf"},
         false,
         "export.picture",
         IXPictureExportOptionSet::pictureExportOptions()},
        {QStringLiteral("HTML"), IXExportTypes::HTML, {"html"}, true, IXSiteExport::OptionSet, {}},
        {IXExporters::PackAndGoName, IXExporter::NoPanelType, {"zip"}, false, QString(), {}},
        {IXExporters::WindowsProjectName, IXExporter::NoPanelType, {"ixp"}, false, QString(), {}},
    };
    QStringList names;
    for (const IXExporter* exporter : IXExporters::all()) names += exporter->name;
    QStringList expected;
    for (const auto& format : formats) expected += format.name;
    EXPECT_EQ(names, expected);
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name.toStdString());
        const IXExporter* exporter = IXExporters::named(format.name);
        ASSERT_TRUE(exporter);
        EXPECT_EQ(exporter->panelType, format.tag);
        if (format.tag != IXExporter::NoPanelType) EXPECT_EQ(IXExporters::forPanelType(format.tag), exporter);
        EXPECT_EQ(exporter->extensions, format.extensions);
        EXPECT_EQ(exporter->writesFolder, format.folder);
        EXPECT_EQ(exporter->optionSet.name, format.optionSet);
        EXPECT_EQ(exporter->optionSet.defaults ? exporter->optionSet.defaults() : QVariantMap(), format.defaults);
        EXPECT_TRUE(exporter->write);
        // A file export is found by any of its extensions, in any case.
        if (!format.folder) EXPECT_EQ(IXExporters::forExtension(format.extensions.last().toUpper()), exporter);
    }
    EXPECT_EQ(IXExporters::forExtension(QStringLiteral("html")), nullptr);
    EXPECT_EQ(IXExporters::lastPanelType(), IXExportTypes::HTML);

    // The panel offers and opens on what is installed: without RTF the stored RTF moves up,
    // without HTML nothing is above the picture and the stored bound comes down with it.
    using T = IXExportTypes;
    const IXExporter rtf = *IXExporters::named(QStringLiteral("RTF"));
    const IXExporter html = *IXExporters::named(QStringLiteral("HTML"));
    const struct {
        QStringList removed;
        int view;
        QList<int> offered;
        QVariant lastView;
        int initial;
    } cases[] = {
        {{}, 0, {T::Word, T::PowerPoint, T::RTF, T::Picture, T::HTML}, T::RTF, T::RTF},
        {{"RTF"}, 0, {T::Word, T::PowerPoint, T::Picture, T::HTML}, T::RTF, T::Picture},
        {{"RTF"}, 3, {T::Word, T::PowerPoint, T::HTML}, T::RTF, T::HTML},
        {{"HTML"}, 4, {T::Picture}, 9, T::Picture},
        {{"HTML"}, 3, {T::Word, T::PowerPoint, T::RTF}, 9, T::Word},
        {{"HTML", "RTF"}, 0, {T::Word, T::PowerPoint, T::Picture}, 6, T::Picture},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.removed.join(QLatin1Char(',')).toStdString() + " view " + std::to_string(row.view));
        for (const QString& name : row.removed) IXExporters::remove(name);
        EXPECT_EQ(T::offeredTypes(row.view), row.offered);
        EXPECT_EQ(T::initialType(row.lastView, row.view), row.initial);
        IXExporters::install(rtf);
        IXExporters::install(html);
    }
    // None installed: nothing to open on.
    for (const IXExporter* exporter : IXExporters::all()) {
        const QString name = exporter->name;
        IXExporters::remove(name);
    }
    EXPECT_EQ(T::initialType(0, 0), -1);
    EXPECT_FALSE(T::isBuilt(T::Word));
    IXOfficeExporters::install();
    IXExportPanelController::install();
    IXExportCommand::installPanel({}, {});
}

// A map whose root branches are all gone has nothing to export: Export... and Quick Export...
// are off, Ctrl+E opens nothing, and with a branch back both are on again.
TEST_F(ExportPanelTest, TheExportCommandsAreOffWhileTheMapHasNoRootBranch)
{
    QAction* exportItem = fileItem(QStringLiteral("Export..."));
    QAction* quickItem = fileItem(QStringLiteral("Quick Export..."));
    ASSERT_TRUE(exportItem && quickItem);
    EXPECT_TRUE(IXActionBridge::validate(exportItem));
    EXPECT_TRUE(IXActionBridge::validate(quickItem));
    const auto roots = node->rootBranches();  // a copy: the removals change the list
    for (const auto& root : roots) node->removeRootBranch(root);
    ASSERT_TRUE(node->rootBranches().isEmpty());
    EXPECT_FALSE(IXActionBridge::validate(exportItem));
    EXPECT_FALSE(IXActionBridge::validate(quickItem));
    QWidget* window = controller->documentWindow();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(sheet() && sheet()->isVisible());
    EXPECT_TRUE(dialogs.savePanels.isEmpty());

    node->addRootBranch(roots.front());
    EXPECT_TRUE(IXActionBridge::validate(exportItem));
    EXPECT_TRUE(IXActionBridge::validate(quickItem));
}

TEST_F(ExportPanelTest, CommandEOpensTheSheetAndWordIsWrittenStoredAndOpenedOnYes)
{
    QAction* item = fileItem(QStringLiteral("Export..."));
    ASSERT_TRUE(item);
    EXPECT_TRUE(IXActionBridge::validate(item));
    options(QStringLiteral("export")).insert(QStringLiteral("lastView"), -3);
    // A stored numbering index past the pop-up reads as its last entry.
    QVariantMap word = IXWordExportOptions::wordExportOptions();
    word.insert(IXWordExportOptions::NumberingUntil.name, 42);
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
    settle();

    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels[0].fileName, rootTitle + QStringLiteral(".docx"));
    EXPECT_EQ(dialogs.savePanels[0].requiredExtension, QStringLiteral("docx"));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("Word Export has completed successfully"));
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("Do you want to open the exported project?"));
    EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList {QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_TRUE(zipIsSound(target));
    EXPECT_EQ(opener.opened(), QList<QUrl> {QUrl::fromLocalFile(target)});
    EXPECT_EQ(options(QStringLiteral("export")).value(QStringLiteral("lastView")).toInt(), IXExportTypes::Word);
    EXPECT_EQ(options(QStringLiteral("export")).value(QStringLiteral("selectedRootBranch")).toString(),
              node->rootBranches().front()->uniqueId());
    const QVariantMap stored = options(QStringLiteral("export.word"));
    EXPECT_EQ(stored.size(), IXWordExportOptions::wordExportOptions().size());
    EXPECT_FALSE(stored.value(IXWordExportOptions::ExportTextNotes.name).toBool());
    EXPECT_EQ(stored.value(IXWordExportOptions::NumberingUntil.name).toInt(), 9);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(IXExportPanelController::forController(*controller).isExporting());

    // No opens nothing.
    panel = pressCommandE();
    dialogs.savePanelAnswers.push_back(target);
    dialogs.alertAnswers.push_back(1);
    panel->nextButton()->click();
    settle();
    EXPECT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(opener.opened().size(), 1);

    // Yes with no program for the file: its folder is shown instead, and with none for that
    // either the user is told, once the desktop's opener has said so.
    opener.clear();
    opener.setStatus(3);
    panel = pressCommandE();
    dialogs.savePanelAnswers.push_back(target);
    dialogs.alertAnswers = {0, 0};
    panel->nextButton()->click();
    settle();
    ASSERT_TRUE(waitUntil([this] { return dialogs.alerts.size() == 4; }));
    EXPECT_EQ(opener.opened(), (QList<QUrl> {QUrl::fromLocalFile(target), QUrl::fromLocalFile(QFileInfo(target).absolutePath())}));
    EXPECT_EQ(dialogs.alerts[3].title, QStringLiteral("No Application Found"));
    EXPECT_EQ(dialogs.alerts[3].message, QStringLiteral("No program is set up to open \u201c%1\u201d.").arg(target));
}

// Once each pane has been shown (the widest makes the sheet as wide as it needs), the sheet
// keeps its width, whichever pane it shows and whichever it showed when it was closed, so its
// type buttons stay where they were.
TEST_F(ExportPanelTest, TheSheetKeepsOneWidthAndItsTypeButtonsStayInPlace)
{
    const QList<int> types = IXExportTypes::offeredTypes(controller->documentLayout());
    ASSERT_GE(types.size(), 5);
    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    // The sheet's width and where each type button stands in it.
    const auto place = [&types](IXExportPanel* sheet) {
        QCoreApplication::processEvents();
        QList<int> lefts {sheet->width()};
        for (int type : types) lefts += sheet->typeButton(type)->mapTo(sheet, QPoint()).x();
        return lefts;
    };
    for (int type : types) panel->typeButton(type)->click();
    const QList<int> first = place(panel);
    for (int type : types) {
        SCOPED_TRACE(IXExportTypes::title(type).toStdString());
        panel->typeButton(type)->click();
        ASSERT_EQ(panel->selectedType(), type);
        EXPECT_EQ(place(panel), first) << "shown";
        panel->cancelButton()->click();
        ASSERT_FALSE(panel->isVisible());
        panel = pressCommandE();
        ASSERT_EQ(panel->selectedType(), type);
        EXPECT_EQ(place(panel), first) << "opened again";
    }
}

// Alt and a type's letter, then Return at once, as keys queued on a busy machine arrive: the
// run is of the type chosen, not of the one chosen before.
TEST_F(ExportPanelTest, AltLetterThenReturnRunsTheTypeChosenAtOnce)
{
    const std::tuple<Qt::Key, int, QString> cases[] = {
        {Qt::Key_P, IXExportTypes::PowerPoint, QStringLiteral("pptx")},
        {Qt::Key_R, IXExportTypes::RTF, QStringLiteral("rtf")},
        {Qt::Key_W, IXExportTypes::Word, QStringLiteral("docx")},
    };
    for (const auto& [letter, type, extension] : cases) {
        IXExportPanel* panel = pressCommandE();
        ASSERT_TRUE(panel);
        QApplication::setActiveWindow(panel);
        dialogs.savePanelAnswers.push_back(std::nullopt);
        const qsizetype asked = dialogs.savePanels.size();
        QTest::keyClick(panel, letter, Qt::AltModifier);
        QTest::keyClick(panel, Qt::Key_Return);
        ASSERT_EQ(dialogs.savePanels.size(), asked + 1) << extension.toStdString();
        EXPECT_EQ(dialogs.savePanels.last().requiredExtension, extension);
        EXPECT_EQ(options(QStringLiteral("export")).value(QStringLiteral("lastView")).toInt(), type);
        settle();
    }
}

namespace {

// On the X display (CTest's "X11.ExportSheet"); offscreen these tests skip themselves.
class X11ExportSheet : public ExportPanelTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        ExportPanelTest::SetUp();
    }
    // Gives the widget's window the X keyboard, as a click into it would.
    static void giveKeyboard(QWidget* widget)
    {
        IXX11::xdotool({QStringLiteral("windowfocus"), QString::number(widget->window()->winId())});
    }
};

}  // namespace

// A child that needs an OpenGL surface (the web engine's view can be one) makes Qt replace the
// shown sheet's native window. The new one is as modal as the sheet: a shortcut typed to the
// document window beneath does nothing, and the sheet's own Alt+letter keys choose a type.
TEST_F(X11ExportSheet, StaysModalWhenItsNativeWindowIsReplacedWhileShown)
{
    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    QApplication::setActiveWindow(panel);
    QTest::keyClick(panel, Qt::Key_H, Qt::AltModifier);
    ASSERT_EQ(panel->selectedType(), IXExportTypes::HTML);
    const WId before = panel->winId();
    auto* surface = new QOpenGLWidget(panel->currentPane());
    surface->show();
    IXX11::deliver();
    // Else the case is not the one meant.
    ASSERT_NE(panel->winId(), before);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->windowHandle());
    EXPECT_EQ(panel->windowHandle()->modality(), Qt::WindowModal);
    EXPECT_EQ(QGuiApplication::modalWindow(), panel->windowHandle());
    EXPECT_EQ(QApplication::activeModalWidget(), panel);

    // A shortcut of the document window's own, as its menu items have.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), controller->documentWindow());
    QSignalSpy activated(shortcut, &QShortcut::activated);
    giveKeyboard(controller->documentWindow());
    IXX11::key(QStringLiteral("ctrl+shift+F12"));
    EXPECT_EQ(activated.size(), 0);

    giveKeyboard(panel);
    IXX11::key(QStringLiteral("alt+p"));
    EXPECT_EQ(panel->selectedType(), IXExportTypes::PowerPoint);
    IXX11::key(QStringLiteral("Escape"));
    EXPECT_TRUE(IXX11::waitFor([panel] { return !panel->isVisible(); }));
    EXPECT_FALSE(QApplication::activeModalWidget());
}

// HTML, Customize, Save as Template...: the window that opens has the X keyboard and its name
// field the keys, so a name typed at once and Return save the template under that name.
TEST_F(X11ExportSheet, ANameTypedAsTheSaveAsTemplateWindowOpensNamesTheTemplate)
{
    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    giveKeyboard(panel);
    IXX11::key(QStringLiteral("alt+h"));
    ASSERT_EQ(panel->selectedType(), IXExportTypes::HTML);
    IXHTMLExportViewController* pane = IXExportPanelController::forController(*controller).htmlPane();
    ASSERT_TRUE(pane && pane->selectTemplateWithName(QStringLiteral("Meadow")));
    IXX11::click(pane->saveTemplateButton());
    IXUserTemplatesDialog* window = nullptr;
    ASSERT_TRUE(IXX11::waitFor([&] {
        window = pane->userTemplatesDialog();
        return window && window->isVisible();
    }));
    // Handed the keyboard as a window manager hands it to a window that opens.
    giveKeyboard(window);
    ASSERT_TRUE(IXX11::waitFor([window] { return window->isActiveWindow(); }));
    IXX11::xdotool({QStringLiteral("type"), QStringLiteral("Mine")});
    IXX11::key(QStringLiteral("Return"));
    ASSERT_TRUE(IXX11::waitFor([pane] { return !pane->userTemplatesDialog(); }));
    const QString templates = IXHTMLTemplateFolders().templatesFolder();
    EXPECT_TRUE(QFileInfo(templates + QStringLiteral("/Mine.tdf")).isFile());
    EXPECT_FALSE(QFileInfo::exists(templates + QStringLiteral("/unnamed.tdf")));
    ASSERT_TRUE(pane->currentTemplate());
    EXPECT_EQ(pane->currentTemplate()->templateName, QStringLiteral("Mine"));
    giveKeyboard(panel);
    IXX11::key(QStringLiteral("Escape"));
    EXPECT_TRUE(IXX11::waitFor([panel] { return !panel->isVisible(); }));
}

namespace {

// The sheet's pop-up lists on the X display, in both builds (CTest's "X11.ExportSheetLists").
class X11ExportSheetLists : public X11ExportSheet { };

}  // namespace

// A pop-up's list open in the sheet takes Escape: the list closes and the sheet stays, with the
// pop-up's value as it was; the next Escape cancels the sheet. The root branch pop-up is opened
// from the keyboard once it has the keys, the panes' pop-ups by a click.
TEST_F(X11ExportSheetLists, EscapeWithAListOpenClosesTheListAloneAndTheNextCancelsTheSheet)
{
    // A second root branch, so the root branch pop-up has a list.
    auto second = std::make_shared<IXBranchNode>();
    second->setTitle(QStringLiteral("Second root"));
    node->addRootBranch(second);
    const auto html = [this] { return IXExportPanelController::forController(*controller).htmlPane(); };
    struct Case {
        const char* name;
        const char* typeKey;  // chooses the pane; none: the pane the sheet opens on
        std::function<QComboBox*(IXExportPanel*)> popUp;
        const char* openingKey;  // opens the list once the pop-up has the keys; none: a click
    };
    const Case cases[] = {
        {"root branch", nullptr, [](IXExportPanel* panel) { return panel->rootChooser(); }, "alt+Down"},
        {"Word numbering", "alt+w", [](IXExportPanel* panel) { return panel->wordPane()->numberingPopUp(); }, nullptr},
        {"HTML options", "alt+h",
         [&html](IXExportPanel*) {
             html()->showTab(QStringLiteral("preview"));
             return html()->optionGroupsPopUp();
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IXExportPanel* panel = pressCommandE();
        ASSERT_TRUE(panel);
        giveKeyboard(panel);
        ASSERT_TRUE(IXX11::waitFor([panel] { return panel->isActiveWindow(); }));
        if (c.typeKey) IXX11::key(QString::fromLatin1(c.typeKey));
        QComboBox* box = c.popUp(panel);
        ASSERT_TRUE(box && box->count() >= 2);
        ASSERT_TRUE(IXX11::waitFor([box] { return box->isVisible(); }));
        const int chosen = box->currentIndex();
        if (c.openingKey) {
            box->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(IXX11::waitFor([box] { return box->hasFocus(); }));
            IXX11::key(QString::fromLatin1(c.openingKey));
        } else {
            IXX11::click(box);
        }
        QWidget* list = box->view()->window();
        ASSERT_TRUE(IXX11::waitFor([list] { return list->isVisible() && QApplication::activePopupWidget() == list; }))
            << "the list did not open";
        QSignalSpy rejected(panel, &QDialog::rejected);

        IXX11::key(QStringLiteral("Escape"));
        ASSERT_TRUE(IXX11::waitFor([list] { return !list->isVisible(); })) << "the list did not close";
        IXX11::deliver();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(rejected.size(), 0);
        EXPECT_EQ(box->currentIndex(), chosen);

        IXX11::key(QStringLiteral("Escape"));
        EXPECT_TRUE(IXX11::waitFor([panel] { return !panel->isVisible(); }));
        EXPECT_EQ(rejected.size(), 1);
        if (panel->isVisible()) panel->reject();
    }
}

TEST_F(ExportPanelTest, PowerPointIsWrittenAndCancelStoresTheTypeButRunsNothing)
{
    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    // Alt and the title's first free letter choose a type: P for PowerPoint, I for Picture.
    EXPECT_EQ(panel->typeButton(IXExportTypes::Picture)->text(), QStringLiteral("P&icture"));
    QApplication::setActiveWindow(panel);
    QTest::keyClick(panel, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(panel->selectedType(), IXExportTypes::PowerPoint);
    EXPECT_EQ(panel->currentPane(), panel->powerPointPane());
    writeRenders(panel, QStringLiteral("exportpanel-powerpoint"));
    // Keys no exporter reads get no control.
    EXPECT_FALSE(panel->powerPointPane()->checkBox(IXPowerPointExportOptions::ExportComments));
    EXPECT_FALSE(panel->powerPointPane()->checkBox(IXPowerPointExportOptions::ExportBranchConnectionsAsHyperlink));
    panel->powerPointPane()->templateGrid()->selectItemAtIndex(1);
    panel->cancelButton()->click();
    settle();
    EXPECT_TRUE(dialogs.savePanels.isEmpty());
    EXPECT_EQ(options(QStringLiteral("export")).value(QStringLiteral("lastView")).toInt(), IXExportTypes::PowerPoint);

    // Stored values the pop-ups have no entry for show as what the exporter makes of them.
    options(QStringLiteral("export.powerpoint")).insert(IXPowerPointExportOptions::ExportBranchPictures.name, 7);
    options(QStringLiteral("export.powerpoint")).insert(IXPowerPointExportOptions::PictureExportMethod.name, 5);
    panel = pressCommandE();
    EXPECT_EQ(panel->selectedType(), IXExportTypes::PowerPoint);
    IXPowerPointExportPane* pane = panel->powerPointPane();
    EXPECT_EQ(pane->branchPicturesPopUp()->currentData().toInt(), 0);
    EXPECT_EQ(pane->pictureMethodPopUp()->currentData().toInt(), 1);
    EXPECT_EQ(pane->videoMethodPopUp()->currentData().toInt(), 2);
    pane->branchPicturesPopUp()->setCurrentIndex(pane->branchPicturesPopUp()->findData(1));
    pane->videoMethodPopUp()->setCurrentIndex(pane->videoMethodPopUp()->findData(0));
    panel->powerPointPane()->templateGrid()->selectItemAtIndex(2);
    const QString target = filePath(QStringLiteral("deck.pptx"));
    dialogs.savePanelAnswers.push_back(target);
    dialogs.alertAnswers.push_back(1);
    panel->nextButton()->click();
    settle();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("PowerPoint Export has completed successfully"));
    EXPECT_TRUE(zipIsSound(target));
    EXPECT_TRUE(opener.opened().isEmpty());
    EXPECT_EQ(
        options(QStringLiteral("export.powerpoint")).value(IXPowerPointExportOptions::TemplateFile.name).toString(),
        QStringLiteral("Template 2_ppt.pptx"));
    const QVariantMap stored = options(QStringLiteral("export.powerpoint"));
    EXPECT_EQ(stored.value(IXPowerPointExportOptions::ExportBranchPictures.name).toInt(), 1);
    EXPECT_EQ(stored.value(IXPowerPointExportOptions::PictureExportMethod.name).toInt(), 1);
    EXPECT_EQ(stored.value(IXPowerPointExportOptions::VideoExportMethod.name).toInt(), 0);
}

TEST_F(ExportPanelTest, AnExportCancelledAnywhereLeavesTheMapUnchangedAndAConfirmedOneMarksIt)
{
    settle();
    ASSERT_FALSE(document->isDocumentEdited());
    // Every type's pane shown, those made on first show too; then Cancel.
    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    for (int type : IXExportTypes::offeredTypes(controller->documentLayout())) {
        panel->selectType(type);
        settle();
    }
    panel->cancelButton()->click();
    settle();
    EXPECT_FALSE(document->isDocumentEdited()) << "the sheet cancelled";
    const QString templateBefore
        = options(QStringLiteral("export.powerpoint")).value(IXPowerPointExportOptions::TemplateFile.name).toString();
    ASSERT_NE(templateBefore, QStringLiteral("Template 2_ppt.pptx"));
    // Next, then Cancel in the save panel: nothing chosen is kept.
    for (int type : {IXExportTypes::PowerPoint, IXExportTypes::Word}) {
        panel = pressCommandE();
        panel->selectType(type);
        panel->powerPointPane()->templateGrid()->selectItemAtIndex(2);
        dialogs.savePanelAnswers.push_back(std::nullopt);
        panel->nextButton()->click();
        settle();
        EXPECT_FALSE(document->isDocumentEdited()) << "the save panel cancelled, type " << type;
    }
    EXPECT_EQ(
        options(QStringLiteral("export.powerpoint")).value(IXPowerPointExportOptions::TemplateFile.name).toString(),
        templateBefore);
    dialogs.savePanelAnswers.push_back(std::nullopt);
    fileItem(QStringLiteral("Quick Export..."))->trigger();
    settle();
    EXPECT_EQ(dialogs.savePanels.size(), 3);
    EXPECT_FALSE(document->isDocumentEdited()) << "quick export cancelled";
    EXPECT_TRUE(dialogs.alerts.isEmpty());

    // Confirmed, the export keeps its options and marks the map.
    panel = pressCommandE();
    panel->selectType(IXExportTypes::PowerPoint);
    panel->powerPointPane()->templateGrid()->selectItemAtIndex(2);
    dialogs.savePanelAnswers.push_back(filePath(QStringLiteral("deck.pptx")));
    dialogs.alertAnswers.push_back(1);
    panel->nextButton()->click();
    settle();
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(
        options(QStringLiteral("export.powerpoint")).value(IXPowerPointExportOptions::TemplateFile.name).toString(),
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
    settle();

    // A template that is there but does not open gets the exporter's own alert, the package's
    // reason beneath, and no file.
    QFile source(QStringLiteral(IX_SOURCE_DIR "/tests/Office/data/no-headings.docx"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray cut = source.readAll().left(3000);
    for (const auto& [type, name, kind] : {std::tuple {IXExportTypes::Word, "cut.dotx", "Word"},
                                           std::tuple {IXExportTypes::PowerPoint, "cut.potx", "PowerPoint"}}) {
        const QString path = filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cut);
        file.close();
        panel = pressCommandE();
        panel->typeButton(type)->click();
        IXCustomTemplateRow* custom = type == IXExportTypes::Word ? panel->wordPane()->customTemplate()
                                                                  : panel->powerPointPane()->customTemplate();
        custom->useButton()->setChecked(true);
        custom->field()->setText(path);
        const QString target = filePath(QStringLiteral("out.") + IXExportTypes::extension(type, {}));
        dialogs.savePanelAnswers.push_back(target);
        dialogs.alertAnswers.push_back(0);
        dialogs.alerts.clear();
        panel->nextButton()->click();
        settle();
        ASSERT_EQ(dialogs.alerts.size(), 1) << kind;
        EXPECT_EQ(dialogs.alerts[0].title, QString::fromLatin1(kind) + QStringLiteral(" Export"));
        EXPECT_EQ(dialogs.alerts[0].message,
                  QStringLiteral("Failed to open %1 template file %2\n\nZip entry 'word/settings.xml' has no data "
                                 "descriptor signature, which is not supported.")
                      .arg(QString::fromLatin1(kind), QString::fromLatin1(name)));
        EXPECT_EQ(dialogs.alerts[0].buttons, QStringList {QStringLiteral("Close")});
        EXPECT_FALSE(QFile::exists(target));
    }
}

namespace {

// A package of one root with 100 main branches of 99 sub-branches each (10,000 branches).
QByteArray tenThousandBranches()
{
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Large"));
    for (int m = 0; m < 100; ++m) {
        auto main = std::make_shared<IXBranchNode>();
        main->setTitle(QStringLiteral("Main %1").arg(m));
        for (int s = 0; s < 99; ++s) {
            auto sub = std::make_shared<IXBranchNode>();
            sub->setTitle(QStringLiteral("Branch %1.%2").arg(m).arg(s));
            main->insertBranch(sub, s);
        }
        root->insertBranch(main, m);
    }
    document->addRootBranch(root);
    return document->zipData().value_or(QByteArray());
}

void ExportPanelTest::openLargeMap()
{
    const QString large = filePath(QStringLiteral("large.ixd"));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tenThousandBranches());
    file.close();
    IXDocument* largeDocument = open(large);
    ASSERT_TRUE(largeDocument);
    controller = controllerOf(largeDocument);
    node = controller->documentNode();
}

}  // namespace

TEST_F(ExportPanelTest, CancelAndAFailingWriteEachGiveOneAlertAndLeaveTheOldFile)
{
    // Cancel during the export of a large map, well after the exporter's first step.
    IXWindowController* small = controller;
    ASSERT_NO_FATAL_FAILURE(openLargeMap());
    options(QStringLiteral("export")).insert(QStringLiteral("lastView"), IXExportTypes::PowerPoint);
    const QString target = filePath(QStringLiteral("deck.pptx"));
    ASSERT_NO_FATAL_FAILURE(writeOld(target));
    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    dialogs.savePanelAnswers.push_back(target);
    dialogs.alertAnswers.push_back(0);
    const std::shared_ptr<int> progressAtCancel = cancelProgressAfter(20);
    panel->nextButton()->click();
    settle();
    // The export was under way and not over when Cancel was pressed.
    EXPECT_GT(*progressAtCancel, 0);
    EXPECT_LT(*progressAtCancel, 1000);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("Could not export to PowerPoint"));
    EXPECT_EQ(dialogs.alerts[0].message, QStringLiteral("Cancelled by user"));
    EXPECT_EQ(readFile(target), QByteArray("old"));
    EXPECT_FALSE(QApplication::activeModalWidget());

    controller = small;
    node = controller->documentNode();
    options(QStringLiteral("export")).insert(QStringLiteral("lastView"), IXExportTypes::PowerPoint);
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
    settle();
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts[1].title, QStringLiteral("PowerPoint Export failed"));
    EXPECT_TRUE(dialogs.alerts[1].message.startsWith(QStringLiteral("Destination file cannot be written.\n\n")))
        << dialogs.alerts[1].message.toStdString();
    EXPECT_GT(dialogs.alerts[1].message.size(), QStringLiteral("Destination file cannot be written.\n\n").size());
}

TEST_F(ExportPanelTest, CancelWhileTheMapPictureIsDrawnGivesOneAlertAndLeavesTheOldFile)
{
    ASSERT_NO_FATAL_FAILURE(openLargeMap());
    // A bitmap (encoded on a worker) and a PDF page (drawn into the writer).
    for (const int format : {IXPictureExportOptions::PNG, IXPictureExportOptions::PDF}) {
        SCOPED_TRACE(format);
        QVariantMap picture = IXPictureExportOptionSet::pictureExportOptions();
        picture.insert(IXPictureExportOptionSet::PictureFormat.name, format);
        options(QStringLiteral("export.picture")) = picture;
        options(QStringLiteral("export")).insert(QStringLiteral("lastView"), IXExportTypes::Picture);
        const QString target = filePath(QStringLiteral("large.") + IXExportTypes::extension(IXExportTypes::Picture, picture));
        ASSERT_NO_FATAL_FAILURE(writeOld(target));
        IXExportPanel* panel = pressCommandE();
        ASSERT_TRUE(panel);
        dialogs.savePanelAnswers.push_back(target);
        dialogs.alertAnswers.push_back(0);
        const qsizetype alerts = dialogs.alerts.size();
        // The picture reports half way from its first cell on: Cancel is pressed there.
        const std::shared_ptr<int> progressAtCancel = cancelProgressAfter(1);
        panel->nextButton()->click();
        settle();
        EXPECT_EQ(*progressAtCancel, 500);
        ASSERT_EQ(dialogs.alerts.size(), alerts + 1);
        EXPECT_EQ(dialogs.alerts.last().title, QStringLiteral("Could not export to ") + IXExportTypes::title(IXExportTypes::Picture));
        EXPECT_EQ(dialogs.alerts.last().message, QStringLiteral("Cancelled by user"));
        EXPECT_EQ(readFile(target), QByteArray("old"));
        EXPECT_FALSE(QApplication::activeModalWidget());
    }
}

TEST_F(ExportPanelTest, QuickExportOffersTheTypesAsFileTypesAndRunsTheStoredOptionsOfTheOneChosen)
{
    options(QStringLiteral("export")).insert(QStringLiteral("lastView"), IXExportTypes::Word);
    QVariantMap word = IXWordExportOptions::wordExportOptions();
    word.insert(IXWordExportOptions::ExportTextNotes.name, false);
    options(QStringLiteral("export.word")) = word;
    QAction* item = fileItem(QStringLiteral("Quick Export..."));
    ASSERT_TRUE(item);
    ASSERT_TRUE(IXActionBridge::validate(item));
    const QString target = filePath(QStringLiteral("quick.pptx"));
    dialogs.savePanelAnswers.push_back(target);
    dialogs.fileTypeAnswers.push_back(1);  // the user switches to PowerPoint
    dialogs.alertAnswers.push_back(1);
    item->trigger();
    settle();
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    const IXDialogs::SavePanel& panel = dialogs.savePanels[0];
    EXPECT_EQ(panel.fileName, rootTitle + QStringLiteral(".docx"));
    ASSERT_EQ(panel.fileTypes.size(), 5);
    EXPECT_EQ(panel.fileTypes[1].name, QStringLiteral("PowerPoint"));
    EXPECT_EQ(panel.fileTypes[4].extension, QStringLiteral("html"));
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
    settle();
    EXPECT_TRUE(zipIsSound(docx));
    EXPECT_EQ(options(QStringLiteral("export.word")), word);
}

namespace {

// Picks a pop-up's entry of the value as a user does: the entry, then its activation.
void choose(QComboBox* popUp, int value)
{
    const int index = popUp->findData(value);
    ASSERT_GE(index, 0) << value;
    popUp->setCurrentIndex(index);
    emit popUp->activated(index);
}

}  // namespace

TEST_F(ExportPanelTest, RTFAndPicturesAreWrittenFromTheirPanesWithTheirExtensions)
{
    using R = IXRTFExportOptions;
    using P = IXPictureExportOptionSet;
    // Stored values outside the tables: RTF output 5 is RTFD, picture format 7 is JPEG.
    QVariantMap rtf = R::defaultOptions();
    rtf.insert(R::OutputFormat.name, 5);
    options(QStringLiteral("export.rtf")) = rtf;
    QVariantMap picture = P::pictureExportOptions();
    picture.insert(P::PictureFormat.name, 7);
    options(QStringLiteral("export.picture")) = picture;

    const struct {
        int type;
        int chosen;  // the pane's format pop-up; -1 leaves it as stored
        QString extension;
        QByteArray magic;  // of the file, or of the RTFD folder's TXT.rtf
    } cases[] = {
        {IXExportTypes::RTF, -1, QStringLiteral("rtfd"), "{\\rtf"},
        {IXExportTypes::RTF, R::RTF, QStringLiteral("rtf"), "{\\rtf"},
        {IXExportTypes::Picture, -1, QStringLiteral("jpg"), "\xFF\xD8\xFF"},
        {IXExportTypes::Picture, IXPictureExportOptions::PNG, QStringLiteral("png"), "\x89PNG\r\n\x1A\n"},
        {IXExportTypes::Picture, IXPictureExportOptions::TIFF, QStringLiteral("tiff"), "II*"},
        {IXExportTypes::Picture, IXPictureExportOptions::PDF, QStringLiteral("pdf"), "%PDF-"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.extension.toStdString());
        IXExportPanel* panel = pressCommandE();
        ASSERT_TRUE(panel);
        panel->typeButton(row.type)->click();
        IXExportPanelController& panels = IXExportPanelController::forController(*controller);
        if (row.type == IXExportTypes::RTF) {
            ASSERT_TRUE(panels.rtfPane());
            EXPECT_EQ(panel->currentPane(), panels.rtfPane()->exportView());
            // "RTFExport_IncludeButtons" is read by no exporter: no control.
            EXPECT_FALSE(panels.rtfPane()->checkBox(R::IncludeButtons));
            if (row.chosen >= 0) choose(panels.rtfPane()->outputFormatPopUp(), row.chosen);
            writeRenders(panel, QStringLiteral("exportpanel-rtf"));
        } else {
            ASSERT_TRUE(panels.picturePane());
            EXPECT_EQ(panel->currentPane(), panels.picturePane()->exportView());
            if (row.chosen >= 0) choose(panels.picturePane()->formatPopUp(), row.chosen);
            writeRenders(panel, QStringLiteral("exportpanel-picture"));
        }
        const QString target = filePath(QStringLiteral("out.") + row.extension);
        dialogs.savePanelAnswers.push_back(target);
        dialogs.alertAnswers.push_back(0);  // Yes
        panel->nextButton()->click();
        settle();
        ASSERT_FALSE(dialogs.savePanels.isEmpty());
        EXPECT_EQ(dialogs.savePanels.last().fileName, rootTitle + QLatin1Char('.') + row.extension);
        EXPECT_EQ(dialogs.savePanels.last().requiredExtension, row.extension);
        ASSERT_FALSE(dialogs.alerts.isEmpty());
        EXPECT_EQ(dialogs.alerts.last().title, IXExportTypes::title(row.type) + QStringLiteral(" Export has completed successfully"));
        const bool folder = row.extension == QLatin1String("rtfd");
        EXPECT_EQ(QFileInfo(target).isDir(), folder);
        const QByteArray bytes = readFile(folder ? QDir(target).filePath(QStringLiteral("TXT.rtf")) : target);
        EXPECT_TRUE(bytes.startsWith(row.magic)) << bytes.left(8).toHex().toStdString();
        ASSERT_FALSE(opener.opened().isEmpty());
        EXPECT_EQ(opener.opened().last(), QUrl::fromLocalFile(target));
    }
    // The confirmed runs kept the panes' options; nothing is left beside the outputs.
    EXPECT_EQ(options(QStringLiteral("export.rtf")).value(R::OutputFormat.name).toInt(), R::RTF);
    EXPECT_EQ(options(QStringLiteral("export.picture")).value(P::PictureFormat.name).toInt(),
              IXPictureExportOptions::PDF);
    EXPECT_EQ(options(QStringLiteral("export")).value(QStringLiteral("lastView")).toInt(), IXExportTypes::Picture);
    const QStringList left = QDir(filePath(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : left) EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
}

TEST_F(ExportPanelTest, ACancelledPicturePaneLeavesTheStoredSetAndQuickExportKeepsIt)
{
    using P = IXPictureExportOptionSet;
    const QVariantMap stored = P::pictureExportOptions();
    options(QStringLiteral("export.picture")) = stored;
    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    panel->typeButton(IXExportTypes::Picture)->click();
    IXPictureExportViewController* pane = IXExportPanelController::forController(*controller).picturePane();
    ASSERT_TRUE(pane);
    choose(pane->formatPopUp(), IXPictureExportOptions::PNG);
    panel->cancelButton()->click();
    settle();
    EXPECT_EQ(options(QStringLiteral("export.picture")), stored);

    // Quick export to PowerPoint from the picture type: "export.picture" is not touched.
    const QString target = filePath(QStringLiteral("quick.pptx"));
    dialogs.savePanelAnswers.push_back(target);
    dialogs.fileTypeAnswers.push_back(1);
    dialogs.alertAnswers.push_back(1);
    fileItem(QStringLiteral("Quick Export..."))->trigger();
    settle();
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels[0].fileName, rootTitle + QStringLiteral(".jpg"));
    ASSERT_EQ(dialogs.savePanels[0].fileTypes.size(), 5);
    EXPECT_EQ(dialogs.savePanels[0].selectedFileType, 3);
    EXPECT_TRUE(zipIsSound(target));
    EXPECT_EQ(options(QStringLiteral("export.picture")), stored);
}

namespace {

// Files and folders of a folder, by name.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST_F(ExportPanelTest, ASiteIsSwappedInWithItsFoldersOnlyAfterTheOldFolderIsConfirmed)
{
    // The site goes to the chosen path without its extension; "export.html" names no
    // template: the first predefined one.
    const QString chosen = filePath(QStringLiteral("site.html"));
    const QString site = filePath(QStringLiteral("site"));
    writeFile(site + QStringLiteral("/old.txt"), "old");
    // The folder holding the site's folder is itself one of the folders to copy.
    const QString media = filePath(QStringLiteral("media"));
    writeFile(media + QStringLiteral("/clip.txt"), "clip");
    QVariantMap& folders = node->additionalFolders().info();
    folders = {{IXAdditionalFolders::FoldersKey, QStringList {QStringLiteral("media"), QStringLiteral("all"), QStringLiteral("off")}},
               {QStringLiteral("media"), QVariantMap {{QStringLiteral("selected"), 1}, {QStringLiteral("path"), media}}},
               {QStringLiteral("all"), QVariantMap {{QStringLiteral("selected"), 1}, {QStringLiteral("path"), filePath(QString())}}},
               {QStringLiteral("off"), QVariantMap {{QStringLiteral("selected"), 0}, {QStringLiteral("path"), QStringLiteral("/nowhere")}}}};
    const std::shared_ptr<IXBranchNode> root = std::dynamic_pointer_cast<IXBranchNode>(node->rootBranches().front());

    // Keeping the old folder runs nothing.
    dialogs.alertAnswers.push_back(1);
    EXPECT_FALSE(IXExportRunner::run(*controller, IXExportTypes::HTML, root, chosen, {}));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("\u201csite\u201d already exists. Do you want to replace it?"));
    EXPECT_EQ(entries(site), QStringList {QStringLiteral("old.txt")});

    dialogs.alertAnswers.push_back(0);  // Replace
    dialogs.alertAnswers.push_back(0);  // Yes, open it
    EXPECT_TRUE(IXExportRunner::run(*controller, IXExportTypes::HTML, root, chosen, {}));
    ASSERT_EQ(dialogs.alerts.size(), 3);
    EXPECT_EQ(dialogs.alerts[2].title, QStringLiteral("HTML Export has completed successfully"));
    EXPECT_TRUE(QFileInfo(site + QStringLiteral("/index.htm")).isFile());
    EXPECT_FALSE(QFileInfo::exists(site + QStringLiteral("/old.txt")));
    EXPECT_EQ(readFile(site + QStringLiteral("/media/clip.txt")), QByteArray("clip"));
    EXPECT_FALSE(QFileInfo::exists(site + QStringLiteral("/off")));
    // The folder that holds the site was copied without entering the site or its new copy.
    const QStringList all = entries(site + QStringLiteral("/all"));
    EXPECT_TRUE(all.contains(QStringLiteral("tree.ixd"))) << all.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("media")));
    EXPECT_FALSE(all.contains(QStringLiteral("site")));
    for (const QString& name : all) EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
    EXPECT_EQ(opener.opened(), QList<QUrl> {QUrl::fromLocalFile(site + QStringLiteral("/index.htm"))});
    for (const QString& name : entries(filePath(QString()))) EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
}

TEST_F(ExportPanelTest, ASiteWithBadFolderKeysOrAMissingSourceEndsWithItsErrorAndLeavesTheOldFolder)
{
    const QString chosen = filePath(QStringLiteral("site.html"));
    const QString site = filePath(QStringLiteral("site"));
    writeFile(site + QStringLiteral("/old.txt"), "old");
    const std::shared_ptr<IXBranchNode> root = std::dynamic_pointer_cast<IXBranchNode>(node->rootBranches().front());
    const QVariantMap selected {{QStringLiteral("selected"), 1}, {QStringLiteral("path"), filePath(QString())}};
    const struct {
        QStringList keys;
        QString source;
        QString message;
    } cases[] = {
        {{QStringLiteral("ok"), QStringLiteral("../up"), QStringLiteral("/abs"), QStringLiteral("a/./b")}, QString(),
         QStringLiteral("These additional folders cannot be copied into the site: ../up, /abs, a/./b")},
        {{QStringLiteral("gone")}, QStringLiteral("/nowhere/gone"),
         QStringLiteral("Failed to copy files from directory /nowhere/gone")},
    };
    for (const auto& row : cases) {
        QVariantMap folders {{IXAdditionalFolders::FoldersKey, row.keys}};
        for (const QString& key : row.keys) {
            QVariantMap record = selected;
            if (!row.source.isEmpty()) record.insert(QStringLiteral("path"), row.source);
            folders.insert(key, record);
        }
        node->additionalFolders().info() = folders;
        const qsizetype before = dialogs.alerts.size();
        dialogs.alertAnswers.push_back(0);  // Replace
        dialogs.alertAnswers.push_back(0);
        EXPECT_FALSE(IXExportRunner::run(*controller, IXExportTypes::HTML, root, chosen, {}));
        ASSERT_EQ(dialogs.alerts.size(), before + 2);
        EXPECT_EQ(dialogs.alerts.last().title, QStringLiteral("Could not export to HTML"));
        EXPECT_TRUE(dialogs.alerts.last().message.startsWith(row.message)) << dialogs.alerts.last().message.toStdString();
        EXPECT_EQ(entries(site), QStringList {QStringLiteral("old.txt")});
        for (const QString& name : entries(filePath(QString()))) EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
    }
    EXPECT_TRUE(opener.opened().isEmpty());
}

TEST(SiteFolderRemoval, ASiteIsRemovedWithReportsAndItsLinksAreNotFollowed)
{
    QTemporaryDir temporary;
    const QString site = temporary.filePath(QStringLiteral("site"));
    const QString outside = temporary.filePath(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("/kept.txt"), "kept");
    for (int i = 0; i < 450; ++i)
        writeFile(site + QStringLiteral("/pages/%1/page%2.htm").arg(i % 7).arg(i), "<html>");
    ASSERT_TRUE(QFile::link(outside, site + QStringLiteral("/pages/folder-link")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/kept.txt"), site + QStringLiteral("/file-link")));
    // Every report answers Cancel: the removal goes on all the same.
    int reports = 0;
    const UTProgress cancelling = [&reports](const QString&, double) {
        ++reports;
        return false;
    };
    EXPECT_TRUE(IXSiteExport::removeFolder(site, cancelling));
    EXPECT_FALSE(QFileInfo::exists(site));
    EXPECT_GE(reports, 1);
    EXPECT_EQ(entries(outside), QStringList {QStringLiteral("kept.txt")});
    EXPECT_TRUE(IXSiteExport::removeFolder(site, cancelling));
    // A link in the site's place is removed as a link.
    ASSERT_TRUE(QFile::link(outside, site));
    EXPECT_TRUE(IXSiteExport::removeFolder(site, {}));
    EXPECT_FALSE(QFileInfo(site).isSymLink());
    EXPECT_EQ(entries(outside), QStringList {QStringLiteral("kept.txt")});
}

// The sheet opens with every shipped template of the HTML pane whole in its grid, names
// included, without scrolling: the fifth name's second line was cut at the grid's edge.
TEST_F(ExportPanelTest, TheHTMLPaneShowsEveryShippedTemplateWhole)
{
    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    panel->typeButton(IXExportTypes::HTML)->click();
    settle();
    ASSERT_EQ(panel->selectedType(), IXExportTypes::HTML);
    IXHTMLExportViewController* pane = IXExportPanelController::forController(*controller).htmlPane();
    ASSERT_TRUE(pane);
    IXGridImageView* grid = pane->grid();
    QWidget* viewport = grid->parentWidget();
    writeRenders(panel, QStringLiteral("exportpanel-html-templates"));
    QStringList titles;
    for (int index = 0; index < grid->numberOfItems(); ++index) {
        titles += grid->titleForIndex(index);
        const QRect slot = grid->rectAtItemIndex(index).toAlignedRect().translated(grid->mapTo(viewport, QPoint()));
        EXPECT_TRUE(viewport->rect().contains(slot)) << titles.last().toStdString();
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("Dusk: a tree list and links on top")))
        << titles.join(u'|').toStdString();
}

TEST_F(ExportPanelTest, CommandEExportsAnHTMLSiteWithTheTemplateChosenInItsPane)
{
    // A user template that does not load, beside the ones the user saves.
    const QString templates = IXHTMLTemplateFolders().templatesFolder();
    writeFile(templates + QStringLiteral("/Broken.tdf"), "not a template");
    const QString chosen = filePath(QStringLiteral("site.html"));
    const QString site = filePath(QStringLiteral("site"));

    IXExportPanel* panel = pressCommandE();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->typeButton(IXExportTypes::HTML)->text(), QStringLiteral("&HTML"));
    QApplication::setActiveWindow(panel);
    QTest::keyClick(panel, Qt::Key_H, Qt::AltModifier);
    ASSERT_EQ(panel->selectedType(), IXExportTypes::HTML);
    IXHTMLExportViewController* pane = IXExportPanelController::forController(*controller).htmlPane();
    ASSERT_TRUE(pane);
    EXPECT_EQ(panel->currentPane(), pane->exportView());
    // With no template stored, the pane opens on the outline's second row, the user's
    // templates, here only one that cannot load: Next is disabled and does nothing.
    ASSERT_TRUE(pane->currentTemplate());
    EXPECT_EQ(pane->currentTemplate()->templateName, QStringLiteral("Broken"));
    EXPECT_FALSE(panel->nextButton()->isEnabled());
    panel->nextButton()->click();
    QTest::keyClick(panel, Qt::Key_Return);
    settle();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(dialogs.savePanels.isEmpty());
    // Another type is not held back by it.
    panel->typeButton(IXExportTypes::Word)->click();
    EXPECT_TRUE(panel->nextButton()->isEnabled());
    panel->typeButton(IXExportTypes::HTML)->click();
    EXPECT_FALSE(panel->nextButton()->isEnabled());
    ASSERT_TRUE(pane->selectTemplateWithName(QStringLiteral("Meadow")));
    EXPECT_TRUE(panel->nextButton()->isEnabled());
    settle();
    writeRenders(panel, QStringLiteral("exportpanel-html"));

    // The window's additional folders are a tab of the pane: a folder added there is copied
    // into the site.
    const QString media = filePath(QStringLiteral("media"));
    writeFile(media + QStringLiteral("/clip.txt"), "clip");
    pane->showTab(QStringLiteral("folders"));
    ASSERT_EQ(pane->mainTabs()->currentWidget()->objectName(), QStringLiteral("folders"));
    QPushButton* add = nullptr;
    for (QPushButton* button : pane->mainTabs()->currentWidget()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Add...")) add = button;
        if (button->text() == QStringLiteral("Done")) EXPECT_TRUE(button->isHidden());
    }
    ASSERT_TRUE(add);
    dialogs.openPanelAnswers.push_back(QStringList {media});
    add->click();
    ASSERT_EQ(dialogs.openPanels.size(), 1);
    EXPECT_TRUE(dialogs.openPanels[0].canChooseDirectories);
    const QStringList keys = node->additionalFolders().info().value(IXAdditionalFolders::FoldersKey).toStringList();
    ASSERT_EQ(keys.size(), 1);

    // Next: the site's folder holds index.htm, which Yes hands to the opener.
    dialogs.savePanelAnswers.push_back(chosen);
    dialogs.alertAnswers.push_back(0);  // Yes
    panel->nextButton()->click();
    settle();
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels[0].fileName, rootTitle + QStringLiteral(".html"));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("HTML Export has completed successfully"));
    EXPECT_TRUE(QFileInfo(site + QStringLiteral("/index.htm")).isFile());
    EXPECT_EQ(readFile(site + QLatin1Char('/') + keys[0] + QStringLiteral("/clip.txt")), QByteArray("clip"));
    EXPECT_EQ(opener.opened(), QList<QUrl> {QUrl::fromLocalFile(site + QStringLiteral("/index.htm"))});
    EXPECT_EQ(options(QStringLiteral("export")).value(QStringLiteral("lastView")).toInt(), IXExportTypes::HTML);
    EXPECT_EQ(options(QStringLiteral("export.html")).value(IXSiteExport::TemplateFilePathKey.name).toString(),
              QStringLiteral("Meadow"));
    writeFile(site + QStringLiteral("/old.txt"), "old");

    // The sheet opens on HTML and Meadow; the chosen template saved as the user's own is the
    // one exported (the shipped library does not know it). The existing folder is replaced
    // only once confirmed by its name: keeping it runs nothing.
    panel = pressCommandE();
    ASSERT_EQ(panel->selectedType(), IXExportTypes::HTML);
    pane = IXExportPanelController::forController(*controller).htmlPane();
    ASSERT_TRUE(pane && pane->currentTemplate());
    EXPECT_EQ(pane->currentTemplate()->templateName, QStringLiteral("Meadow"));
    pane->showTab(QStringLiteral("preview"));
    QTest::mouseClick(pane->saveTemplateButton(), Qt::LeftButton);
    ASSERT_TRUE(pane->userTemplatesDialog());
    pane->userTemplatesDialog()->nameField()->setText(QStringLiteral("Mine"));
    QTest::mouseClick(pane->userTemplatesDialog()->saveButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(pane->currentTemplate());
    EXPECT_EQ(pane->currentTemplate()->templateName, QStringLiteral("Mine"));
    dialogs.savePanelAnswers.push_back(chosen);
    dialogs.alertAnswers.push_back(1);  // Cancel: keep the old folder
    panel->nextButton()->click();
    settle();
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts[1].title, QStringLiteral("\u201csite\u201d already exists. Do you want to replace it?"));
    EXPECT_TRUE(QFileInfo(site + QStringLiteral("/old.txt")).isFile());
    EXPECT_EQ(options(QStringLiteral("export.html")).value(IXSiteExport::TemplateFilePathKey.name).toString(),
              QStringLiteral("Mine"));

    // Replace, then No: the site is written and nothing is opened.
    panel = pressCommandE();
    EXPECT_EQ(IXExportPanelController::forController(*controller).htmlPane()->currentTemplate()->templateName,
              QStringLiteral("Mine"));
    dialogs.savePanelAnswers.push_back(chosen);
    dialogs.alertAnswers.push_back(0);  // Replace
    dialogs.alertAnswers.push_back(1);  // No
    panel->nextButton()->click();
    settle();
    ASSERT_EQ(dialogs.alerts.size(), 4);
    EXPECT_EQ(dialogs.alerts[3].title, QStringLiteral("HTML Export has completed successfully"));
    EXPECT_TRUE(QFileInfo(site + QStringLiteral("/index.htm")).isFile());
    EXPECT_FALSE(QFileInfo::exists(site + QStringLiteral("/old.txt")));
    EXPECT_EQ(opener.opened().size(), 1);
    for (const QString& name : entries(filePath(QString()))) EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
}

