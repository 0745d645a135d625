// Copy, cut and paste through the application's clipboard, offscreen, on a small map: copies
// that paste back as independent subtrees in the same and in another document, indented text
// for other programs and from them, pictures, styles, the menu items' states, and pastes
// that fail leaving nothing behind.
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXTabularText.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXPasteboard.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Commands/IXClipboardCommands.h"
#include "DocumentWindow/Commands/IXNodeCommands.h"
#include "IXClipboardTestSupport.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/Text/PLAttributedString.h"
#include "Platform/Text/PLRTFWriter.h"
#include "Platform/Text/PLTextAttachment.h"
#include "TestSupport/TestPatience.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

// Encodes a single-colour picture in memory. The same arguments give the same bytes in one run, so
// a test can compare stored data with a second call instead of keeping the first result.
QByteArray pngBytes(int width, int height, QColor colour = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Drives the commands by name through the application, as a menu would. The clipboard is shared by
// the whole process, so what one step leaves there is what the next paste or state query sees,
// even across documents.
class ClipboardCommandsTest : public ClipboardWindowTest {
protected:
    // The command is sent without a target, so the application decides who handles it. A failed
    // ASSERT_TRUE leaves only this helper, not the test that called it.
    void send(IXCommand command)
    {
        ASSERT_TRUE(IXApplication::instance()->sendAction(command.toByteArray(), nullptr, nullptr));
        spin();
    }
    static QClipboard* clipboard() { return QGuiApplication::clipboard(); }
    // Puts data on the clipboard as another program would.
    static void offer(QMimeData* data)
    {
        // The clipboard takes ownership of the data, so it must come from new and must not be
        // offered a second time.
        clipboard()->setMimeData(data);
        spin();
    }
    static void offerText(const QString& text)
    {
        auto* data = new QMimeData;
        data->setText(text);
        offer(data);
    }
    PLUndoManager& undo() const { return *document->undoManager(); }
    // Binds a throwaway item to the command and validates it, so the state is worked out anew from
    // the current selection and clipboard on every call.
    bool isEnabled(IXCommand command) const
    {
        QAction item;
        IXActionItem::setAction(&item, command.toByteArray());
        return IXActionBridge::validate(&item);
    }
    // Opens a second document beside the fixture's own and waits 50 ms longer than the
    // controller's opening delay, so that the window has settled before it is used. The new window
    // is not yet made active; that is left to activate().
    IXWindowController* newWindow() const
    {
        PLError error;
        IXDocument* other = IXDocumentController::shared().openUntitledDocument(true, &error);
        EXPECT_TRUE(other);
        auto* window = dynamic_cast<IXWindowController*>(other->windowControllers().front());
        window->setDocumentLayout(0);
        spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
        return window;
    }
    // Must come before commands meant for another document: they carry no target, so the active
    // window decides where they land.
    void activate(IXWindowController* window)
    {
        window->documentWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->documentWindow()->windowHandle(), TestPatience::Milliseconds));
        spin();
    }
};

// Everything of a subtree that a copy must keep: titles, icons, pictures with their bytes,
// notes with their text, the styles of the map layout; and every node's id.
struct Subtree {
    QString outline;
    QStringList notes;
    QList<QByteArray> pictures;
    // In the same breadth-first order as ids: the top branch first, then its children from left to
    // right.
    QList<float> lineWidths;
    QStringList ids;
};

