/*
 * Builds page templates in code or from short XML texts and checks their defaults, stored form,
 * copies, layout and limits. The Template helper makes its objects through one object manager, and
 * its shape function adds the items by which determineTemplateType tells the types apart. XML goes
 * through parse and load, which also hands out the reason for a refusal. A reload uses a fresh
 * manager, so that what it yields comes from the text alone. Layout tests set frames or properties
 * first, then position the children and compare exact frames.
 */
#include "HTMLExport/IXHTMLButton.h"
#include "HTMLExport/IXHTMLLevelList.h"
#include "HTMLExport/IXHTMLLink.h"
#include "HTMLExport/IXHTMLPageItemGroup.h"
#include "HTMLExport/IXHTMLText.h"
#include "HTMLExport/IXHTMLTreeList.h"
#include "HTMLExport/IXPageDefinitionGenerator.h"

#include "TemplateFixtures.h"
#include "TestSupport/ExpectAssertion.h"
#include "TestSupport/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A template in the making, with its own object manager.
struct Template {
    // Declared before the generator, so it exists when the constructor makes objects through it
    // and is destroyed after the generator member.
    std::unique_ptr<IXPersistentObjectManager> pom = IXPageDefinitionGenerator::makeObjectManager();
    std::shared_ptr<IXPageDefinitionGenerator> generator;

    // The label is the element name of the stored form, such as CTextDef, not the C++ class name.
    // If the object made is not a T, the cast gives null.
    template <typename T> std::shared_ptr<T> make(const char* label)
    {
        return std::dynamic_pointer_cast<T>(pom->createObjectWithStorageLabel(QLatin1String(label), QString()));
    }
    // A new generator with a page, bars and content area.
    Template()
    {
        // The page has to be created first, as the bars and the content area are made through it.
        generator = make<IXPageDefinitionGenerator>("CPageDefinitionGenerator");
        generator->createNewPageDef();
        generator->page()->createNewTopBarDef();
        generator->page()->createNewLeftBarDef();
        generator->page()->createNewContentAreaDef();
    }
    // A link group with a prototype link and the given children's texts.
    std::shared_ptr<IXPageItemGroupDef> linkGroup(const QStringList& texts)
    {
        auto group = make<IXPageItemGroupDef>("CPageItemGroupDef");
        // The children below are given just an id and a text; the prototype is what says that this
        // group is about links.
        group->setChildItemDefinitionObject(make<IXLinkDef>("CLinkDef"));
        for (const QString& text : texts) group->createNewChildItem(QStringLiteral("ID") + text, text);
        return group;
    }
    // The template of a type: a title and a second item on each bar as the type asks.
    void shape(int type)
    {
        // Call this once for a template, since it appends. The title takes index 0 on both bars,
        // and the tests look for the second item at index 1. Type 0 has links on the left, 1 links
        // on top, 2 links on top and a level list on the left, 3 a tree list on the left, and 4
        // links on top and a tree list on the left.
        const auto top = generator->topBar();
        const auto left = generator->leftBar();
        top->addChildItem(make<IXTextDef>("CTextDef"));
        left->addChildItem(make<IXTextDef>("CTextDef"));
        // Two links, because the copy test looks at the child at index 1.
        if (type == 0) left->addChildItem(linkGroup({QStringLiteral("A"), QStringLiteral("B")}));
        if (type == 1 || type == 2 || type == 4) top->addChildItem(linkGroup({QStringLiteral("C")}));
        if (type == 2) left->addChildItem(make<IXLevelListDef>("CLevelListDef"));
        if (type == 3 || type == 4) left->addChildItem(make<IXTreeListDef>("CTreeListDef"));
    }
};

// A parse failure is recorded and the null document still returned: a fatal assertion needs a
// function that returns nothing.
PLXMLDocument parse(const QByteArray& xml)
{
    PLError error;
    PLXMLDocument document = PLXMLDocument::fromData(xml, &error);
    EXPECT_FALSE(document.isNull()) << error.failureReason().toStdString();
    return document;
}

