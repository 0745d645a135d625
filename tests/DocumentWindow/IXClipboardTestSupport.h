/*
 * Opens a copy of a fixture map in a real window and lets tests speak of it in short strings.
 * SetUp installs the process-wide hooks before it opens the document, grows the map with undo off,
 * then waits for the window and the layout; TearDown closes the documents and takes the hooks out.
 * Names go in through named() and select(), and come back through nameOf(), selected() and
 * outline(), so a test can compare text with text. The helpers share the document, controller and
 * node that SetUp fills in, and need it to have succeeded.
 */
#pragma once

// A document window on a small map, offscreen, for the clipboard and drop tests:
// Main{flag,star}(Sub{smile}(One Two Three)) and Second with a picture and a comment, a
// floating picture on Sub and the floating comment "Note" from the fixture.

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFloatingReferenceNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXToolEnvironment.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentViews/IXWindowControllerLookup.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Application/IXShellServices.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "IXShellTestSupport.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXMapCellFactory.h"
#include "TestSupport/TestPatience.h"
#include "UtilityWidgets/UTBeep.h"

#include <QTest>
#include <QWindow>

class ClipboardWindowTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        IXLayoutCellFactory::install(&m_cells);
        IXWindowController::installAsShellControllers();
        IXApplicationServices::install(&m_services);
        IXApplication::instance()->setDelegate(&IXAppController::sharedController());
        // The beep becomes a counter for the tests; the former sound is kept so that TearDown can
        // put it back.
        m_previousSound = UTBeep::setSound([this] { ++beeps; });

        PLError error;
        document = IXDocumentController::shared().openDocument(
            copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("map.ixd")), true, &error);
        ASSERT_TRUE(document);
        // front() needs the opening to have made a window controller. One of another class gives
        // null here, and the assertion ends SetUp.
        controller = dynamic_cast<IXWindowController*>(document->windowControllers().front());
        ASSERT_TRUE(controller);
        node = document->documentNode();
        // Undo stays off while the map is grown, so a test does not find these additions among the
        // steps it can undo.
        node->disableUndo();
        for (const char* title : {"One", "Two", "Three"}) {
            auto leaf = std::make_shared<IXBranchNode>();
            leaf->setTitle(QString::fromLatin1(title));
            // The index -1 appends, which keeps the leaves in the order One, Two, Three.
            branch(QStringLiteral("Sub"))->insertBranch(leaf, -1);
        }
        branch(QStringLiteral("Main"))->setIcons({QStringLiteral("flag"), QStringLiteral("star")});
        branch(QStringLiteral("Sub"))->setIcons({QStringLiteral("smile")});
        branch(QStringLiteral("Second"))->addPicture();
        branch(QStringLiteral("Second"))->addComment()->setTitle(QStringLiteral("Remark"));
        // first() needs a picture in the list, so the fixture must bring its floating one. The
        // cast is unchecked and relies on the same.
        static_cast<IXFloatingReferenceNode&>(*node->pictures().first())
            .setFloatingTargetNode(branch(QStringLiteral("Sub")));
        node->enableUndo();
        controller->setDocumentLayout(0);
        // A widget has no window handle before its native window exists, hence the null check
        // ahead of the wait.
        QWindow* window = controller->documentWindow()->windowHandle();
        ASSERT_TRUE(window && QTest::qWaitForWindowActive(window, TestPatience::Milliseconds));
        // Waits 50 ms longer than the controller's delay after opening, so that delayed work runs
        // here and not in the middle of a test.
        spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
        // centreOf() reads the cells' positions, so the layout has to be up to date before a test
        // starts.
        controller->layoutContext()->performLayoutIfNeeded();
    }
    void TearDown() override
    {
        IXToolManager::sharedManager()->discardCurrentTool();
        // The documents go while the services and the cell factory are still installed, since
        // their windows were built with them.
        for (IXDocument* each : IXDocumentController::shared().documents())
            IXDocumentController::shared().removeDocument(each);
        IXApplication::instance()->setDelegate(nullptr);
        IXDocument::setWindowControllerFactory({});
        IXWindowControllerLookup::install(nullptr);
        IXToolEnvironment::install(nullptr);
        // The services and the cell factory were installed by address and are members of this
        // fixture, so the pointers must be withdrawn before it is destroyed.
        IXApplicationServices::install(nullptr);
        IXLayoutCellFactory::install(nullptr);
        UTBeep::setSound(m_previousSound);
        spin(10);
    }

    static QList<std::shared_ptr<IXBranchNode>> allBranches(const IXDocumentNode& document)
    {
        QList<std::shared_ptr<IXBranchNode>> branches;
        for (const auto& root : document.rootBranches()) branches << std::static_pointer_cast<IXBranchNode>(root);
        // The list is its own queue: size() is read again on each turn, so branches appended here
        // are visited later. Main and Second come first, then Sub, then One, Two and Three. An
        // index is used because appending may move the elements.
        for (qsizetype i = 0; i < branches.size(); ++i) branches << branches[i]->branches();
        return branches;
    }

    // The first branch of that title, in breadth-first order.
    std::shared_ptr<IXBranchNode> branch(const QString& title, IXDocumentNode* in = nullptr) const
    {
        for (const auto& each : allBranches(in ? *in : *node))
            if (each->storedTitle() == title) return each;
        return nullptr;
    }

    // "doc" and "pic" are reserved words, and comments are tried before branches, so a comment
    // hides a branch of the same title. An unknown name gives null.
    std::shared_ptr<IXNode> named(const QString& name) const
    {
        if (name == QLatin1String("doc")) return node;
        if (name == QLatin1String("pic")) return node->pictures().value(0);
        for (const auto& comment : node->comments())
            if (comment->title() == name) return comment;
        return branch(name);
    }

    // Takes names separated by commas, in the order the selection gets them. An empty string
    // selects nothing, and a title with a comma in it cannot be named.
    void select(const QString& names, IXWindowController* in = nullptr)
    {
        IXSelection::NodeList nodes;
        for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) nodes << named(name);
        (in ? in : controller)->setSelection(IXSelection::selectionWithArray(nodes));
        spin();
    }

    // The way back from named(). Pictures all read "pic", so the text does not tell two of them
    // apart.
    static QString nameOf(IXNode& each)
    {
        if (each.isDocument()) return QStringLiteral("doc");
        if (each.isPicture()) return QStringLiteral("pic");
        return each.isBranch() ? static_cast<IXBranchNode&>(each).title() : each.title();
    }

    QString selected(IXWindowController* in = nullptr) const
    {
        QStringList names;
        for (const auto& each : (in ? in : controller)->selection().nodes()) names << nameOf(*each);
        return names.join(QLatin1Char(','));
    }

    // The map in one line: each branch with its picture, comment, attachments and icons, its
    // sub-branches in parentheses; then the floating nodes and their anchors.
    static QString outline(IXBranchNode& each)
    {
        QString text = nameOf(each);
        if (each.picture()) text += QStringLiteral("+pic");
        if (each.comment()) text += QStringLiteral("+") + each.comment()->title();
        for (const auto& attachment : each.attachments()) text += QStringLiteral("@") + attachment->title();
        if (!each.icons().isEmpty()) text += QStringLiteral("{%1}").arg(each.icons().join(QLatin1Char(',')));
        QStringList children;
        for (const auto& child : each.branches()) children << outline(*child);
        // Each child is written by the same function, so Sub reads "Sub{smile}(One Two Three)" and
        // a plain leaf is its bare title.
        if (!children.isEmpty()) text += QStringLiteral("(%1)").arg(children.join(QLatin1Char(' ')));
        return text;
    }
    static QString outline(IXDocumentNode& document)
    {
        QStringList parts;
        for (const auto& root : document.rootBranches()) parts << outline(static_cast<IXBranchNode&>(*root));
        QStringList floating;
        for (const auto& each : document.pictures() + document.comments()) {
            const std::shared_ptr<IXNode> target = each->floatingTargetNode();
            // A picture anchored to Sub reads "pic>Sub"; a node without a target is its name
            // alone.
            floating << nameOf(*each) + (target ? QStringLiteral(">") + nameOf(*target) : QString());
        }
        return parts.join(QLatin1Char(' ')) + QStringLiteral(" | ") + floating.join(QLatin1Char(' '));
    }
    QString outline() const { return outline(*node); }

    IXMapView* mapView() const { return dynamic_cast<IXMapView*>(controller->documentView()); }

    // The centre of a node's cell in the map view's Qt coordinates.
    QPointF centreOf(const QString& name) const
    {
        // The named node must exist and already have a cell. Its bounds leave the cell's own
        // coordinates first, then the midpoint goes through the context to the view and from there
        // to Qt.
        IXLayoutContext* context = controller->layoutContext();
        IXLayoutCell* cell = context->cells().cellForNode(named(name).get());
        const PLRect bounds = cell->convertRectToCell(cell->bounds(), nullptr);
        const PLPoint inView
            = context->coordinates().convertPointFromCell(PLPoint(bounds.midX(), bounds.midY()), nullptr);
        return mapView()->pointToQt(inView);
    }

    // Held by the shared document controller, not by the fixture: the pointer is no longer usable
    // once the document is removed.
    IXDocument* document = nullptr;
    IXWindowController* controller = nullptr;
    std::shared_ptr<IXDocumentNode> node;
    FakeDialogs dialogs;
    int beeps = 0;

private:
    IXMapCellFactory m_cells;
    IXShellServices m_services;
    UTBeep::Sound m_previousSound;
};
