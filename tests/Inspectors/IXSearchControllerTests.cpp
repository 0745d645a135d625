// Find and replace over every kind of text: the order and wrap-around of hits under each option,
// replacing only the hit shown, Replace All (its end, its count, its one undo step), the look a
// replacement in a note takes, the enabled states, the recents and the stored options, and how a
// hit is shown in the window.
#include "IXSearchTestSupport.h"
#include "Inspectors/Search/IXSearchController.h"
#include "Platform/RichTextTestSupport.h"
#include "UtilityWidgets/UTBeep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Type = IXDocumentSearchEnumerator::Type;

// Texts in walking order: three branch titles, note title, note text, attachment, connection,
// branch comment, branch picture, second root, floating comment, floating picture.
const QStringList CatTexts {"cat Cat",  "category cat", "x",         "Note cat", "cat note text cat", "cat link",
                            "conn cat", "remark cat",   "photo cat", "gamma",    "floating cat",      "label cat"};

// Runs a search controller over a fake window whose document holds the twelve texts above. Tests
// drive it either through the panel's fields and actions, as a user would, or directly with
// setFindString and the calls that find without showing. They then check the hit range, the
// document's texts and what the window recorded. Settings, current window and sound are shared
// outside the fixture, so they are put in place around the controller's life: the settings have to
// be there before it is made, because a new controller reads its stored options.
class SearchControllerTest : public ::testing::Test {
protected:
    SearchControllerTest()
    {
        IXSearchController::installSettings([this] { return settings.make(); });
        IXInspectorController::setCurrentWindow(window.window());
        controller = std::make_unique<IXSearchController>();
        previousSound = UTBeep::setSound([this] { ++beeps; });
    }
    // The sound and the settings are installed as functions that capture this fixture, so both
    // must be taken back before it is gone. The controller is destroyed between the two, while the
    // settings can still be made.
    ~SearchControllerTest() override
    {
        UTBeep::setSound(previousSound);
        controller.reset();
        IXSearchController::installSettings({});
    }

    // Every hit of a direction until the first miss, as "text@position".
    QStringList allHits(bool forward)
    {
        QStringList hits;
        // The guard ends the loop if a search goes round forever without reporting a miss; the
        // longest expected list has 13 hits.
        for (int guard = 0; guard < 100; ++guard) {
            const bool found = forward ? controller->findForwardAndShow(false) : controller->findBackwardAndShow(false);
            if (!found) break;
            hits << QStringLiteral("%1@%2")
                        .arg(controller->searchEnumerator()->currentObject().value_or("?"))
                        .arg(controller->hitRange()->location);
        }
        return hits;
    }

    // A walker of its own reads the document from the start, so the result depends on neither the
    // controller's place nor its options, and picture labels are included even when the search
    // skips them.
    QStringList texts()
    {
        IXDocumentSearchEnumerator walker(window.fixture.document);
        QStringList all;
        while (const auto text = walker.nextObject()) all << *text;
        return all;
    }

    // Takes the user's way, through the panel's field and Find Next, so a hit is shown, a miss
    // beeps and the string enters the recents. Tests that want none of this call setFindString and
    // findForwardAndShow(false).
    void find(const QString& string)
    {
        controller->findField()->setEditText(string);
        controller->findNext();
    }

    TemporarySettings settings;
    FakeSearchWindow window {CatTexts};
    // Holds a pointer to the window, so it is declared after it and destroyed before it.
    FakeControllerLookup lookup {&window};
    std::unique_ptr<IXSearchController> controller;
    UTBeep::Sound previousSound;
    int beeps = 0;
};

// One row of the search table. The options are only the differences from the defaults, and the
// hits stand in the order in which the given direction reaches them.
struct FindCase {
    const char* name;
    QVariantMap options;
    QString find;
    bool forward;
    QStringList hits;
};

