// The window's view, panel and style commands and its menu validation, offscreen, through the
// real menus of a window on a small map: the enabled state, check mark and title of the items
// in each situation, and what each command does to the map or the view, with its undo.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXStyleValue.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Commands/IXViewCommands.h"
#include "DocumentWindow/Documents/IXDocumentStyles.h"
#include "DocumentWindow/Window/IXWindowBrainStorm.h"
#include "DocumentWindow/Window/IXWindowNoteEditor.h"
#include "IXWindowShellTestSupport.h"
#include "IXWindowTestHelpers.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLUndoManager.h"
#include "TestSupport/TestPatience.h"
#include "TestSupport/WaitUntil.h"
#include "Utilities/UTZipArchive.h"

#include <QAction>
#include <QScrollBar>

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <functional>

namespace {

// Packs the given name and bytes pairs into an archive in memory, in the order of the list. A part
// that is refused is reported with EXPECT rather than ASSERT, because ASSERT can only leave a
// function that returns nothing.
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& parts)
{
    UTZipArchive archive;
    for (const auto& [name, bytes] : parts) EXPECT_TRUE(archive.setDataForFileName(bytes, name));
    return archive.getZipData();
}

// The bytes of the style archive at this place in stylesList(). A file that cannot be opened gives
// an empty array and no failure here; the callers assert on the archive they parse from it.
QByteArray shippedArchive(int index)
{
    QFile file(IXDocumentStyles::pathForEntry(IXDocumentStyles::stylesList().value(index)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens a copy of a small map in a real window for each test and drives it through the menu items.
// Tests name branches by title, so the titles built in SetUp() are part of what they rely on.
class ViewCommandsTest : public WindowShellTest {
protected:
    // The delegate is set before the document opens, so that it is in place for whatever the
    // window does from then on. A failed ASSERT here keeps the test body from running, so tests
    // use document and controller without checking them.
    void SetUp() override
    {
        WindowShellTest::SetUp();
        IXApplication::instance()->setDelegate(&IXAppController::sharedController());
        document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("map.ixd")));
        ASSERT_TRUE(document);
        controller = controllerOf(document);
        node = document->documentNode();
        // Main(Sub(One Two Three)) and Second with a picture and a comment.
        node->disableUndo();
        for (const char* title : {"One", "Two", "Three"}) {
            auto leaf = std::make_shared<IXBranchNode>();
            leaf->setTitle(QString::fromLatin1(title));
            branch("Sub")->insertBranch(leaf, -1);
        }
        // Sub gets an icon but no picture or comment, and Second the reverse. The menu test needs
        // both sides: RemoveIcon is on for Sub and off for Second, RemovePicture and RemoveComment
        // the other way round.
        branch("Sub")->setIcons({QStringLiteral("smile")});
        branch("Second")->addPicture();
        branch("Second")->addComment()->setTitle(QStringLiteral("Remark"));
        // Undo comes back on only once the map is built, so the build leaves no step behind. Tests
        // that end by expecting canUndo() to be false depend on this.
        node->enableUndo();
        controller->setDocumentLayout(0);
        QWindow* window = controller->documentWindow()->windowHandle();
        // A window without a native handle fails here too: the null pointer is tested before the
        // wait uses it.
        ASSERT_TRUE(window && QTest::qWaitForWindowActive(window, TestPatience::Milliseconds));
        // Brings the layout up to date now, so that a test starts from a laid out map and not from
        // one with work still pending.
        controller->layoutContext()->performLayoutIfNeeded();
    }
    // The tool manager and the application are shared by every test in the process, so a tool or
    // delegate left behind would reach the next test. The delegate stays in place until the base
    // class has finished its own clean-up.
    void TearDown() override
    {
        IXToolManager::sharedManager()->discardCurrentTool();
        WindowShellTest::TearDown();
        IXApplication::instance()->setDelegate(nullptr);
    }

    std::shared_ptr<IXBranchNode> branch(const QString& title) const { return branchTitled(*node, title); }

    // Selects the branches named in a comma-separated list, where "doc" stands for the document
    // node. Names are not trimmed, so "One,Two" finds two branches but a space after the comma
    // would become part of the title. An empty string clears the selection.
    void select(const QString& names)
    {
        IXSelection::NodeList nodes;
        for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
            nodes << (name == QLatin1String("doc") ? std::static_pointer_cast<IXNode>(node) : branch(name));
        controller->setSelection(IXSelection::selectionWithArray(nodes));
        spin();
    }

    // The window's menu item of the command and tag (items without a tag have tag 0).
    QAction* menuItem(IXCommand command, int tag) const
    {
        QList<QAction*> items = controller->documentWindow()->menuBar()->actions();
        // The list grows during the walk: each menu met adds its own items at the end, so submenus
        // of any depth are reached, level by level. That is why the loop counts with an index and
        // reads the size afresh each time; iterators would not survive the appends. The first
        // match wins.
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (QMenu* menu = items[i]->menu()) items << menu->actions();
            if (IXActionItem::actionOf(items[i]) == command && items[i]->data().toInt() == tag) return items[i];
        }
        return nullptr;
    }

    // A command sent as its menu item sends it.
    void send(IXCommand command, int tag = 0)
    {
        QAction* item = menuItem(command, tag);
        ASSERT_TRUE(item) << command.selector() << tag;
        // A disabled action ignores trigger() silently, so validation is asserted first to tell
        // "not offered" from "did nothing". A failed ASSERT leaves only this helper; the test that
        // called it goes on to its own checks.
        ASSERT_TRUE(IXActionBridge::validate(item)) << command.selector() << tag;
        item->trigger();
        spin();
    }

    // Undoes exactly one step. Events run beforehand so that work the command left to the event
    // loop is done before the undo and not on top of it, and again afterwards so that the window
    // catches up.
    void undo()
    {
        spin();
        document->undoManager()->undo();
        spin();
    }

    // Each named layout has a sheet apart from the document's own, which lets a test tell which of
    // them a command has touched.
    IXStyleSheetNode& layoutSheet(const QString& name) const { return *node->layoutForName(name)->styleSheet(); }
    static QString masterValue(IXStyleSheetNode& sheet, int type, const char* key)
    {
        // A sheet with no master of this type gives a null string, not a failure. Two sheets that
        // both lack it therefore compare as equal.
        const auto master = sheet.masters().value(type);
        return master ? master->ownAttribute(QString::fromLatin1(key)).description() : QString();
    }

    // Document and controller are plain pointers that this fixture does not delete; node shares
    // ownership of the map's root.
    IXDocument* document = nullptr;
    IXWindowController* controller = nullptr;
    std::shared_ptr<IXDocumentNode> node;
    FakeDialogs dialogs;
};