// Walks the subtree breadth first, using the growing list as its queue. Two trees of equal shape
// therefore give lists that can be compared entry by entry.
Subtree subtreeOf(const std::shared_ptr<IXBranchNode>& top, IXLayoutContext* context)
{
    Subtree result;
    result.outline = ClipboardWindowTest::outline(*top);
    QList<std::shared_ptr<IXBranchNode>> branches {top};
    for (qsizetype i = 0; i < branches.size(); ++i) {
        const auto& each = branches[i];
        result.ids << each->uniqueId();
        for (const auto& note : each->textnotes()) result.notes << note->text().string();
        // A picture without data still adds an empty entry, so a copy that lost its bytes differs
        // from the original instead of going unnoticed.
        if (each->picture()) result.pictures << each->picture()->targetData().value_or(QByteArray());
        // Reads the width in effect, which for a branch without its own value depends on its
        // depth.
        result.lineWidths << context->styleForReading(each.get())->value(IXStyle::BranchLineWidth);
        // Must stay last in the loop: appending can move the list's storage, and the reference
        // held in "each" points into it.
        branches << each->branches();
    }
    return result;
}

TEST_F(ClipboardCommandsTest, CopiedBranchesPasteAsIndependentEqualSubtreesHereAndInAnotherDocument)
{
    // Sub gets a note, a picture stored in the package and a style of the map layout.
    const auto sub = branch(QStringLiteral("Sub"));
    sub->addTextnote()->setTextString(QStringLiteral("A note on Sub"));
    const auto picture = sub->addPicture();
    picture->addPictureData(pngBytes(20, 20), IXDocumentNode::newUniqueId());
    // Only Two gets a width of its own; the other branches keep what their depth gives them. The
    // last part of the test relies on that difference.
    controller->layoutContext()
        ->styleForNode(branch(QStringLiteral("Two")).get())
        ->setValue(IXStyle::BranchLineWidth, 5);
    spin();
    const Subtree original = subtreeOf(sub, controller->layoutContext());
    // Guards the comparisons below, which would also hold if the walk found no notes in either
    // tree.
    ASSERT_EQ(original.notes, QStringList {QStringLiteral("A note on Sub")});

    // Selecting a branch with one of its sub-branches copies the outer one once.
    select(QStringLiteral("Sub,Two"));
    send(IXCommands::Copy);
    // One tab for each level below the copied branch. Had Two been copied a second time for
    // itself, an unindented "Two" line would follow.
    EXPECT_EQ(clipboard()->text(), QStringLiteral("Sub\n\tOne\n\tTwo\n\tThree\n"));
    EXPECT_TRUE(clipboard()->mimeData()->hasFormat(IXPasteboard::SelectionType));
    // The program's own formats carry just a marker on the clipboard; the nodes and styles stay in
    // a buffer of this process.
    EXPECT_EQ(clipboard()->mimeData()->data(IXPasteboard::StylesType), QByteArray("Local pasteboard"));

    select(QStringLiteral("Second"));
    send(IXCommands::Paste);
    // The second paste uses the same copy, so the first one must not use up the buffer or hand out
    // its nodes.
    send(IXCommands::Paste);
    const auto second = branch(QStringLiteral("Second"));
    ASSERT_EQ(second->branches().size(), 2);
    EXPECT_EQ(selected(), QStringLiteral("Second")) << "the selection is left as it was";
    // Starts with the four ids of the original and takes in those of each paste, so the second
    // paste is checked against the original and the first paste alike.
    QSet<QString> ids(original.ids.begin(), original.ids.end());
    for (const auto& pasted : second->branches()) {
        const Subtree copy = subtreeOf(pasted, controller->layoutContext());
        EXPECT_EQ(copy.outline, original.outline);
        EXPECT_EQ(copy.notes, original.notes);
        EXPECT_EQ(copy.pictures, original.pictures);
        // All widths can be equal here because Sub sits directly below a root in both places,
        // under Main and now under Second.
        EXPECT_EQ(copy.lineWidths, original.lineWidths);
        for (const QString& id : copy.ids) EXPECT_FALSE(ids.contains(id)) << "ids are new in every paste";
        ids.unite(QSet<QString>(copy.ids.begin(), copy.ids.end()));
    }
    // The two pastes are independent: changing one leaves the other.
    second->branches().first()->setTitle(QStringLiteral("Changed"));
    EXPECT_EQ(second->branches().last()->storedTitle(), QStringLiteral("Sub"));
    spin();
    // The first undo takes back the title change, so two branches remain; the next two remove one
    // paste each, giving 1 and then 0.
    for (qsizetype left : {2, 1, 0}) {
        undo().undo();
        spin();
        EXPECT_EQ(second->branches().size(), left) << "each paste is one undo step";
    }

    // Into another document, with nothing selected: a root branch without icons at the
    // click point (the centre of the visible area).
    IXWindowController* other = newWindow();
    activate(other);
    // Where the click point lies on the canvas before the new root grows it.
    const PLPoint place
        = other->layoutContext()->coordinates().convertPointToCell(other->nodeCommands().clickPoint(), nullptr);
    send(IXCommands::Paste);
    const auto otherNode = other->documentNode();
    ASSERT_EQ(otherNode->rootBranches().size(), 1);
    const auto root = std::static_pointer_cast<IXBranchNode>(otherNode->rootBranches().first());
    const Subtree copy = subtreeOf(root, other->layoutContext());
    EXPECT_EQ(copy.outline, QStringLiteral("Sub+pic(One Two Three)"));
    EXPECT_EQ(copy.notes, original.notes);
    EXPECT_EQ(copy.pictures, original.pictures);
    // Its own width came along; the others follow the depths of the new place.
    EXPECT_EQ(copy.lineWidths.value(2), 5);
    // A root keeps its place on the canvas in this style value, hence the comparison with the
    // converted click point.
    EXPECT_EQ(other->layoutContext()->styleForReading(root.get())->value(IXStyle::BranchParentOffset), place);
}