TEST_F(SearchControllerTest, FindsEachKindUnderEachOptionBothWaysAndWrapsAround)
{
    // Hits under the default options: case is ignored and picture labels are skipped, so "photo
    // cat" and "label cat" are absent. The number is the offset in the text: in "category cat" the
    // second hit is at 9, after eight letters and a space.
    const QStringList everyCat {"cat Cat@0",  "cat Cat@4",           "category cat@0",       "category cat@9",
                                "Note cat@5", "cat note text cat@0", "cat note text cat@14", "cat link@0",
                                "conn cat@5", "remark cat@7",        "floating cat@9"};
    QStringList backwards = everyCat;
    std::reverse(backwards.begin(), backwards.end());
    // Drops hits by the text before the "@", so naming "cat Cat" removes both of its hits.
    const auto without = [&](const QStringList& gone) {
        QStringList kept;
        for (const QString& hit : everyCat)
            if (!gone.contains(hit.section('@', 0, 0))) kept << hit;
        return kept;
    };
    // The candidate inside "category" fails; the word after it in the same text is found.
    QStringList wholeWords = everyCat;
    wholeWords.removeAll("category cat@0");
    QStringList wholeWordsBackwards = wholeWords;
    std::reverse(wholeWordsBackwards.begin(), wholeWordsBackwards.end());
    // The rows also show which option covers which text: object labels are the note's title, the
    // attachment and the connection, while the note's text has an option of its own. With picture
    // labels on, the first ten hits stay, through the branch comment, and the two pictures join in
    // at their places in walking order, which gives 13.
    const FindCase cases[] = {
        {"defaults", {}, "cat", true, everyCat},
        {"backwards", {}, "cat", false, backwards},
        {"match case", {{"optionMatchCase", true}}, "Cat", true, {"cat Cat@4"}},
        {"match case backwards", {{"optionMatchCase", true}}, "Cat", false, {"cat Cat@4"}},
        {"whole words", {{"optionWholeWords", true}}, "cat", true, wholeWords},
        {"whole words backwards", {{"optionWholeWords", true}}, "cat", false, wholeWordsBackwards},
        {"branch titles off", {{"findInBranchText", false}}, "cat", true, without({"cat Cat", "category cat"})},
        {"branch comments off", {{"findInBranchComments", false}}, "cat", true, without({"remark cat"})},
        {"floating comments off", {{"findInFloatingComments", false}}, "cat", true, without({"floating cat"})},
        {"text notes off", {{"findInTextNotes", false}}, "cat", true, without({"cat note text cat"})},
        {"object labels off",
         {{"findInObjectLabels", false}},
         "cat",
         true,
         without({"Note cat", "cat link", "conn cat"})},
        {"picture labels on",
         {{"findInPictureLabels", true}},
         "cat",
         true,
         QStringList(everyCat.mid(0, 10)) << "photo cat@6"
                                          << "floating cat@9"
                                          << "label cat@6"},
        {"nothing there", {}, "zebra", true, {}},
    };
    for (const FindCase& test : cases) {
        // Every option goes back to its default before the row's own are set, so nothing carries
        // over from the row before.
        SCOPED_TRACE(test.name);
        for (const QString& key : IXSearchController::optionKeys())
            controller->setOption(key, IXSearchController::defaultOptions().value(key).toBool());
        for (auto option = test.options.begin(); option != test.options.end(); ++option)
            controller->setOption(option.key(), option.value().toBool());
        controller->setFindString(test.find);
        // Each run ends on a miss, after which the next search starts over, so a row does not
        // depend on the place where the last one stopped.
        EXPECT_EQ(allHits(test.forward), test.hits);
        // After the last hit the search starts over at the first one.
        EXPECT_EQ(allHits(test.forward).value(0), test.hits.value(0));
    }
}

TEST_F(SearchControllerTest, AShownMissBeepsAndSaysNotFound)
{
    // Find Next shows its result, so the miss gives a beep and a message, both in the controller
    // and in the panel's label.
    find("zebra");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(controller->status(), "Not found");
    EXPECT_EQ(controller->panel()->findChild<QLabel*>("status")->text(), "Not found");
    // A hit clears the message and leaves the count of beeps alone.
    find("gamma");
    EXPECT_EQ(controller->status(), "");
    EXPECT_EQ(beeps, 1);
    // A backward miss beeps even unshown.
    controller->setFindString("zebra");
    EXPECT_FALSE(controller->findBackwardAndShow(false));
    EXPECT_EQ(beeps, 2);
}