// Any is neither of the two states and means that the check mark is not compared.
constexpr int No = 0, Yes = 1, Any = -1;

// One menu item, found by command and tag, and what it must show. Whether it is enabled is
// compared each time; the mark and the title only where a row gives them.
struct Expected {
    IXCommand command;
    int tag;
    bool enabled;
    int checked = Any;
    const char* title = nullptr;
};

TEST_F(ViewCommandsTest, MenuItemsFollowSelectionLayoutAndTool)
{
    using namespace IXCommands;
    // The rows share one map and run in order. Nothing in the loop clears what "copied" or
    // "styles" put on the clipboard, so the first row, which expects PasteStyles to be off, has to
    // stay ahead of the rows that copy.
    const struct {
        const char* selection;
        // The number handed to setDocumentLayout(), except 9, the print view, which the loop
        // enters and leaves through its toggle command.
        int layout;
        // "filter": the selection is the branch filter; "collapsed": Sub is collapsed;
        // "brainstorm": brainstorm runs (its title tool current); "copied": Sub was copied;
        // "styles": Sub's style was copied.
        const char* state;
        std::vector<Expected> items;
    } situations[] = {
        {"Sub",
         0,
         "",
         {{FitToScreen, 0, true},
          {AddPrebranch, 0, true},
          {RemoveBranchSection, 0, true},
          {DetachBranch, 0, true},
          {ToggleCollapser, 0, true, Any, "Collapse"},
          {RemoveIcon, -1, true},
          {RemovePicture, 0, false},
          {RemoveComment, 0, false},
          {ToggleFilter, 0, true, No},
          {ClearStyles, 0, true},
          {SwitchRootShape, 2, true},
          {AddFloatingComment, 0, true},
          {AddPicture, 1, true},
          {AddPicture, 0, true},
          {ToggleBrainStorm, 0, true, No},
          {TogglePrintView, 0, true, Any, "Show Print View"},
          {SwitchToView, 0, true, Yes},
          {SwitchToView, 3, true, No},
          {ChangeLevel, 1, true},
          {SwitchDocumentStyle, 0, true},
          {ToggleTextEditor, 0, true, No},
          {PasteStyles, 0, false},
          {Export, 0, false},
          {QuickExport, 0, false},
          {PackAndGo, 0, false},
          {ToggleMedia, 0, false}}},
        {"Second",
         0,
         "",
         {{RemovePicture, 0, true},
          {DetachPicture, 0, true},
          {RemoveComment, 0, true},
          {RemoveBranchSection, 0, false},
          {AddPrebranch, 0, false},
          {DetachBranch, 0, false},
          {ToggleCollapser, 0, false},
          {RemoveIcon, -1, false}}},
        {"doc",
         0,
         "",
         {{ToggleFilter, 0, false, No},
          {ClearStyles, 0, false},
          {AddPrebranch, 0, false},
          {AddPicture, 1, false},
          {AddPicture, 0, true},
          {SwitchRootShape, 1, true},
          {ClearAllStyles, 0, true},
          {EditTextNote, 0, false}}},
        {"Sub", 0, "collapsed", {{ToggleCollapser, 0, true, Any, "Expand"}}},
        {"Sub", 0, "filter", {{ToggleFilter, 0, true, Yes}}},
        {"Sub", 0, "brainstorm", {{ToggleBrainStorm, 0, true, Yes}}},
        {"Sub", 0, "copied", {{Paste, 0, true}, {PasteWithoutStyles, 0, true}}},
        {"One,Two", 0, "copied", {{Paste, 0, false}, {ClearStyles, 0, true}}},
        {"One,Two", 0, "styles", {{PasteStyles, 0, true}, {Paste, 0, false}}},
        {"Sub",
         3,
         "",
         {{FitToScreen, 0, false},
          {AddFloatingComment, 0, false},
          {MakeBranchConnection, 0, false},
          {AddPicture, 0, false},
          {AddPicture, 1, true},
          {AddPrebranch, 0, true},
          {SwitchToView, 3, true, Yes},
          {ToggleFilter, 0, true, No}}},
        {"Sub", 9, "styles", {{PasteStyles, 0, false}}},
        {"Sub",
         9,
         "copied",
         {{AddPrebranch, 0, false},
          {RemoveBranchSection, 0, false},
          {DetachBranch, 0, false},
          {ToggleFilter, 0, false},
          {ToggleBrainStorm, 0, false},
          {ToggleTextEditor, 0, false},
          {ClearStyles, 0, false},
          {SwitchRootShape, 1, false},
          {FitToScreen, 0, false},
          {AddFloatingComment, 0, false},
          {Paste, 0, true},
          {TogglePrintView, 0, true, Any, "Hide Print View"},
          {SwitchToView, 0, true, No}}},
    };
    for (const auto& s : situations) {
        const QString state = QString::fromLatin1(s.state);
        SCOPED_TRACE(std::string(s.selection) + " in " + std::to_string(s.layout) + " " + s.state);
        // Copying comes first and takes Sub, whatever the row itself selects. With "One,Two" and
        // "copied", Sub is copied and then the two leaves are selected, which is how the row shows
        // that Paste is off for two branches although there is something to paste.
        if (state == QLatin1String("copied") || state == QLatin1String("styles")) {
            select(QStringLiteral("Sub"));
            if (state == QLatin1String("copied"))
                IXCommandRegistry::send(controller, IXCommands::Copy, nullptr);
            else
                IXCommandRegistry::send(controller, IXCommands::CopyStyles, nullptr);
        }
        // TogglePrintView switches both ways, so this relies on the previous row having left the
        // print view. Two rows in a row use 9; without the second toggle at the end of the loop,
        // the later one would switch the print view off.
        if (s.layout == 9)
            IXCommandRegistry::send(controller, IXCommands::TogglePrintView, nullptr);
        else
            controller->setDocumentLayout(s.layout);
        spin();
        // The selection is made after the layout has changed, so that it is the one in force when
        // the items are validated, whatever the switch did to the earlier one.
        select(QString::fromLatin1(s.selection));
        if (state == QLatin1String("collapsed")) branch("Sub")->style()->setValue(IXStyle::BranchCollapsed, true);
        if (state == QLatin1String("filter")) controller->layoutContext()->setBranchFilter(branch("Sub"));
        if (state == QLatin1String("brainstorm")) controller->brainStorm().begin();
        spin();
        for (const Expected& e : s.items) {
            SCOPED_TRACE(std::string(e.command.selector()) + " " + std::to_string(e.tag));
            QAction* item = menuItem(e.command, e.tag);
            ASSERT_TRUE(item);
            // Validation runs before the mark and the title are read, so what it sets on the item
            // is what gets compared.
            EXPECT_EQ(IXActionBridge::validate(item), e.enabled);
            if (e.checked != Any) EXPECT_EQ(item->isChecked(), e.checked == Yes);
            if (e.title) EXPECT_EQ(item->text(), QString::fromUtf8(e.title));
        }
        // Takes back what the row set up, so that the next one starts without a filter, a
        // collapsed branch or a running brainstorm. Only the clipboard and a layout other than 9
        // carry over.
        if (state == QLatin1String("brainstorm")) controller->brainStorm().endAndApplyLastChange(false);
        if (state == QLatin1String("filter")) controller->layoutContext()->setBranchFilter(nullptr);
        if (state == QLatin1String("collapsed")) branch("Sub")->style()->setValue(IXStyle::BranchCollapsed, false);
        if (s.layout == 9) IXCommandRegistry::send(controller, IXCommands::TogglePrintView, nullptr);
        spin();
    }
}