TEST_F(ClipboardCommandsTest, CutIsOneStepThatUndoRestoresAndFloatingNodesPasteAnchoredToTheTarget)
{
    // In an outline, braces hold icons and brackets the sub-branches. Floating nodes follow the
    // bar, and "pic>Sub" is a picture anchored to Sub.
    const QString initial = outline();
    // A branch, a floating picture anchored to it and a free note go in one cut, so branches and
    // floating nodes have to share one undo step.
    select(QStringLiteral("pic,Note,Sub"));
    send(IXCommands::Cut);
    EXPECT_EQ(outline(), QStringLiteral("Main{flag,star} Second+pic+Remark | "));
    EXPECT_EQ(selected(), QStringLiteral("doc"));
    undo().undo();
    spin();
    EXPECT_EQ(outline(), initial);
    // Nothing is left to undo after a single step, so the cut did not record a second one.
    EXPECT_FALSE(undo().canUndo());

    // Only floating nodes: no text for other programs; pasted on a branch they are anchored
    // to it, 0.7 of its cell out.
    select(QStringLiteral("Note"));
    send(IXCommands::Copy);
    EXPECT_FALSE(clipboard()->mimeData()->hasText());
    select(QStringLiteral("Second"));
    send(IXCommands::Paste);
    EXPECT_EQ(
        outline(),
        QStringLiteral("Main{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark | pic>Sub Note Note>Second"));
    // The pasted note comes after the original, which stays unanchored in the outline above.
    const auto pasted = node->comments().last();
    // The expected offset comes from the commands' own helper, so this checks that pasting uses
    // that rule, not the figures it yields.
    EXPECT_EQ(controller->layoutContext()->styleForReading(pasted.get())->value(IXStyle::FloatingTargetOffset),
              IXNodeCommands::floatingAnchorOffset(controller->layoutContext(), branch(QStringLiteral("Second")).get(),
                                                   PLSize(0, 0), 200));
}