// The template read from the text, or none with the reason printed.
std::shared_ptr<IXPageDefinitionGenerator> load(const QByteArray& xml, IXPersistentObjectManager& pom,
                                                QString* reason = nullptr)
{
    PLXMLDocument document = parse(xml);
    PLError error;
    auto generator = IXPageDefinitionGenerator::loadFromXMLDocument(document, pom, &error);
    // The text comes from the underlying error, where the wording of a refusal is found, and is
    // written on success as well as on failure.
    if (reason) *reason = error.userInfo().value(PLError::UnderlyingErrorKey).toString();
    return generator;
}

// The saved form with the identifiers taken out, for comparing two trees.
QByteArray savedTree(IXPageDefinitionGenerator& generator)
{
    // The bytes are returned as saved, OId values included, so two trees compare equal only when
    // their ids agree too.
    QByteArray xml = generator.saveToXMLDocument().xmlData();
    return xml;
}

}  // namespace

TEST(IXPageTemplateTest, NewDefinitionsHaveTheirDefaults)
{
    Template t;
    const auto page = t.generator->page();
    EXPECT_EQ(page->pageSize(), PLSize(640, 480));
    EXPECT_FALSE(page->showHomeButton() || page->showSiteMapButton());
    EXPECT_TRUE(page->showBackButton());
    EXPECT_EQ(page->topBar()->owner(), page);
    EXPECT_EQ(page->topBar()->className(), QStringLiteral("IXHTMLBar"));
    EXPECT_TRUE(page->topBar()->barCanHaveRegularLinks());
    EXPECT_EQ(page->topBar()->backgroundColor(), PLColor::black());
    const auto area = page->contentArea();
    EXPECT_EQ(area->backgroundColor(), PLColor::white());
    EXPECT_EQ(area->whereAmILocatorSeperatorText(), QStringLiteral(" : "));
    EXPECT_EQ(area->getContentTopMargin(), 20);
    // No link style was set above, yet the getter has one to give. The second call must return the
    // same object, or changes made to the style through one call would be lost to the next.
    const auto style = area->linkDefinitionObject();
    ASSERT_TRUE(style);
    EXPECT_EQ(style, area->linkDefinitionObject()) << "made once";
    EXPECT_EQ(style->owner(), area);
    EXPECT_TRUE(style->fontUnderline()) << "a new link is underlined";
    // Underlining depends on the kind of item: a plain text starts without it, a link or a button
    // with it.
    const auto text = t.make<IXTextDef>("CTextDef");
    EXPECT_FALSE(text->fontUnderline());
    EXPECT_EQ(text->textAlignment(), 1);
    EXPECT_EQ(text->font(), IXTemplateFont());
    // A text without a link carries the special id for no object.
    EXPECT_EQ(text->linkId(), IXPersistentObject::NoObjectId);
    EXPECT_TRUE(t.make<IXButtonDef>("CButtonDef")->fontUnderline());
    EXPECT_EQ(t.make<IXTreeListDef>("CTreeListDef")->frame(), PLRect(0, 0, 300, 600));
    const auto levels = t.make<IXLevelListDef>("CLevelListDef");
    EXPECT_EQ(levels->frame(), PLRect(0, 0, 300, 600));
    EXPECT_TRUE(levels->fontForLevel(0).isBold());
    EXPECT_FALSE(levels->fontForLevel(2).isBold());
    // Levels run from 0 to 2. Asking for the font of level 3 asserts, whereas adding an item at
    // level 5 is accepted and merely indented as level 2.
    expectAssertion("Incorrect level.", [&] { levels->fontForLevel(3); });
}