// Opens every menu of the bar, and the submenus directly below it, and passes each to
// writeRenders(). The checks themselves cover only that the menus appear and that four commands
// stay disabled.
TEST_F(ViewCommandsTest, MenusLookRight)
{
    select(QStringLiteral("Sub"));
    for (QAction* top : controller->documentWindow()->menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu) continue;
        // Shown as the user would open it, so that its items are validated.
        menu->popup(QPoint(0, 0));
        // popup() returns at once, unlike exec(), so the menu has to be waited for before it is
        // rendered.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu, TestPatience::Milliseconds));
        writeRenders(menu, QStringLiteral("wincmds-menu-") + top->text().remove(QLatin1Char('&')));
        for (QAction* item : menu->actions())
            if (QMenu* sub = item->menu()) {
                sub->popup(QPoint(0, 0));
                EXPECT_TRUE(QTest::qWaitForWindowExposed(sub, TestPatience::Milliseconds));
                writeRenders(sub, QStringLiteral("wincmds-submenu-") + item->text().remove(QLatin1Char(' ')));
                sub->hide();
            }
        menu->hide();
    }
    // Not offered without what carries them out (the export panel and pack-and-go's exporter
    // are installed by main, not here).
    for (IXCommand command :
         {IXCommands::Export, IXCommands::QuickExport, IXCommands::PackAndGo, IXCommands::ToggleMedia})
        EXPECT_FALSE(menuItem(command, 0)->isEnabled()) << command.selector();
}