TEST_F(ClipboardCommandsTest, TextFromOtherProgramsPastesAsBranchesInOneStep)
{
    const QString initial = outline();
    // Gamma, two spaces in, goes under Beta (one tab in), the nearest line less indented.
    offerText(QStringLiteral("Alpha\r\n\tBeta\r\n\t\t\tDeep\r\n\r\n  Gamma\r\nDelta"));
    select(QStringLiteral("Two"));
    send(IXCommands::Paste);
    EXPECT_EQ(outline(),
              QStringLiteral("Main{flag,star}(Sub{smile}(One Two(Alpha(Beta(Deep Gamma)) Delta) Three)) "
                             "Second+pic+Remark | pic>Sub Note"));
    // One undo removes all five new branches, although they landed under two separate tops, Alpha
    // and Delta.
    undo().undo();
    spin();
    EXPECT_EQ(outline(), initial);

    // With nothing selected they are roots; a copy in this program reaches others as text.
    select(QStringLiteral("doc"));
    // Pastes the text still on the clipboard; the new roots go behind the existing ones.
    send(IXCommands::Paste);
    EXPECT_EQ(outline(),
              QStringLiteral("Main{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark Alpha(Beta(Deep "
                             "Gamma)) Delta | pic>Sub Note"));
}

TEST_F(ClipboardCommandsTest, AMarkerThisProcessDidNotWriteIsNotItsBuffer)
{
    select(QStringLiteral("Sub"));
    // Fills this process's buffer with Sub, so a paste that trusted the marker alone would insert
    // Sub and not the text.
    send(IXCommands::Copy);
    // Another running copy of the program copied since: its marker and its text.
    auto* data = IXPasteboard::makeLocalData({IXPasteboard::SelectionType});
    data->setText(QStringLiteral("Elsewhere"));
    offer(data);
    select(QStringLiteral("Second"));
    send(IXCommands::Paste);
    EXPECT_EQ(outline(*branch(QStringLiteral("Second"))), QStringLiteral("Second+pic+Remark(Elsewhere)"));
}

TEST_F(ClipboardCommandsTest, PicturesPasteOntoTheSelectedBranchOrFloatAtTheCentre)
{
    auto* data = new QMimeData;
    data->setData(IXPasteboard::PNGType, pngBytes(400, 200));
    offer(data);
    select(QStringLiteral("Two"));
    send(IXCommands::Paste);
    const auto picture = branch(QStringLiteral("Two"))->picture();
    ASSERT_TRUE(picture);
    // Stored in the package under a fresh id that is also its title.
    const QString id = picture->title();
    // The reference is the id with "local:" in front, while the part in the package goes by the
    // bare id.
    EXPECT_EQ(picture->targetRef(), QStringLiteral("local:") + id);
    // The bytes are stored as they were offered, not encoded again from a decoded image.
    EXPECT_EQ(node->packageParts().dataNamed(id), pngBytes(400, 200));
    EXPECT_EQ(picture->style()->value(IXStyle::PictureSize), picture->adjustSize(PLSize(100, 100)));
    EXPECT_EQ(selected(), QStringLiteral("Two"));

    // Without a branch: floating at the centre of the visible area, selected.
    const qsizetype before = node->pictures().size();
    select(QStringLiteral("doc"));
    // Taken before the paste, which may change the visible area, and converted because floating
    // offsets are kept in canvas coordinates.
    const PLRect visible = mapView()->visibleRect();
    const PLPoint centre = controller->layoutContext()->coordinates().convertPointToCell(
        PLPoint(visible.midX(), visible.midY()), nullptr);
    send(IXCommands::Paste);
    ASSERT_EQ(node->pictures().size(), before + 1);
    const auto floating = node->pictures().last();
    EXPECT_EQ(selected(), QStringLiteral("pic"));
    // Both floating pictures read "pic" in the selection text, so only comparing the node itself
    // tells which one is selected.
    EXPECT_EQ(controller->selection().firstNode(), floating);
    EXPECT_EQ(controller->layoutContext()->styleForReading(floating.get())->value(IXStyle::FloatingTargetOffset),
              centre);

    // Rich text with a picture beside a blank text stands for the picture.
    auto* rich = new QMimeData;
    rich->setText(QStringLiteral(" "));
    PLAttributedString text(QStringLiteral("see "));
    text.append(PLAttributedString::fromAttachment(
        PLTextAttachment::make(QStringLiteral("p.png"), pngBytes(30, 40, Qt::blue))));
    rich->setData(IXPasteboard::RTFType, PLRTFWriter::write(text));
    offer(rich);
    select(QStringLiteral("Three"));
    send(IXCommands::Paste);
    ASSERT_TRUE(branch(QStringLiteral("Three"))->picture());
    // 30 by 40 differs from the 400 by 200 picture offered earlier, so the picture must come from
    // the rich text.
    EXPECT_EQ(branch(QStringLiteral("Three"))->picture()->imageSize(), PLSize(30, 40));
}