TEST_F(SearchControllerTest, ReplaceActsOnlyOnTheHitShown)
{
    controller->setFindString("cat");
    controller->setReplaceString("dog");
    // Nothing was found yet: nothing to replace.
    EXPECT_FALSE(controller->doReplaceAndShow(false));
    // The second hit of "cat Cat" ends its text, so the walker's location went back to 0; the
    // replacement still lands on that hit, not on the first word.
    ASSERT_TRUE(controller->findForwardAndShow(false));
    ASSERT_TRUE(controller->findForwardAndShow(false));
    // Location 4 and length 3 are the second word of "cat Cat".
    EXPECT_EQ(controller->hitRange(), PLRange(4, 3));
    EXPECT_TRUE(controller->doReplaceAndShow(false));
    EXPECT_EQ(window.fixture.alpha->title(), "cat dog");
    // The hit is used up: a second replace changes nothing.
    EXPECT_FALSE(controller->doReplaceAndShow(false));
    EXPECT_EQ(window.fixture.alpha->title(), "cat dog");

    // A hit whose text changed under it is not replaced, and neither is another node.
    ASSERT_TRUE(controller->findForwardAndShow(false));
    // The search has gone on to "category cat", where the hit is the first three letters. Once the
    // title starts with "dog", those letters no longer match the find string, so the replace
    // refuses.
    EXPECT_EQ(controller->hitRange(), PLRange(0, 3));
    window.fixture.beta->setTitle("dogegory cat");
    EXPECT_FALSE(controller->doReplaceAndShow(false));
    EXPECT_EQ(window.fixture.beta->title(), "dogegory cat");

    // A replacement at the start of a text that leaves hits after it goes on in that text.
    controller->setFindString("c");
    // An empty replacement deletes the hit, which moves the rest of the text to the left.
    controller->setReplaceString("");
    window.fixture.beta->setTitle("ccc");
    controller->searchEnumerator()->resetToBegin();
    controller->setOption(IXSearchController::FindInBranchText, true);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(controller->findForwardAndShow(false));  // "cat dog"'s c, then "ccc"
    ASSERT_TRUE(controller->doReplaceAndShow(false));
    // Deleting the first letter of "ccc" leaves "cc", whose next hit is again at 0. Stepping over
    // the length of the old hit would start at 1 and miss a letter.
    ASSERT_TRUE(controller->findForwardAndShow(false));
    EXPECT_EQ(controller->searchEnumerator()->currentNode(), window.fixture.beta);
    EXPECT_EQ(controller->hitRange(), PLRange(0, 1));
}

TEST_F(SearchControllerTest, ReplaceAndFindMovesOnAndAPlainReplaceShowsItsText)
{
    RecordingToolManager tools;
    find("cat");
    controller->replaceField()->setEditText("dog");
    // Replaces the first word and goes straight on to the second, at 4 in "dog Cat".
    controller->replaceAndFind();
    EXPECT_EQ(window.fixture.alpha->title(), "dog Cat");
    EXPECT_EQ(controller->hitRange(), PLRange(4, 3));
    // Emptied so that only what the plain replace selects is left to check.
    window.selections.clear();
    controller->replace();
    EXPECT_EQ(window.fixture.alpha->title(), "dog dog");
    EXPECT_EQ(window.selections, QList<std::shared_ptr<IXNode>> {window.fixture.alpha});
}

// One row of the Replace All table. The rows give all twelve texts as they stand afterwards,
// changed or not, because the whole walk is compared.
struct ReplaceAllCase {
    const char* name;
    QVariantMap options;
    QString find;
    QString replace;
    QString status;
    QStringList texts;  // by index in walking order: the ones that change
};