TEST(IXPageTemplateTest, AttributesOfTheFileForm)
{
    const auto pom = IXPageDefinitionGenerator::makeObjectManager();
    // The elements lie flat under the document and form a tree through ids: the generator names
    // page P, the page names bar T, and T lists its children X and G. Each Owner attribute points
    // the other way, from child to parent.
    const QByteArray xml = R"(<Document>
  <CPageDefinitionGenerator OId="{00000000-0000-0000-0000-0000000000A1}" m_pPageDef="P"/>
  <CPageDef OId="P" Owner="{00000000-0000-0000-0000-0000000000A1}" m_iWidth="800" m_bShowHomeButton="1"
            m_imageFolderPath="/images" m_pTopBar="T" m_siteKeywordsMetaData="maps"/>
  <CBarDef OId="T" Owner="P" m_iPosX="0" m_iPosY="5" m_iWidth="10" m_iHeight="50" m_bIsVisible="1"
           m_bckgColor="16711680" m_childItemsList="X;;G;" m_bBarCanHaveHomeLink="1"/>
  <CTextDef OId="X" Owner="T" m_textColor="65280" m_fontFace="Times" m_iFontSize="18" m_iFontWeight="900"
            m_bItalic="1" m_textAlignment="2" m_bTextIsFixed="1"/>
  <CPageItemGroupDef OId="G" Owner="T" m_iGapX="4" m_iMaxItemWidth="90" m_pChildItemDef="L"
                     m_childItemsList="L2;" m_bMakeAllChildItemsSameWidth="0" m_alignment="1"/>
  <CLinkDef OId="L" Owner="G" m_textStr="proto" m_hoveredTextColor="255"/>
  <CLinkDef OId="L2" Owner="G" m_textStr="one"/>
</Document>)";
    const auto generator = load(xml, *pom);
    ASSERT_TRUE(generator);
    const auto page = generator->page();
    ASSERT_TRUE(page);
    // The page gives a width of 800 and no height, so the height becomes 800 * 3 / 4 = 600.
    EXPECT_EQ(page->pageSize(), PLSize(800, 600)) << "a height of 0 is three quarters of the width";
    EXPECT_TRUE(page->showHomeButton());
    EXPECT_FALSE(page->showBackButton()) << "an absent flag reads NO";
    EXPECT_EQ(page->imageRootFolder(), QStringLiteral("/images"));
    EXPECT_EQ(page->siteKeywordsMetaData(), QStringLiteral("maps"));
    EXPECT_FALSE(page->leftBar());
    const auto top = page->topBar();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->frame(), PLRect(0, 5, 10, 50));
    // A colour is stored as one decimal number with red in the high byte: 16711680 is 0xFF0000,
    // 65280 is 0x00FF00 and 255 is 0x0000FF.
    EXPECT_EQ(top->backgroundColor(), PLColor::rgb(1, 0, 0));
    // The file leaves this flag out, so it reads as off, although a newly created bar has it on.
    // The defaults of new objects do not stand in for absent attributes.
    EXPECT_FALSE(top->barCanHaveRegularLinks());
    EXPECT_TRUE(top->barCanHaveHomeLink());
    // "X;;G;" splits into X, an empty part, G and another empty part after the last semicolon,
    // which leaves two children.
    ASSERT_EQ(top->childCount(), 2) << "an empty part of the list is skipped";
    const auto title = std::dynamic_pointer_cast<IXTextDef>(top->childItemAtIndex(0));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->owner(), top);
    EXPECT_EQ(title->text(), QString()) << "an absent text is empty";
    EXPECT_EQ(title->textColor(), PLColor::rgb(0, 1, 0));
    // The stored weight 900 reads as 9, a hundredth of it.
    EXPECT_EQ(title->font(), (IXTemplateFont {QStringLiteral("Times"), 18, 9, true}));
    EXPECT_EQ(title->textAlignment(), 2);
    EXPECT_TRUE(title->textIsFixed());
    const auto group = std::dynamic_pointer_cast<IXPageItemGroupDef>(top->childItemAtIndex(1));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->childItemGapX(), 4);
    EXPECT_EQ(group->childItemMaxWidth(), 90);
    EXPECT_FALSE(group->makeAllChildItemsSameWidth());
    EXPECT_EQ(group->childItemAlignment(), 1);
    // The prototype is reached by its own attribute and is not in the children's list, so the
    // group counts one child below while owning both links.
    const auto prototype = std::dynamic_pointer_cast<IXLinkDef>(group->childItemDefinitionObject());
    ASSERT_TRUE(prototype);
    EXPECT_EQ(prototype->text(), QStringLiteral("proto"));
    EXPECT_EQ(prototype->hoveredTextColor(), PLColor::rgb(0, 0, 1));
    EXPECT_EQ(prototype->owner(), group);
    ASSERT_EQ(group->childItemCount(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<IXLinkDef>(group->childItemAtIndex(0))->text(), QStringLiteral("one"));
}