TEST_F(ViewCommandsTest, FilterFitsTheBranchThenScrollsItsParentBackIntoView)
{
    // A small window and a scale of 4 are meant to leave much of the map out of sight. Otherwise
    // the parent's group could be visible at the end without any scrolling.
    controller->documentWindow()->resize(500, 400);
    settle();
    IXMapView* view = controller->mapViewForLayout(0);
    IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(view);
    ASSERT_TRUE(scroller);
    scroller->setScaleFactor(4.0);
    select(QStringLiteral("Two"));
    send(IXCommands::ToggleFilter);
    IXLayoutContext* context = controller->layoutContext();
    EXPECT_EQ(context->branchFilter(), branch("Two"));
    // The fitted scale depends on the size of the branch and the window, so the test asks only
    // that it has moved away from 4.
    EXPECT_NE(scroller->scaleFactor(), 4.0);
    // Far away, then back: the parent's group comes into view.
    scroller->setScaleFactor(4.0);
    // Puts the view at the start of both scroll ranges, so that switching the filter off has to
    // move it.
    scroller->horizontalScrollBar()->setValue(0);
    scroller->verticalScrollBar()->setValue(0);
    spin();
    send(IXCommands::ToggleFilter);
    EXPECT_EQ(context->branchFilter(), nullptr);
    IXBranchGroupCell* group = context->cells().branchGroupCellForNode(branch("Sub").get());
    ASSERT_TRUE(group);
    // Both rectangles are brought into the same coordinates before they are compared: the group's
    // bounds go from its cell to the view, then both pass through rectToQt(). Touching is not
    // enough but a partial overlap is; the whole group need not be visible.
    const QRectF shown = view->rectToQt(view->visibleRect());
    const QRectF parent = view->rectToQt(context->coordinates().convertRectFromCell(group->bounds(), group));
    EXPECT_TRUE(shown.intersects(parent)) << "parent group not scrolled into view";
    // Filtering changes the view and not the map, so neither toggle may leave an undo step.
    EXPECT_FALSE(document->undoManager()->canUndo());
}

