// The window's print layout mode and its print commands: entering and leaving the print
// layout with the branch filter, reopening in it, printing and exporting the pages as PDF.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXIconsFolderStorage.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXPrintLayoutView.h"
#include "DocumentViews/IXPrintingView.h"
#include "DocumentViews/IXToolEnvironment.h"
#include "DocumentViews/IXWindowControllerLookup.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "IXWindowShellTestSupport.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXMapCellFactory.h"
#include "MapLayout/IXPrintLayoutViewing.h"
#include "TestSupport/FileSizeLimitScope.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/TestPatience.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace {

class PrintCommandsTest : public WindowShellTest {
protected:
    static QAction* menuItem(IXWindowController* controller, const QByteArray& action)
    {
        for (QAction* menu : controller->documentWindow()->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (IXActionItem::actionOf(item) == action) return item;
        return nullptr;
    }

    static int pdfPages(const QString& path)
    {
        QProcess process;
        process.start(QStringLiteral("pdfinfo"), {path});
        EXPECT_TRUE(process.waitForFinished(TestPatience::Milliseconds));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text).captured(1).toInt();
    }

    static QString pdfText(const QString& path)
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        EXPECT_TRUE(process.waitForFinished(TestPatience::Milliseconds));
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    }

    // The pictures a PDF embeds (image objects, soft masks among them).
    static int pdfImageObjects(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return int(file.readAll().count("/Subtype /Image"));
    }

    FakeDialogs dialogs;
};

TEST_F(PrintCommandsTest, ThePrintLayoutComesAndGoesWithTheBranchFilter)
{
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("layout.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    controller->showWindow();
    controller->setDocumentLayout(2);
    spin();
    const auto root = std::static_pointer_cast<IXBranchNode>(document->documentNode()->rootBranches().first());
    ASSERT_FALSE(root->branches().isEmpty());
    const auto child = root->branches().first();
    controller->layoutContext()->setBranchFilter(root);
    EXPECT_EQ(controller->printLayoutView(), nullptr) << "no printing area outside the print layout";

    QAction* toggle = menuItem(controller, "togglePrintView:");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(IXActionBridge::validate(toggle));
    EXPECT_EQ(toggle->text(), QStringLiteral("Show Print View"));
    toggle->trigger();
    spin();
    EXPECT_EQ(controller->documentLayout(), 9);
    EXPECT_TRUE(IXActionBridge::validate(toggle));
    EXPECT_EQ(toggle->text(), QStringLiteral("Hide Print View"));
    auto* preview = qobject_cast<IXPrintLayoutView*>(controller->documentView());
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->branchFilter(), root);
    EXPECT_EQ(controller->printLayoutView(), static_cast<IXPrintLayoutViewing*>(preview));
    EXPECT_TRUE(controller->printLayoutView()->printingAreaEnabled());
    // It prints the layout it came from.
    ASSERT_TRUE(controller->printingView()->layoutNode());
    EXPECT_EQ(controller->printingView()->layoutNode()->layoutName(), IXLayoutLeftRightName);
    IXSavedRenders::save(controller->documentWindow()->grab(), QStringLiteral("window-print-layout.png"));

    preview->setBranchFilter(child);
    toggle->trigger();
    spin();
    EXPECT_EQ(controller->documentLayout(), 2);
    EXPECT_EQ(controller->layoutContext()->branchFilter(), child);
    EXPECT_FALSE(preview->layoutContext()) << "detached while another mode shows";
}

TEST_F(PrintCommandsTest, ADocumentSavedInThePrintLayoutReopensInIt)
{
    const QString path = copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("saved.ixd"));
    IXDocument* document = open(path);
    ASSERT_TRUE(document);
    controllerOf(document)->setDocumentLayout(9);
    ASSERT_TRUE(document->saveDocument());
    IXDocumentController::shared().removeDocument(document);
    settle();
    document = open(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(controllerOf(document)->documentLayout(), 9);
    EXPECT_TRUE(qobject_cast<IXPrintLayoutView*>(controllerOf(document)->documentView()));
}