TEST_F(ClipboardCommandsTest, PastesThatFindNothingUsableChangeNothingAndRecordNoStep)
{
    const QString initial = outline();
    // Each case holds a function and not the data itself, because the clipboard takes over
    // whatever it is given.
    const struct {
        const char* name;
        std::function<QMimeData*()> data;
    } cases[] = {
        {"bytes that are no picture",
         [] {
             auto* data = new QMimeData;
             data->setData(IXPasteboard::PNGType, QByteArray("not a picture"));
             return data;
         }},
        {"a blank text",
         [] {
             auto* data = new QMimeData;
             data->setText(QStringLiteral(" \t\r\n"));
             return data;
         }},
        {"rich text without pictures",
         [] {
             auto* data = new QMimeData;
             // No plain text is offered beside it, so the words inside rich text alone do not
             // become branches.
             data->setData(IXPasteboard::RTFType, PLRTFWriter::write(PLAttributedString(QStringLiteral("x"))));
             return data;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offer(c.data());
        // Covers both ways a paste can go: onto a branch, and onto the map with nothing selected.
        for (const char* selection : {"Two", "doc"}) {
            select(QString::fromLatin1(selection));
            send(IXCommands::Paste);
            EXPECT_EQ(outline(), initial);
            // An equal outline would not reveal an empty undo step; this does.
            EXPECT_FALSE(undo().canUndo());
        }
    }
}

TEST_F(ClipboardCommandsTest, PasteStylesGivesTheCopiedLayoutStyleWithoutItsLayoutType)
{
    IXLayoutContext* context = controller->layoutContext();
    const auto style = context->styleForNode(branch(QStringLiteral("One")).get());
    style->setValue(IXStyle::BranchLineWidth, 7);
    style->setValue(IXStyle::BranchLayoutType, 3);
    // An attribute One does not have. It must vanish from Three, which shows that pasting replaces
    // the branch's own attributes and does not merge into them.
    context->styleForNode(branch(QStringLiteral("Three")).get())->setValue(IXStyle::BranchFrameLineRoundness, 4);
    spin();
    select(QStringLiteral("One"));
    send(IXCommands::CopyStyles);
    EXPECT_FALSE(isEnabled(IXCommands::Paste)) << "styles alone paste no nodes";
    // Unlike nodes, styles can be pasted onto several branches at once.
    select(QStringLiteral("Two,Three"));
    ASSERT_TRUE(isEnabled(IXCommands::PasteStyles));
    send(IXCommands::PasteStyles);
    for (const char* name : {"Two", "Three"}) {
        SCOPED_TRACE(name);
        // These are the attributes set on the branch itself. A value in effect could also come
        // from elsewhere, so absence can only be checked here.
        const IXStyleAttributes attributes
            = context->styleForNode(branch(QString::fromLatin1(name)).get())->attributes();
        EXPECT_EQ(context->styleForReading(branch(QString::fromLatin1(name)).get())->value(IXStyle::BranchLineWidth),
                  7);
        EXPECT_FALSE(attributes.contains(QStringLiteral("branch.layout.type")));
        EXPECT_FALSE(attributes.contains(QStringLiteral("branch.frame.roundness")))
            << "the branch's own attributes are cleared first";
    }
    EXPECT_EQ(outline(), QStringLiteral("Main{flag,star}(Sub{smile}(One Two Three)) Second+pic+Remark | pic>Sub Note"));
}

TEST_F(ClipboardCommandsTest, MenuItemsAreEnabledOnlyWhereTheyDoSomething)
{
    select(QStringLiteral("doc"));
    EXPECT_FALSE(isEnabled(IXCommands::Copy));
    EXPECT_FALSE(isEnabled(IXCommands::Cut));
    select(QStringLiteral("Sub"));
    EXPECT_TRUE(isEnabled(IXCommands::Copy));
    send(IXCommands::Copy);
    EXPECT_TRUE(isEnabled(IXCommands::Paste));
    EXPECT_TRUE(isEnabled(IXCommands::PasteWithoutStyles));
    EXPECT_TRUE(isEnabled(IXCommands::PasteStyles));
    select(QStringLiteral("One,Two"));
    EXPECT_FALSE(isEnabled(IXCommands::Paste)) << "two targets";
    select(QStringLiteral("pic"));
    EXPECT_FALSE(isEnabled(IXCommands::Paste));
    select(QStringLiteral("doc"));
    EXPECT_TRUE(isEnabled(IXCommands::Paste));
    // Replaces the earlier copy with empty data: the state follows what is on the clipboard now,
    // not the nodes copied before.
    offer(new QMimeData);
    EXPECT_FALSE(isEnabled(IXCommands::Paste)) << "nothing usable";

    // The map itself is still selected here, so there is no branch to detach.
    EXPECT_FALSE(isEnabled(IXCommands::DetachBranchAsDocument));
    select(QStringLiteral("Sub"));
    EXPECT_TRUE(isEnabled(IXCommands::DetachBranchAsDocument));
    select(QStringLiteral("Main"));
    EXPECT_TRUE(isEnabled(IXCommands::DetachBranchAsDocument)) << "another root stays";
    // Leaves Main as the only root; detaching it would leave this document without any.
    node->removeRootBranch(branch(QStringLiteral("Second")));
    spin();
    select(QStringLiteral("Main"));
    EXPECT_FALSE(isEnabled(IXCommands::DetachBranchAsDocument)) << "the only root";
}

TEST_F(ClipboardCommandsTest, PasteWithoutStylesDropsTheCopiedStyles)
{
    controller->layoutContext()
        ->styleForNode(branch(QStringLiteral("One")).get())
        ->setValue(IXStyle::BranchLineWidth, 9);
    spin();
    select(QStringLiteral("One"));
    send(IXCommands::Copy);
    select(QStringLiteral("Three"));
    send(IXCommands::PasteWithoutStyles);
    // value(0) gives a null pointer when nothing was pasted, so the assertion below reports it
    // instead of the test reading past an empty list.
    const auto pasted = branch(QStringLiteral("Three"))->branches().value(0);
    ASSERT_TRUE(pasted);
    // The copy lies one level deeper than One did, so the test rules out the copied 9 and expects
    // no particular width.
    EXPECT_NE(controller->layoutContext()->styleForReading(pasted.get())->value(IXStyle::BranchLineWidth), 9);
}

TEST_F(ClipboardCommandsTest, DetachingBranchesMovesThemIntoANewDocument)
{
    const qsizetype documents = IXDocumentController::shared().documents().size();
    select(QStringLiteral("Sub"));
    send(IXCommands::DetachBranchAsDocument);
    spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
    ASSERT_EQ(IXDocumentController::shared().documents().size(), documents + 1);
    // The picture anchored to Sub leaves with it, while the free note stays behind.
    EXPECT_EQ(outline(), QStringLiteral("Main{flag,star} Second+pic+Remark | Note"));
    IXDocument* created = IXDocumentController::shared().documents().last();
    // Sub arrives without its smile icon, as it does when pasted as a root, and the picture is
    // still anchored to it.
    EXPECT_EQ(outline(*created->documentNode()), QStringLiteral("Sub(One Two Three) | pic>Sub"));
}

}  // namespace