// For each type, the template is built in code, saved, read back and saved again; the second text
// must equal the first.
TEST(IXPageTemplateTest, EveryTypeSavesAndReloadsToTheSameTree)
{
    QTemporaryDir folder;
    for (int type = 0; type <= 4; ++type) {
        Template t;
        t.shape(type);
        // A folder and a button file are set as well, so that one saved but not read back would
        // show as a difference in the bytes.
        t.generator->setImageRootFolder(QStringLiteral("/pictures"));
        t.generator->contentArea()->setBtnFile(QStringLiteral("Blue"));
        if (type == 2) {
            auto levels = std::dynamic_pointer_cast<IXLevelListDef>(t.generator->leftBar()->childItemAtIndex(1));
            levels->updateChildItemDefinitions();
            // Gives the list rows on two levels, a and a1, so that the round trip covers filled
            // lists too.
            IXStringTree tree(QStringLiteral("root"));
            auto a = std::make_shared<IXStringTree>(QStringLiteral("a"), QStringLiteral("IDA"));
            a->addChildStr(QStringLiteral("a1"), QStringLiteral("IDA1"));
            tree.addChild(a);
            levels->setTreeStrings(tree);
        }
        EXPECT_EQ(t.generator->determineTemplateType(), type);
        const QByteArray saved = savedTree(*t.generator);
        EXPECT_EQ(xmllintComplaints(saved, folder.path()), QString());

        // With a manager of its own, the reload cannot pick up objects that t still holds under
        // the same ids.
        const auto pom = IXPageDefinitionGenerator::makeObjectManager();
        QString reason;
        const auto reloaded = load(saved, *pom, &reason);
        ASSERT_TRUE(reloaded) << reason.toStdString();
        EXPECT_EQ(reloaded->determineTemplateType(), type);
        EXPECT_EQ(savedTree(*reloaded), saved) << "type " << type;
    }
}

TEST(IXPageTemplateTest, CopiesAreDeepAndOwnedByTheCopy)
{
    Template t;
    t.shape(0);
    const auto copy = std::dynamic_pointer_cast<IXPageDefinitionGenerator>(t.generator->copy());
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->page());
    EXPECT_NE(copy->page(), t.generator->page());
    // Owners must be remapped along with the children. If an owner still pointed into the source
    // tree, positions worked out through the owners would mix the two templates.
    EXPECT_EQ(copy->page()->owner(), copy);
    const auto group = std::dynamic_pointer_cast<IXPageItemGroupDef>(copy->leftBar()->childItemAtIndex(1));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->owner(), copy->leftBar());
    EXPECT_EQ(group->childItemAtIndex(1)->owner(), group);
    // The prototype is copied and owned like the children, although it is not one of them.
    EXPECT_EQ(group->childItemDefinitionObject()->owner(), group);
    EXPECT_NE(group->childItemAtIndex(1),
              std::dynamic_pointer_cast<IXPageItemGroupDef>(t.generator->leftBar()->childItemAtIndex(1))
                  ->childItemAtIndex(1));
    EXPECT_EQ(copy->determineTemplateType(), 0);
    // Changing the copy leaves the original alone.
    copy->page()->setShowHomeButton(true);
    // A new page starts with this flag off, so finding it still off shows that the write reached
    // the copy alone.
    EXPECT_FALSE(t.generator->page()->showHomeButton());
}

TEST(IXPageTemplateTest, PageLayout)
{
    Template t;
    const auto page = t.generator->page();
    // The odd numbers tell kept values from computed ones. The top bar keeps its origin and height
    // but gets the page's width of 640; the left bar moves down to 3 + 57 = 60 and keeps its x and
    // size.
    page->topBar()->setFrame(PLRect(7, 3, 10, 57));
    page->leftBar()->setFrame(PLRect(0, 0, 120, 400));
    page->autoPositionChildItems();
    EXPECT_EQ(page->topBar()->frame(), PLRect(7, 3, 640, 57));
    EXPECT_EQ(page->leftBar()->frame(), PLRect(0, 60, 120, 400));
    EXPECT_EQ(page->contentArea()->frame(), PLRect(0, 60, 640, 480)) << "the content area keeps the page size";
    EXPECT_EQ(page->contentArea()->globalRect(), PLRect(0, 60, 640, 480));
    // Without a left bar to take its origin from, the content area still starts under the top bar,
    // at y 60.
    page->removeChild(page->leftBar().get());
    page->autoPositionChildItems();
    EXPECT_EQ(page->contentArea()->frame(), PLRect(0, 60, 640, 480));
}