TEST_F(PrintCommandsTest, PrintingAndExportingWriteEveryPage)
{
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("pages.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    const auto style = controller->printingView()->layoutNode()->style();
    style->setValue(IXStyle::PrintPageHCount, 2);
    style->setValue(IXStyle::PrintPageVCount, 2);

    QAction* exportItem = menuItem(controller, "exportAsPDF:");
    ASSERT_TRUE(exportItem);
    EXPECT_TRUE(IXActionBridge::validate(exportItem));
    dialogs.savePanelAnswers.push_back(filePath(QStringLiteral("export.pdf")));
    exportItem->trigger();
    spin();
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels.first().requiredExtension, QStringLiteral("pdf"));
    EXPECT_EQ(pdfPages(filePath(QStringLiteral("export.pdf"))), 4);
    EXPECT_TRUE(dialogs.presentedErrors.isEmpty());

    // A folder that does not exist: the failure is shown, nothing is claimed.
    dialogs.savePanelAnswers.push_back(filePath(QStringLiteral("missing/export.pdf")));
    exportItem->trigger();
    spin();
    EXPECT_EQ(dialogs.presentedErrors.size(), 1);

    // Printing to a file without the panel; with a panel that is cancelled nothing happens.
    PLError error;
    ASSERT_TRUE(document->canPrint());
    EXPECT_TRUE(document->printDocument({{QStringLiteral("outputFile"), filePath(QStringLiteral("printed.pdf"))}},
                                        false, &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(pdfPages(filePath(QStringLiteral("printed.pdf"))), 4);
    QAction* printItem = menuItem(controller, "printDocument:");
    ASSERT_TRUE(printItem);
    EXPECT_EQ(printItem->shortcut(), QKeySequence(QKeySequence::Print));
    printItem->trigger();
    spin();
    EXPECT_EQ(dialogs.presentedErrors.size(), 1) << "a cancelled panel is no error";
}

// Export as PDF over an existing file: a write that fails (the file size limit reached, as a
// full disk would) leaves the old file as it was and nothing beside it; one that succeeds
// replaces it whole. The old file was truncated at once and removed on failure, and a write
// the disk took only in part was kept as the whole file.
TEST_F(PrintCommandsTest, ExportAsPDFReplacesTheOldFileOnlyWhenWhole)
{
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("pages.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    QAction* exportItem = menuItem(controller, "exportAsPDF:");
    ASSERT_TRUE(exportItem);
    const QString target = filePath(QStringLiteral("export.pdf"));
    const QByteArray old(1000, 'o');
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(old), old.size());
    }
    const auto files = [this] { return QDir(filePath(QString())).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    const QStringList before = files();

    dialogs.savePanelAnswers.push_back(target);
    {
        FileSizeLimitScope limit(4096);
        ASSERT_TRUE(limit.isValid());
        exportItem->trigger();
        spin();
    }
    EXPECT_EQ(dialogs.presentedErrors.size(), 1);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the old file is kept";
    EXPECT_EQ(file.readAll(), old);
    file.close();
    EXPECT_EQ(files(), before);

    dialogs.savePanelAnswers.push_back(target);
    exportItem->trigger();
    spin();
    EXPECT_EQ(dialogs.presentedErrors.size(), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.startsWith("%PDF-"));
    EXPECT_TRUE(written.trimmed().endsWith("%%EOF"));
    EXPECT_GT(written.size(), 4096);
    EXPECT_GE(pdfPages(target), 1);
    EXPECT_EQ(files(), before);
}

// Titles printed far below a point tall (a fiftieth) are left out of the PDF: they show
// nothing on paper, yet a large map fitted to a few pages spends most of its writing on them.
TEST_F(PrintCommandsTest, TitlesFarBelowAPointTallAreLeftOutOfThePDF)
{
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("tiny.ixd")));
    ASSERT_TRUE(document);
    IXPrintingView* view = controllerOf(document)->printingView();
    ASSERT_TRUE(view);
    const auto style = view->layoutNode()->style();
    struct Case {
        float scale;
        bool titles;
    };
    QString fitted;
    for (const Case& c :
         {Case {style->value(IXStyle::PrintPageScale), true}, Case {0.01f, true}, Case {0.0005f, false}}) {
        SCOPED_TRACE(c.scale);
        style->setValue(IXStyle::PrintPageScale, c.scale);
        const QString path = filePath(QStringLiteral("scale-%1.pdf").arg(double(c.scale)));
        PLError error;
        ASSERT_TRUE(view->writePDF(path, &error)) << error.localizedDescription().toStdString();
        const QString text = pdfText(path);
        if (fitted.isEmpty()) fitted = text;
        EXPECT_FALSE(fitted.isEmpty());
        EXPECT_EQ(text, c.titles ? fitted : QString()) << text.toStdString();
    }
}

// A printed PDF holds what the exported one does: the map's lines as lines and each icon as
// one picture, whatever the printer's resolution. At 1,200 dots an inch the lines went as
// thousands of pictures of coverage bands, the file some fifteen times the exported one.
TEST_F(PrintCommandsTest, PrintedPDFHoldsLinesAsLinesAndEachIconOnce)
{
    IXIconsStorage* const installed = IXIconsStorage::sharedStorage();
    IXIconsFolderStorage::installShared();
    // A map of curved branch lines with icons, several of them on more than one branch.
    const QString map = filePath(QStringLiteral("meeting.ixd"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(IX_SOURCE_DIR "/resources/Templates.pack/Meeting Notes.ixd"), map));
    IXDocument* document = open(map);
    ASSERT_TRUE(document);
    QSet<QString> icons;
    const std::function<void(const std::shared_ptr<IXBranchNode>&)> collect
        = [&](const std::shared_ptr<IXBranchNode>& branch) {
              for (const QString& icon : branch->icons()) icons.insert(icon);
              for (const auto& sub : branch->branches()) collect(sub);
          };
    for (const auto& root : document->documentNode()->rootBranches())
        if (auto branch = std::dynamic_pointer_cast<IXBranchNode>(root)) collect(branch);
    ASSERT_GE(icons.size(), 3);

    IXPrintingView* view = controllerOf(document)->printingView();
    PLError error;
    ASSERT_TRUE(view->writePDF(filePath(QStringLiteral("exported.pdf")), &error))
        << error.localizedDescription().toStdString();
    ASSERT_TRUE(document->printDocument({{QStringLiteral("outputFile"), filePath(QStringLiteral("printed.pdf"))}},
                                        false, &error))
        << error.localizedDescription().toStdString();
    const int exported = pdfImageObjects(filePath(QStringLiteral("exported.pdf")));
    const int printed = pdfImageObjects(filePath(QStringLiteral("printed.pdf")));
    // Each icon is a picture and its transparency mask; the note's indicator is one more.
    EXPECT_LE(exported, 2 * (int(icons.size()) + 1));
    EXPECT_EQ(printed, exported);
    IXIconsStorage::install(installed);
}

}  // namespace