// The outline beside the timeline has a layout context of its own, so the filter has to be set on
// both contexts and taken off the outline's again.
TEST_F(ViewCommandsTest, FilterInTheTimelineAlsoFiltersTheOutlineBesideIt)
{
    controller->setDocumentLayout(4);
    settle();
    select(QStringLiteral("Sub"));
    send(IXCommands::ToggleFilter);
    EXPECT_EQ(controller->layoutContext()->branchFilter(), branch("Sub"));
    EXPECT_EQ(controller->outlineMapView()->layoutContext()->branchFilter(), branch("Sub"));
    send(IXCommands::ToggleFilter);
    EXPECT_EQ(controller->outlineMapView()->layoutContext()->branchFilter(), nullptr);
}

TEST_F(ViewCommandsTest, EditingCommandsChangeTheMapAndUndoInOneStep)
{
    IXLayoutContext* context = controller->layoutContext();
    // Reads the frame type of each root branch through the layout context's style for reading, not
    // from the branch's own attributes, so a value that reaches the branch from elsewhere counts
    // too.
    auto frameTypes = [&] {
        QList<int> types;
        for (const auto& root : node->rootBranches())
            types << context->styleForReading(root.get())->value(IXStyle::BranchFrameType);
        return types;
    };
    // existingStyle() may be null, and a branch without a style counts as not collapsed.
    auto collapsed = [&](const char* title) {
        const auto style = branch(QString::fromLatin1(title))->existingStyle();
        return style && style->value(IXStyle::BranchCollapsed);
    };
    const QString fontSize = QStringLiteral("branch.text.font.size");
    const QString background = QStringLiteral("document.bgcolor");
    // Gives Sub and the document one attribute each of their own, so that clearing has something
    // to remove and the two clear commands can be told apart.
    branch("Sub")->style()->setValue(IXStyleValue::fromText(u"", QStringLiteral("30")), fontSize);
    node->style()->setValue(IXStyleValue::fromText(u"c", QStringLiteral("0.1,0.2,0.3")), background);
    spin();
    // Drops the steps made by this preparation. From here on, one undo() that leaves canUndo()
    // false proves that a command made a single step.
    document->undoManager()->removeAllActions();
    const auto subFont = [&] { return branch("Sub")->style()->ownAttribute(fontSize).description(); };
    const auto documentBackground = [&] { return node->style()->ownAttribute(background).description(); };
    // The set values are kept as description() gives them and not as the texts typed above, so
    // later comparisons do not depend on how a value is written out.
    const QString setSize = subFont();
    const QString setBackground = documentBackground();
    const struct {
        IXCommand command;
        int tag;
        const char* selection;
        // Tells whether the command's effect is present, and is asked twice: it must hold after
        // the command and no longer hold after the undo. ClearStyles must change Sub and spare the
        // document's background, while ClearAllStyles must change both.
        std::function<bool()> changed;
    } cases[] = {
        {IXCommands::SwitchRootShape, 5, "Sub", [&] { return frameTypes() == QList<int>(frameTypes().size(), 5); }},
        {IXCommands::ChangeLevel, 1, "Sub", [&] { return collapsed("Sub") && !collapsed("Main"); }},
        {IXCommands::ClearStyles, 0, "Sub",
         [&] { return subFont() != setSize && documentBackground() == setBackground; }},
        {IXCommands::ClearAllStyles, 0, "Sub",
         [&] { return subFont() != setSize && documentBackground() != setBackground; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.selector());
        select(QString::fromLatin1(c.selection));
        const QList<int> shapes = frameTypes();
        send(c.command, c.tag);
        // For shape 5 the list of root frame types is compared with one of equal length filled
        // with 5, so a single root left out fails the case.
        EXPECT_TRUE(c.changed());
        undo();
        EXPECT_FALSE(c.changed());
        // Everything the cases can touch is compared, not just what this command changes. That
        // also makes sure the next case starts from the same map.
        EXPECT_EQ(frameTypes(), shapes);
        EXPECT_FALSE(collapsed("Sub"));
        EXPECT_EQ(subFont(), setSize);
        EXPECT_EQ(documentBackground(), setBackground);
        EXPECT_FALSE(document->undoManager()->canUndo());
    }
}

TEST_F(ViewCommandsTest, EachShippedStyleRestylesTheMapAsOneUndoStep)
{
    const QList<IXDocumentStyles::Entry>& styles = IXDocumentStyles::stylesList();
    ASSERT_GE(styles.size(), 3);
    // This reference is kept through all the switches, so the checks rely on a style changing the
    // document's sheet in place and not putting another object there.
    IXStyleSheetNode& sheet = *node->styleSheet();
    // Type 2 is the master of root branches: the next test writes a rootbranch element and reads
    // it back under this number.
    const QString originalRoot = masterValue(sheet, 2, "branch.frame.fill.bgcolor1");
    const QString originalMindMap = masterValue(layoutSheet(IXLayoutMindMapName), 2, "branch.frame.type");
    controller->documentWindow()->resize(900, 560);
    for (int index = 0; index < styles.size(); ++index) {
        SCOPED_TRACE(styles[index].name.toStdString());
        // The expected values are read from the shipped file itself, so a style added to the list
        // is covered without a change here. Each archive must contain document.styles.xml, as its
        // data is used without a check.
        const std::optional<UTZipArchive> archive = UTZipArchive::fromData(shippedArchive(index));
        ASSERT_TRUE(archive);
        const auto shipped
            = IXStyleSheetNode::styleSheetFromData(*archive->dataByName(QStringLiteral("document.styles.xml")));
        ASSERT_TRUE(shipped);
        // The place in stylesList() is also the tag of the style's menu item, so the two orders
        // have to agree.
        send(IXCommands::SwitchDocumentStyle, index);
        EXPECT_TRUE(dialogs.presentedErrors.isEmpty());
        for (const char* key : {"branch.frame.fill.bgcolor1", "branch.text.fgcolor", "branch.line.color"})
            EXPECT_EQ(masterValue(sheet, 2, key), masterValue(*shipped, 2, key)) << key;
        EXPECT_EQ(masterValue(sheet, 1, "document.bgcolor"), masterValue(*shipped, 1, "document.bgcolor"));
        settle();
        controller->layoutContext()->performLayoutIfNeeded();
        // Fitting the map is only for the picture. It must not add an undo step, or the single
        // undo() below would take back the wrong thing.
        IXScalingScrollView::scalingScrollView(controller->documentView())->scaleToFit(nullptr);
        settle();
        writeRenders(controller->documentWindow(), QStringLiteral("wincmds-style-") + styles[index].name);
        undo();
        EXPECT_EQ(masterValue(sheet, 2, "branch.frame.fill.bgcolor1"), originalRoot);
        // A style can also bring sheets for single layouts, so the undo is checked on the mind
        // map's sheet as well as on the document's.
        EXPECT_EQ(masterValue(layoutSheet(IXLayoutMindMapName), 2, "branch.frame.type"), originalMindMap);
        EXPECT_FALSE(document->undoManager()->canUndo());
    }
}

TEST_F(ViewCommandsTest, AnArchiveChangesOnlyTheSheetsItHas)
{
    // Holds a sheet for the mind map alone, with frame type 9 for root branches, so any change to
    // another sheet would come from applying more than the archive has.
    const QByteArray mindmap = R"(<?xml version="1.0" encoding="UTF-8"?>
<styles xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="styles.xsd" version="1" revision="1"><rootbranch><a n="branch.frame.type" v="9"/></rootbranch></styles>)";
    // In this test the name document means the value in the document's sheet and hides the
    // fixture's member.
    const QString document = masterValue(*node->styleSheet(), 2, "branch.frame.type");
    const QString topdown = masterValue(layoutSheet(IXLayoutTopDownName), 2, "branch.frame.type");
    PLError error;
    ASSERT_TRUE(IXDocumentStyles::applyArchive(*node, zipOf({{QStringLiteral("mindmap.styles.xml"), mindmap}}), &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(masterValue(layoutSheet(IXLayoutMindMapName), 2, "branch.frame.type"), QStringLiteral("9"));
    EXPECT_EQ(masterValue(*node->styleSheet(), 2, "branch.frame.type"), document);
    EXPECT_EQ(masterValue(layoutSheet(IXLayoutTopDownName), 2, "branch.frame.type"), topdown);
}

TEST_F(ViewCommandsTest, ADamagedArchiveLeavesTheWholeMapUnchanged)
{
    // A real sheet from a shipped style serves as the good part, so that a refusal must come from
    // the damaged part beside it.
    const QByteArray archive = shippedArchive(0);
    const std::optional<UTZipArchive> zip = UTZipArchive::fromData(archive);
    ASSERT_TRUE(zip);
    const QByteArray sheet = *zip->dataByName(QStringLiteral("document.styles.xml"));
    // The damage sits in a part applied after the document's, so applying part by part would
    // leave the document restyled.
    QByteArray badChecksum = zipOf({{QStringLiteral("document.styles.xml"), sheet},
                                    {QStringLiteral("topdown.styles.xml"), QByteArray(4000, 'x')}});
    // Finds the run of x in the archive's bytes and changes one letter inside it, so the contents
    // no longer match their checksum while the headers stay whole. This needs the part to be
    // stored uncompressed, or the run would not be found.
    badChecksum[badChecksum.indexOf(QByteArray(40, 'x')) + 10] = 'y';
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not a zip", QByteArray("plain text")},
        {"no sheet", zipOf({{QStringLiteral("readme.txt"), "hello"}})},
        {"bad checksum", badChecksum},
        {"not XML",
         zipOf({{QStringLiteral("document.styles.xml"), sheet},
                {QStringLiteral("timeline.styles.xml"), "<styles><canvas>"}})},
        {"not a sheet",
         zipOf({{QStringLiteral("document.styles.xml"), sheet},
                {QStringLiteral("mindmap.styles.xml"), "<?xml version=\"1.0\"?><shapes/>"}})},
    };
    // Read once, before the first case, so a change left by one case would also show in those
    // after it.
    const QString before = masterValue(*node->styleSheet(), 2, "branch.frame.fill.bgcolor1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PLError error;
        EXPECT_FALSE(IXDocumentStyles::applyArchive(*node, c.bytes, &error));
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        EXPECT_EQ(masterValue(*node->styleSheet(), 2, "branch.frame.fill.bgcolor1"), before);
        // Events run first, so that an undo step recorded late would still be seen. A refused
        // archive must leave neither a change nor a step.
        spin();
        EXPECT_FALSE(document->undoManager()->canUndo());
    }
}

TEST_F(ViewCommandsTest, FullScreenHidesAndRestoresToolbarInspectorsAndZoom)
{
    auto* toolbar = controller->documentWindow()->addToolBar(QStringLiteral("Tools"));
    // The second toolbar is hidden from the start. It shows whether leaving full screen gives each
    // toolbar its earlier state or simply shows them all.
    auto* hidden = controller->documentWindow()->addToolBar(QStringLiteral("Hidden"));
    toolbar->show();
    hidden->hide();
    IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(controller->documentView());
    ASSERT_TRUE(scroller);
    scroller->setScaleFactor(1.5);
    IXViewCommands& commands = controller->viewCommands();
    // Nothing saved: nothing changes.
    commands.restoreAfterFullScreenMode();
    EXPECT_EQ(scroller->scaleFactor(), 1.5);
    EXPECT_TRUE(toolbar->isVisible());

    controller->viewCommands().adaptToFullScreenMode();
    // The window system may change the window's state later than the call, so both effects are
    // waited for. The expectations below report it if they did not come.
    waitUntil([&] { return controller->documentWindow()->isFullScreen() && !toolbar->isVisible(); });
    for (const QString& key :
         {IXViewCommands::ScaleStateKey, IXViewCommands::WinFrameStateKey, IXViewCommands::InspectorStateKey})
        EXPECT_TRUE(commands.windowState().contains(key)) << key.toStdString();
    EXPECT_EQ(commands.windowState().value(IXViewCommands::ScaleStateKey).toDouble(), 1.5);
    EXPECT_TRUE(controller->documentWindow()->isFullScreen());
    EXPECT_FALSE(toolbar->isVisible());

    controller->viewCommands().restoreAfterFullScreenMode();
    waitUntil([&] { return !controller->documentWindow()->isFullScreen() && toolbar->isVisible(); });
    EXPECT_FALSE(controller->documentWindow()->isFullScreen());
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(scroller->scaleFactor(), 1.5);
    // Restoring uses up the saved state, so another restore would find nothing saved and leave the
    // window alone, as at the start of this test.
    EXPECT_TRUE(commands.windowState().isEmpty());
}

TEST_F(ViewCommandsTest, PrintViewHidesTheNoteEditorAndShowsItOnlyIfItWasShown)
{
    IXWindowNoteEditor& notes = controller->noteEditor();
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        // The editor only has a toggle, so it is used just when the present state differs from the
        // one this round needs.
        if (notes.isEditorVisible() != shown) notes.toggleTextEditor();
        spin();
        send(IXCommands::TogglePrintView);
        EXPECT_EQ(controller->documentLayout(), 9);
        EXPECT_FALSE(notes.isEditorVisible());
        send(IXCommands::TogglePrintView);
        EXPECT_EQ(controller->documentLayout(), 0);
        // With the editor shown before, it must come back; with it hidden before, it must stay
        // hidden. Always showing it on the way out would pass the first round and fail the second.
        EXPECT_EQ(notes.isEditorVisible(), shown);
    }
}

}  // namespace