TEST_F(SearchControllerTest, ReplaceAllEndsCountsAndIsOneUndoStep)
{
    // The counts follow from the texts: "a" occurs 15 times outside the two picture labels, for
    // example twice in "remark cat". A search that went back into its own "aa" would never end.
    // With case matched, "Cat" stays and "category" loses its start, which makes 10; with whole
    // words "Cat" changes and "category" stays, again 10.
    const ReplaceAllCase cases[] = {
        // The replacement holds the find string: each old occurrence is replaced once.
        {"growing",
         {},
         "a",
         "aa",
         "15 replaced",
         {"caat Caat", "caategory caat", "x", "Note caat", "caat note text caat", "caat link", "conn caat",
          "remaark caat", "photo cat", "gaammaa", "floaating caat", "label cat"}},
        {"deleting",
         {{"optionMatchCase", true}},
         "cat",
         "",
         "10 replaced",
         {" Cat", "egory ", "x", "Note ", " note text ", " link", "conn ", "remark ", "photo cat", "gamma", "floating ",
          "label cat"}},
        {"whole words",
         {{"optionWholeWords", true}},
         "cat",
         "dog",
         "10 replaced",
         {"dog dog", "category dog", "x", "Note dog", "dog note text dog", "dog link", "conn dog", "remark dog",
          "photo cat", "gamma", "floating dog", "label cat"}},
        {"nothing", {}, "zebra", "x", "Not found", CatTexts},
    };
    for (const ReplaceAllCase& test : cases) {
        SCOPED_TRACE(test.name);
        for (const QString& key : IXSearchController::optionKeys())
            controller->setOption(key, IXSearchController::defaultOptions().value(key).toBool());
        for (auto option = test.options.begin(); option != test.options.end(); ++option)
            controller->setOption(option.key(), option.value().toBool());
        // The event loop runs before the undo stack is emptied, so that nothing still waiting from
        // the row before ends up in the step under test.
        spinEventLoop();
        window.m_undo.removeAllActions();
        controller->findField()->setEditText(test.find);
        controller->replaceField()->setEditText(test.replace);
        controller->replaceAll();
        EXPECT_EQ(controller->status(), test.status);
        EXPECT_EQ(texts(), test.texts);
        spinEventLoop();
        // A row that changes nothing has nothing to undo. For the others one undo must restore
        // every text and leave the stack empty, which also gives the next row its starting texts.
        if (test.texts != CatTexts) {
            window.m_undo.undo();
            EXPECT_EQ(texts(), CatTexts);
            EXPECT_FALSE(window.m_undo.canUndo());
        }
    }
}

// A replacement in a note's text takes the look of the text it replaces (of its first
// character), whatever the runs around it; undo gives the note back as it was.
TEST_F(SearchControllerTest, ReplacementsInANoteKeepTheLookOfTheReplacedText)
{
    // Three looks that differ in font and in colour or underline, so that a replacement taking the
    // wrong run's look makes the comparison fail.
    PLTextAttributes large;
    large.font = PLFont(QStringLiteral("Helvetica"), 18, true);
    large.foregroundColor = QColor(Qt::red);
    PLTextAttributes plain;
    plain.font = PLFont(QStringLiteral("Times"), 11);
    PLTextAttributes italic;
    italic.font = PLFont(QStringLiteral("Courier"), 24, false, true);
    italic.foregroundColor = QColor(Qt::blue);
    italic.underlineStyle = PLTextAttributes::LineStyleSingle;
    // The runs of a note text: (text, look) in order.
    using Runs = QList<std::pair<QString, PLTextAttributes>>;
    const auto text = [](const Runs& runs) {
        PLAttributedString made;
        for (const auto& [string, attributes] : runs) made.append(string, attributes);
        return made;
    };
    // The text is "cat note text cat", the same characters as before but in three runs. The hit "t
    // n" covers offsets 2 to 4: it starts in the first run and ends in the second, so "X" takes
    // the first run's look and the second run keeps "ote text ".
    const PLAttributedString original = text({{"cat ", large}, {"note text ", plain}, {"cat", italic}});
    const struct {
        const char* name;
        QString find;
        QString replace;
        bool all;
        Runs expected;
    } cases[] = {
        {"one hit", "cat", "dog", false, {{"dog ", large}, {"note text ", plain}, {"cat", italic}}},
        {"every hit, the last one ending the text",
         "cat",
         "lion",
         true,
         {{"lion ", large}, {"note text ", plain}, {"lion", italic}}},
        {"a hit across two runs", "t n", "X", true, {{"caX", large}, {"ote text ", plain}, {"cat", italic}}},
    };
    // With every option off but the notes' text, the first hit is in the note and not in a branch
    // title, and case and whole words play no part.
    for (const QString& key : IXSearchController::optionKeys()) controller->setOption(key, false);
    controller->setOption(IXSearchController::FindInTextNotes, true);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        window.fixture.note->setText(original);
        // Setting the text can itself be undone, so it is settled and cleared first; the undo
        // below then meets the replacement alone.
        spinEventLoop();
        window.m_undo.removeAllActions();
        controller->searchEnumerator()->resetToBegin();
        if (test.all) {
            controller->findField()->setEditText(test.find);
            controller->replaceField()->setEditText(test.replace);
            controller->replaceAll();
        } else {
            // The single replace needs a hit to act on, so the search comes first, whereas Replace
            // All does its own searching.
            find(test.find);
            controller->replaceField()->setEditText(test.replace);
            controller->replace();
        }
        EXPECT_EQ(window.fixture.note->text(), text(test.expected));
        spinEventLoop();
        window.m_undo.undo();
        EXPECT_EQ(window.fixture.note->text(), original);
    }
}