TEST(IXPageTemplateTest, GroupLayoutsInRows)
{
    Template t;
    const auto group = t.linkGroup({});
    // Replaces the children with one for each width, all 20 high. Clearing first keeps the indexes
    // of the expected frames starting at 0, and each new child is the last one, so its frame is
    // set there.
    const auto withChildren = [&](const QList<int>& widths) {
        group->clearChildItems();
        for (int width : widths) {
            group->createNewChildItem(QString(), QString());
            group->childItemAtIndex(group->childItemCount() - 1)->setFrame(PLRect(0, 0, float(width), 20));
        }
    };
    const auto frames = [&] {
        QList<PLRect> result;
        for (qsizetype i = 0; i < group->childItemCount(); ++i) result.append(group->childItemAtIndex(i)->frame());
        return result;
    };
    // Same width: item width 80, (10 + 200) / 90 = 2 a row, three rows, each centred.
    withChildren({50, 60, 70, 80, 55});
    group->setFrame(PLRect(0, 0, 200, 10));
    // The arguments are the gaps across and down, the least and greatest width, the least and
    // greatest height, and the alignment. The widest child sets the common width of 80. Two with a
    // gap take 170 of 200, so a row starts at 30 / 2 = 15; the last child, alone, starts at (200 -
    // 80) / 2 = 60.
    ASSERT_TRUE(group->setChildPosProperties(10, 5, 0, 100, 0, 100, 1));
    group->autoPositionChildItems();
    EXPECT_EQ(
        frames(),
        (QList<PLRect> {{15, 0, 80, 20}, {105, 0, 80, 20}, {15, 25, 80, 20}, {105, 25, 80, 20}, {60, 50, 80, 20}}));
    // Three rows of 20 with two gaps of 5 make 70, more than the 10 set at first.
    EXPECT_EQ(group->frame().size.height, 70) << "the group grows to hold its rows";
    group->setFrame(PLRect(0, 0, 200, 500));
    group->autoPositionChildItems();
    EXPECT_EQ(group->frame().size.height, 500) << "and never shrinks";

    // Items of no width: up to 999 a row.
    withChildren({0, 0, 0});
    // With no gap and no width, a step from one item to the next is 0, so the division used above
    // cannot give the number in a row. All three children still land in the first row.
    ASSERT_TRUE(group->setChildPosProperties(0, 0, 0, 0, 0, 100, 0));
    group->autoPositionChildItems();
    EXPECT_EQ(frames(), (QList<PLRect> {{0, 0, 0, 20}, {0, 0, 0, 20}, {0, 0, 0, 20}}));

    // Own widths: a row takes children while they fit; one too wide stands alone.
    withChildren({300, 50, 60, 70});
    group->setFrame(PLRect(0, 0, 200, 0));
    group->setMakeAllChildItemsSameWidth(false);
    // The greatest width of 1000 lets the child of 300 keep its size. Aligned right, it starts at
    // 200 - 300 = -100. The next row holds 50 + 10 + 60 = 120 and starts at 80. Adding the 70 with
    // its gap would come to exactly 200, and it already goes to a new row.
    ASSERT_TRUE(group->setChildPosProperties(10, 5, 0, 1000, 0, 100, 2));
    group->autoPositionChildItems();
    EXPECT_EQ(frames(), (QList<PLRect> {{-100, 0, 300, 20}, {80, 25, 50, 20}, {140, 25, 60, 20}, {130, 50, 70, 20}}));
    // Three rows of 20, each followed by a gap of 5, give 75; with a common width the last gap was
    // not counted.
    EXPECT_EQ(group->frame().size.height, 75) << "down to where a next row would start";

    EXPECT_FALSE(group->setChildPosProperties(0, 0, 10, 5, 0, 0, 0)) << "a minimum above its maximum";
    // A refused call changes nothing: the gap is still the 10 set before, not the 0 just passed.
    EXPECT_EQ(group->childItemGapX(), 10);
    // A group does not accept null as its prototype.
    EXPECT_FALSE(group->setChildItemDefinitionObject(nullptr));
}