TEST_F(SearchControllerTest, EnabledStatesFollowStringOptionsAndPlace)
{
    controller->setFindString("cat");
    EXPECT_TRUE(controller->nextEnabled());
    // The string is set but no search has run: forward is possible, while going back and replacing
    // need a place in the text.
    EXPECT_FALSE(controller->previousEnabled());
    EXPECT_FALSE(controller->replaceEnabled());
    EXPECT_TRUE(controller->validateFindPanelAction(IXSearchController::ShowFindPanel));
    EXPECT_FALSE(controller->validateFindPanelAction(IXSearchController::FindPrevious));
    ASSERT_TRUE(controller->findForwardAndShow(false));
    EXPECT_TRUE(controller->previousEnabled());
    EXPECT_TRUE(controller->replaceEnabled());
    EXPECT_TRUE(controller->replaceAndFindEnabled());

    // The panel's buttons follow the typed text.
    controller->orderFrontFindPanel();
    controller->findField()->setEditText("");
    EXPECT_FALSE(controller->button("next")->isEnabled());
    controller->findField()->setEditText("cat");
    EXPECT_TRUE(controller->button("next")->isEnabled());

    // This counts on the first six keys being the places to search in. With all of them off there
    // is nowhere to look, so even a filled find string enables nothing.
    for (int i = 0; i < 6; ++i) controller->setOption(IXSearchController::optionKeys()[i], false);
    EXPECT_FALSE(controller->nextEnabled());
    EXPECT_FALSE(controller->replaceAllEnabled());
    EXPECT_FALSE(controller->validateFindPanelAction(IXSearchController::FindNext));
    EXPECT_FALSE(controller->button("next")->isEnabled());
    EXPECT_FALSE(controller->optionBox(IXSearchController::FindInTextNotes)->isChecked());
    // A check box sets its option.
    controller->optionBox(IXSearchController::FindInTextNotes)->click();
    EXPECT_TRUE(controller->option(IXSearchController::FindInTextNotes));
    // One place is enough to search again, as long as the string is not empty.
    EXPECT_TRUE(controller->nextEnabled());
    controller->setFindString("");
    EXPECT_FALSE(controller->nextEnabled());
}

TEST_F(SearchControllerTest, RecentsKeepFiveNewestFirst)
{
    // None of these words occurs in the texts, so misses are remembered too. The sixth one pushes
    // out "one".
    for (const char* string : {"one", "two", "three", "four", "five", "six"}) {
        controller->findField()->setEditText(string);
        controller->findNext();
    }
    EXPECT_EQ(controller->findRecents(), (QStringList {"six", "five", "four", "three", "two"}));
    controller->findField()->setEditText("four");
    controller->findNext();
    // A string used again moves to the front instead of being listed twice, so the list stays at
    // five.
    EXPECT_EQ(controller->findRecents(), (QStringList {"four", "six", "five", "three", "two"}));
    EXPECT_EQ(controller->findField()->count(), 5);
    EXPECT_EQ(controller->findField()->itemText(0), "four");
    EXPECT_EQ(controller->findField()->currentText(), "four");
}

TEST_F(SearchControllerTest, OptionsAreStoredWhenThePanelClosesAfterAChange)
{
    controller->orderFrontFindPanel();
    controller->panel()->close();
    // Closing the panel without a change writes nothing. The settings are made anew for each look,
    // so the test reads the store and not a kept object.
    EXPECT_FALSE(settings.make()->contains(IXSearchController::OptionsKey));
    controller->setOption(IXSearchController::OptionWholeWords, true);
    controller->orderFrontFindPanel();
    controller->panel()->close();
    const QVariantMap stored = settings.make()->value(IXSearchController::OptionsKey).toMap();
    EXPECT_TRUE(stored.value(IXSearchController::OptionWholeWords).toBool());
    // The fallback is true, so this fails if the key is absent: options that were not changed are
    // stored as well.
    EXPECT_FALSE(stored.value(IXSearchController::FindInPictureLabels, true).toBool());

    // A second controller made with the same settings starts with the stored options.
    IXSearchController again;
    EXPECT_TRUE(again.option(IXSearchController::OptionWholeWords));
    EXPECT_FALSE(again.option(IXSearchController::OptionMatchCase));
    EXPECT_TRUE(again.option(IXSearchController::FindInBranchText));
}

TEST_F(SearchControllerTest, AHitIsShownWhereItLives)
{
    RecordingToolManager tools;
    controller->setOption(IXSearchController::FindInPictureLabels, true);
    const auto& f = window.fixture;
    struct Shown {
        std::shared_ptr<IXNode> selected;
        const char* tool;
        bool opensNote;
    };
    // One row per hit in walking order, 13 with picture labels on. Texts that belong to a branch
    // select that branch. The note's title, the attachment and the connection also start the
    // attachments tool, the branch comment starts the yellow note tool, and the two hits in the
    // note's text open the note. Floating nodes are selected themselves.
    const QList<Shown> expected {
        {f.alpha, nullptr, false},
        {f.alpha, nullptr, false},
        {f.beta, nullptr, false},
        {f.beta, nullptr, false},
        {f.alpha, "IXAttachmentsTool", false},
        {f.alpha, nullptr, true},
        {f.alpha, nullptr, true},
        {f.alpha, "IXAttachmentsTool", false},
        {f.alpha, "IXAttachmentsTool", false},
        {f.alpha, "IXYellowNoteTool", false},
        {f.alpha, nullptr, false},
        {f.floatingComment, nullptr, false},
        {f.floatingPicture, nullptr, false},
    };
    controller->findField()->setEditText("cat");
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // The records are emptied before each search, so a row sees only what its own hit caused.
        window.selections.clear();
        window.openedNotes.clear();
        tools.started.clear();
        controller->findNext();
        ASSERT_TRUE(controller->lastFindWasSuccessful());
        EXPECT_EQ(window.selections, QList<std::shared_ptr<IXNode>> {expected[i].selected});
        EXPECT_EQ(tools.started, expected[i].tool ? QStringList {expected[i].tool} : QStringList());
        EXPECT_EQ(window.openedNotes.size(), expected[i].opensNote ? 1 : 0);
    }
}

TEST_F(SearchControllerTest, MenuActionsAndAnotherWindowDropTheWalk)
{
    controller->findField()->setEditText("cat");
    controller->ixFindPanelAction(IXSearchController::FindNext);
    EXPECT_TRUE(controller->lastFindWasSuccessful());
    // No hit comes before the first one, and Find Previous has to succeed all the same.
    controller->ixFindPanelAction(IXSearchController::FindPrevious);
    EXPECT_TRUE(controller->lastFindWasSuccessful());
    controller->ixFindPanelAction(IXSearchController::ShowFindPanel);
    EXPECT_TRUE(controller->panel()->isVisible());
    EXPECT_EQ(controller->panel()->windowTitle(), "Search & Replace");

    FakeSearchWindow other({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    // Both windows have to be known to the lookup before the second one becomes main.
    FakeControllerLookup both {&window, &other};
    IXInspectorController::windowDidBecomeMain(other.window());
    // The walk now belongs to the other document and has not started, so no hit from the first
    // window is left to act on.
    EXPECT_EQ(controller->searchEnumerator()->document(), other.fixture.document);
    EXPECT_EQ(controller->searchEnumerator()->currentObjectType(), Type::None);
    controller->panel()->close();
}

TEST_F(SearchControllerTest, EscapeClosesThePanelFromEachOfItsControls)
{
    QWidget* panel = controller->panel();
    // The fields are combo boxes, so their inner line edits are the widgets that get the key.
    const std::pair<const char*, QWidget*> controls[] = {
        {"find field", controller->findField()->lineEdit()},
        {"replace field", controller->replaceField()->lineEdit()},
        {"option", controller->optionBox("optionMatchCase")},
        {"button", controller->button("next")},
    };
    for (const auto& [name, control] : controls) {
        // The panel is opened again for each control, because the Escape before has closed it.
        controller->orderFrontFindPanel();
        ASSERT_TRUE(panel->isVisible()) << name;
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(panel->isVisible()) << name;
    }
}

}  // namespace