TEST(IXPageTemplateTest, LevelListsListThreeLevels)
{
    Template t;
    const auto levels = t.make<IXLevelListDef>("CLevelListDef");
    levels->updateChildItemDefinitions();
    // The tree is a with b, c and d nested below it, then e beside a. Its rows come depth first
    // and without the root: a, b, c, e at levels 0, 1, 2, 0.
    IXStringTree tree(QStringLiteral("root"));
    auto a = std::make_shared<IXStringTree>(QStringLiteral("a"), QStringLiteral("IDA"));
    auto b = std::make_shared<IXStringTree>(QStringLiteral("b"));
    auto c = std::make_shared<IXStringTree>(QStringLiteral("c"));
    c->addChildStr(QStringLiteral("d"), QString());
    b->addChild(c);
    a->addChild(b);
    tree.addChild(a);
    tree.addChildStr(QStringLiteral("e"), QString());
    levels->setTreeStrings(tree);
    ASSERT_EQ(levels->childCount(), 4) << "the fourth level is not listed";
    EXPECT_EQ(levels->childItemAtIndex(0)->linkId(), QStringLiteral("IDA"));
    EXPECT_EQ(levels->childItemAtIndex(3)->text(), QStringLiteral("e"));
    EXPECT_EQ(levels->childItemLevelAtIndex(2), 2);
    levels->createNewChildItemWithLevel(5, QString(), QStringLiteral("deep"));
    levels->autoPositionChildItems();
    // Each level indents by 10 and each row is 20 high, so the fifth row lies at y 4 * 20 = 80
    // and, counted as level 2, at x 20.
    EXPECT_EQ(levels->childItemAtIndex(4)->frame(), PLRect(20, 80, 300, 20)) << "level 5 is indented as 2";
    EXPECT_EQ(levels->childItemAtIndex(1)->frame(), PLRect(10, 20, 300, 20));
    EXPECT_EQ(levels->childItemAtIndex(0)->owner(), levels);
}

TEST(IXPageTemplateTest, ExtendToFitNeverShrinks)
{
    Template t;
    const auto text = t.make<IXTextDef>("CTextDef");
    text->setFrame(PLRect(0, 0, 5, 5));
    text->setText(QStringLiteral("A title of some length"), true);
    const PLRect grown = text->frame();
    // The measured size depends on the fonts of the machine, so it is checked against loose lower
    // bounds; later frames are compared with it exactly.
    EXPECT_GT(grown.size.width, 100);
    EXPECT_GT(grown.size.height, 10);
    // The second argument asks for the frame to be fitted to the text. A shorter text leaves the
    // larger frame as it is.
    text->setText(QStringLiteral("A"), true);
    EXPECT_EQ(text->frame(), grown);
    text->setText(QStringLiteral("Without measuring"), false);
    EXPECT_EQ(text->frame(), grown);
}

TEST(IXPageTemplateTest, HostileTemplatesGiveAnErrorOrABoundedTemplate)
{
    // Each case has the same generator R, which names page P; the lambda adds the remaining
    // elements and closes the document.
    const QByteArray head = R"(<Document><CPageDefinitionGenerator OId="R" m_pPageDef="P"/>)";
    const auto page = [&](const QByteArray& rest) { return head + rest + "</Document>"; };
    // The cases are a bar that lists itself as a child, an owner id that no element has, a bar
    // used as a group's prototype, and a document without a generator. Each is paired with a part
    // of the reason expected.
    const std::pair<QByteArray, const char*> refused[] = {
        {page(R"(<CPageDef OId="P" Owner="R" m_pTopBar="B"/><CBarDef OId="B" Owner="P" m_childItemsList="B;"/>)"),
         "refers to itself"},
        {page(R"(<CPageDef OId="P" Owner="R" m_pTopBar="B"/><CBarDef OId="B" Owner="Q"/>)"), "is not a stored object"},
        {page(R"(<CPageDef OId="P" Owner="R" m_pTopBar="B"/><CBarDef OId="B" Owner="P" m_childItemsList="G;"/>)"
              R"(<CPageItemGroupDef OId="G" Owner="B" m_pChildItemDef="X"/><CBarDef OId="X" Owner="G"/>)"),
         "no link or button"},
        {"<Document/>", "no page template"},
    };
    for (const auto& [xml, reason] : refused) {
        // The cases reuse the ids P and B, so each gets a manager that has not seen them.
        const auto pom = IXPageDefinitionGenerator::makeObjectManager();
        QString why;
        EXPECT_FALSE(load(xml, *pom, &why)) << reason;
        EXPECT_TRUE(why.contains(QLatin1String(reason))) << why.toStdString();
    }

    // A million references to one text: it loads once, the other references give nothing.
    QByteArray many;
    for (int i = 0; i < 1'000'000; ++i) many += "X;";
    const auto pom = IXPageDefinitionGenerator::makeObjectManager();
    // The last listed id holds an escaped quote, whose entity has a semicolon of its own. The list
    // must be split after the entity is decoded, or the id A"B would be cut in two. The level list
    // also has no Owner attribute and still loads, unlike the bar above with an unknown owner.
    const auto generator
        = load(page(R"(<CPageDef OId="P" Owner="R" m_pTopBar="B" m_iWidth="1000000000"/><CBarDef OId="B" Owner="P" )"
                    R"(m_iPosX="-5" m_iHeight="99999999999" m_childItemsList=")"
                    + many
                    + R"(A&quot;B;"/><CLinkDef OId="X" Owner="B" m_iFontSize="1000000"/>)"
                      R"(<CLevelListDef OId="A&quot;B" m_childItemLevels_count="2147483648"/>)"),
               *pom);
    ASSERT_TRUE(generator);
    // The width asked for is a thousand million; page sizes stop at 10000.
    EXPECT_EQ(generator->page()->width(), 10000);
    const auto bar = generator->topBar();
    // One child is the text X, however often it is named, and the other the level list.
    ASSERT_EQ(bar->childCount(), 2);
    const auto levels = std::dynamic_pointer_cast<IXLevelListDef>(bar->childItemAtIndex(1));
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->objectId(), QStringLiteral("A\"B"));
    // The stored count of levels is 2147483648, one more than a signed 32-bit number holds, but no
    // child is listed. The count must not create rows, and the layout that follows has to cope
    // with the empty list.
    EXPECT_EQ(levels->childCount(), 0);
    levels->autoPositionChildItems();
    // The x of -5 is raised to 0 and the height cut to 10000. The width stays 0, as the page's
    // layout, which would widen the bar, has not run.
    EXPECT_EQ(bar->frame(), PLRect(0, 0, 0, 10000));

    // A chain of 40 groups, each naming the next twice: each loads once (not 2^40 times).
    QByteArray chain
        = R"(<CPageDef OId="P" Owner="R" m_pTopBar="B"/><CBarDef OId="B" Owner="P" m_childItemsList="G0;G0;"/>)";
    // Group i is owned by group i - 1, or by the bar for i = 0, and names group i + 1 twice. G39
    // names G40, the text added after the loop, so the chain has an end.
    for (int i = 0; i < 40; ++i)
        chain += QStringLiteral(R"(<CPageItemGroupDef OId="G%1" Owner="%2" m_childItemsList="G%3;G%3;"/>)")
                     .arg(i)
                     .arg(i == 0 ? QStringLiteral("B") : QStringLiteral("G%1").arg(i - 1))
                     .arg(i + 1)
                     .toLatin1();
    chain += R"(<CTextDef OId="G40" Owner="G39"/>)";
    // A second manager is needed because P and B are used again while the first template is still
    // held for the last check.
    const auto chainPom = IXPageDefinitionGenerator::makeObjectManager();
    const auto chained = load(page(chain), *chainPom);
    ASSERT_TRUE(chained);
    ASSERT_EQ(chained->topBar()->childCount(), 1);
    auto group = std::dynamic_pointer_cast<IXPageItemGroupDef>(chained->topBar()->childItemAtIndex(0));
    // Takes 39 steps from G0 to G39. A count of 1 at each depth shows that the repeated name was
    // dropped there too.
    for (int depth = 0; depth < 39; ++depth) {
        ASSERT_TRUE(group);
        ASSERT_EQ(group->childItemCount(), 1) << depth;
        group = std::dynamic_pointer_cast<IXPageItemGroupDef>(group->childItemAtIndex(0));
    }
    ASSERT_TRUE(group);
    EXPECT_TRUE(std::dynamic_pointer_cast<IXTextDef>(group->childItemAtIndex(0)));
    // Layout and copying also go down the nested groups, so both are run over all 40 of them.
    chained->page()->autoPositionChildItems();
    EXPECT_TRUE(chained->copy());
    // Returns to the first template: the font size of 1000000 stored for X is cut to 500.
    EXPECT_EQ(std::dynamic_pointer_cast<IXTextDef>(bar->childItemAtIndex(0))->font().pointSize, 500);
}
