/*
 * Checks the string-keyed options through which a page template is read and changed: the keys and
 * their kinds, where each value lands in the template's model, what the delegate is told, and how
 * recorded changes replay. The tests take a template from templateFixture, wrap its generator in
 * the options, and compare what the options say with the generator's own objects. Where recording
 * matters, an empty customisation is set before the first change, so the record holds the test's
 * changes alone. The replay test carries that record through a property list on disk onto a fresh
 * copy, whose saved XML must match.
 */
#include "HTMLExport/IXEHTButtonsDrawer.h"
#include "HTMLExport/IXHTMLTemplateOptions.h"
#include "HTMLExport/IXLevelListDef.h"
#include "HTMLExport/IXTreeListDef.h"

#include "Platform/Core/PLLog.h"
#include "TemplateFixtures.h"
#include "TestSupport/QStringPrinter.h"
#include "Utilities/UTConversions.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Kind = IXHTMLTemplateOptions::Kind;
namespace Key = IXHTMLTemplateOption;

// A font as the options take and return it: a map of four entries. The tests also spoil one on
// purpose, leaving out the family or making the size infinite.
QVariantMap font(const QString& family, int size, int weight, bool italic)
{
    return {{QStringLiteral("family"), family},
            {QStringLiteral("size"), size},
            {QStringLiteral("weight"), weight},
            {QStringLiteral("italic"), italic}};
}

// A value of the key's kind that differs from the fixtures' own.
QVariant sampleValue(Kind kind, int seed)
{
    // There is no default label, so a compiler that checks switches over enums can point here when
    // a kind is added.
    switch (kind) {
    case Kind::Flag:
        return seed % 2 == 0;
    case Kind::Integer:
        return 2;
    case Kind::Color:
        // The cast comes before the division, as whole numbers would divide to 0 or 1. Seed 8
        // gives 3/4, 0.5 and 2/2. Quarters and halves are exact in binary, which helps the colour
        // come back equal after it has been saved as text.
        return QVariant::fromValue(PLColor::rgb(float(seed % 5) / 4, 0.5f, float(seed % 3) / 2));
    case Kind::Text:
        return QStringLiteral("Text %1").arg(seed);
    case Kind::Path:
        return QStringLiteral("picture%1.png").arg(seed);
    case Kind::Font:
        // Seed 9 gives size 11 + 2 = 13, and italic because it is odd.
        return font(QStringLiteral("Georgia"), 11 + seed % 7, 700, seed % 2 == 1);
    // Pictures have no sample and fall through to the invalid value: the button preview is
    // read-only, and the replay test sets no read-only key.
    case Kind::Picture:
        break;
    }
    return {};
}

// The saved form of a template with its object ids (which copies make anew) numbered in the
// order they first appear, for comparing two trees.
QString savedTree(IXPageDefinitionGenerator& generator)
{
    QString xml = QString::fromUtf8(generator.saveToXMLDocument().xmlData());
    // Matches an id in braces, 36 capital hex digits and hyphens. It is static so that the pattern
    // is compiled once for all calls.
    static const QRegularExpression id(QStringLiteral("\\{[0-9A-F-]{36}\\}"));
    QHash<QString, int> numbers;
    QString numbered;
    qsizetype from = 0;
    for (auto match = id.globalMatch(xml); match.hasNext();) {
        const auto found = match.next();
        numbered += xml.mid(from, found.capturedStart() - from);
        // An id seen before keeps its number; a new one gets the count of ids so far, which is
        // read before the insert adds to it. The ids A, B, A become #0, #1, #0. Numbering them,
        // rather than cutting them out, still shows a reference that points to another object.
        numbered += QStringLiteral("#%1").arg(
            *numbers.insert(found.captured(), numbers.value(found.captured(), int(numbers.size()))));
        // The next piece of plain text starts behind this id.
        from = found.capturedEnd();
    }
    // Adds the text after the last id, or the whole XML if it has none.
    return numbered + xml.mid(from);
}

// Counts what the options tell.
struct Recorder : IXHTMLTemplateOptionsDelegate {
    // Counted apart from the notices for a key, because an ignored change may send those without
    // these.
    int will = 0;
    int did = 0;
    QStringList keysWill;
    QStringList keysDid;
    void valueWillChange() override { ++will; }
    void valueDidChange() override { ++did; }
    void willChangeValueForKey(const QString& key) override { keysWill.append(key); }
    void didChangeValueForKey(const QString& key) override { keysDid.append(key); }
};

}  // namespace

TEST(IXHTMLTemplateOptionsTest, KeysKindsAndAccess)
{
    const QStringList keys = IXHTMLTemplateOptions::keys();
    // The count and the positions below are fixed on purpose: adding or moving a key means
    // changing them here. Position 43 of 47 is the fourth from the end.
    ASSERT_EQ(keys.size(), 47);
    EXPECT_EQ(keys.first(), Key::EnableHomeButton.string());
    EXPECT_EQ(keys[43], Key::ContentAreaButtonTypeFilePath.string());
    EXPECT_EQ(keys.last(), Key::ContentAreaButtonStylesCount.string());
    for (const QString& key : keys)
        EXPECT_TRUE(key.startsWith(QLatin1String("HTMLTemplateOption_"))) << key.toStdString();
    EXPECT_TRUE(IXHTMLTemplateOptions::isReadOnly(Key::EnableHomeButton.string()));
    EXPECT_TRUE(IXHTMLTemplateOptions::isReadOnly(Key::ContentAreaButtonStylePreview.string()));
    EXPECT_FALSE(IXHTMLTemplateOptions::isReadOnly(Key::ContentAreaButtonStylesIndex.string()));

    // Reading every key of a template of each type reads the file's values.
    const LoadedTemplate two = templateFixture(2);
    IXHTMLTemplateOptions options(two.generator);
    EXPECT_EQ(options.valueForKey(Key::EnableHomeButton), QVariant(true));
    EXPECT_EQ(options.valueForKey(Key::IncludeHomeButton), QVariant(true));
    EXPECT_EQ(options.valueForKey(Key::TopBarTitleFont), QVariant(font(QStringLiteral("Arial"), 24, 700, false)));
    EXPECT_EQ(options.valueForKey(Key::TopBarBackgroundColor).value<PLColor>(),
              UTConversions::colorWithRawRGB(2381734));
    EXPECT_EQ(options.valueForKey(Key::SideBarLevelListNumberOfLevels), QVariant(3));
    // The model keeps this flag the other way round, as sounds on buttons, so true here stands for
    // false there.
    EXPECT_EQ(options.valueForKey(Key::ContentAreaLinkTypePlaceSoundsOnHypertext), QVariant(true));
    EXPECT_EQ(options.valueForKey(Key::ContentAreaButtonTypeFilePath), QVariant(QStringLiteral("BlueRounded")));
    // Taken from the shared drawer, so a new button style does not break the test.
    EXPECT_EQ(options.valueForKey(Key::ContentAreaButtonStylesCount),
              QVariant(int(IXEHTButtonsDrawer::sharedButtonsDrawer().buttonNames().size())));
    // The preview is drawn when it is read. Its size is compared with a button of the style the
    // template names, drawn by the same drawer.
    const QImage preview = options.valueForKey(Key::ContentAreaButtonStylePreview).value<QImage>();
    EXPECT_EQ(preview.size(),
              IXEHTButtonsDrawer::sharedButtonsDrawer()
                  .drawButton(QStringLiteral("BlueRounded"), QStringLiteral("Button"), 100, 0)
                  .size());
    // A tree list on the left: its options read, the level list's read nothing.
    const LoadedTemplate three = templateFixture(3);
    IXHTMLTemplateOptions treeOptions(three.generator);
    EXPECT_EQ(treeOptions.valueForKey(Key::EnableHomeButton), QVariant(false));
    EXPECT_EQ(treeOptions.valueForKey(Key::SideBarTreeListFontUnderline), QVariant(false));
    // An option the template has no item for reads as an invalid value, not as a default that
    // could be taken for a setting.
    EXPECT_FALSE(treeOptions.valueForKey(Key::SideBarLevelListColorNormal).isValid());
    EXPECT_FALSE(treeOptions.valueForKey(Key::SideBarLevelListFont).isValid());
    EXPECT_FALSE(treeOptions.valueForKey(Key::TopBarLinksTextColorNormal).isValid());
}

TEST(IXHTMLTemplateOptionsTest, SettingWritesTheTemplateAndRecords)
{
    const LoadedTemplate two = templateFixture(2);
    IXHTMLTemplateOptions options(two.generator);
    Recorder recorder;
    options.setDelegate(&recorder);
    // Starts the record empty, so what is found in it later was set by this test.
    options.setCustomizedOptions({});
    // Puts the key first, for reading; setValue takes the value first.
    const auto set = [&](const IXHTMLTemplateOptionKey& key, const QVariant& value) { options.setValue(value, key); };

    set(Key::TopBarBackgroundColor, QVariant::fromValue(PLColor::red()));
    EXPECT_EQ(two.generator->topBar()->backgroundColor(), PLColor::red());
    // The model holds the colour itself, while the record holds text with a prefix that marks it
    // as a colour, a form a property list can keep.
    EXPECT_EQ(options.customizedOptions()->value(Key::TopBarBackgroundColor.string()),
              QVariant(QStringLiteral("NSColor::") + UTConversions::stringFromColor(PLColor::red())));
    EXPECT_EQ(recorder.will, 1);
    EXPECT_EQ(recorder.did, 1);
    EXPECT_EQ(recorder.keysDid, QStringList {Key::TopBarBackgroundColor.string()});

    set(Key::SiteMetadataKeywords, QStringLiteral("new, words"));
    EXPECT_EQ(two.generator->page()->siteKeywordsMetaData(), QStringLiteral("new, words"));
    // The description beside the keywords must stay as the file had it.
    EXPECT_EQ(two.generator->page()->siteDescriptionMetaData(), QStringLiteral("A map as a site"));

    // Inverted flags.
    set(Key::ContentAreaLinkTypePlaceSoundsOnHypertext, true);
    // On hypertext means not on buttons, so a true option is stored as false.
    EXPECT_FALSE(two.generator->contentArea()->placeSoundOnButtons());
    set(Key::ContentAreaLinkTypePlaceBranchConnectionsOnHypertext, false);
    EXPECT_TRUE(two.generator->contentArea()->placeBranchConnectionsOnButtons());

    // The first flags are read as integers, the others as truth values.
    set(Key::IncludeHomeButton, 0.5);
    // As an integer 0.5 must come out as 0, which turns the button off. A conversion that rounds
    // would give 1 and leave it on.
    EXPECT_FALSE(two.generator->page()->showHomeButton());
    set(Key::TopBarSameTitleOnAllPages, 0.5);
    const auto title = std::dynamic_pointer_cast<IXTextDef>(two.generator->topBar()->childItemAtIndex(0));
    // As a truth value 0.5 is not 0, so it counts as true.
    EXPECT_TRUE(title->textIsFixed());

    // The level list's font goes to its three levels.
    const auto levels = std::dynamic_pointer_cast<IXLevelListDef>(two.generator->leftBar()->childItemAtIndex(1));
    set(Key::SideBarLevelListFont, font(QStringLiteral("Georgia"), 15, 400, true));
    // The font is kept in two places, in the list for each level and in that level's item
    // definition, and one write has to reach both.
    for (int level = 0; level < IXLevelListDef::LevelCount; ++level) {
        EXPECT_EQ(levels->fontForLevel(level).family, QStringLiteral("Georgia"));
        EXPECT_EQ(levels->fontForLevel(level).pointSize, 15);
        EXPECT_TRUE(levels->fontForLevel(level).italic);
        EXPECT_EQ(levels->childItemDefinitionForLevel(level)->font().family, QStringLiteral("Georgia"));
    }
    // A title set with extend-to-fit widens its frame.
    set(Key::TopBarContentOfTheSameTitleOnAllPages,
        QStringLiteral("A much longer title than the one the frame was made for"));
    EXPECT_GT(title->frame().size.width, 400);

    // Wrong kinds, read-only keys and unknown keys change nothing, record nothing and are logged.
    QStringList logged;
    // The sink writes to a local list, so the previous one must be put back before the test ends.
    // Between the two calls stand no ASSERTs, which could return early and leave the sink pointing
    // at a list that is gone.
    const PLLog::Sink previous = PLLog::setSink([&](const QString& line) { logged.append(line); });
    // A copy, not a reference, or the comparison below would hold the record against itself.
    const QVariantMap before = *options.customizedOptions();
    const int willBefore = recorder.will;
    set(Key::SideBarBackgroundColor, QStringLiteral("red"));
    set(Key::SideBarLevelListNumberOfLevels, QStringLiteral("3"));
    set(Key::ContentAreaLinkStyleHypertextFont, QVariantMap {{QStringLiteral("size"), 12}});
    set(Key::EnableHomeButton, false);
    options.setValue(true, QStringLiteral("HTMLTemplateOption_NoSuchOption"));
    EXPECT_FALSE(options.valueForKey(QStringLiteral("HTMLTemplateOption_NoSuchReading")).isValid());
    PLLog::setSink(previous);
    EXPECT_EQ(*options.customizedOptions(), before);
    EXPECT_EQ(recorder.will, willBefore);
    // One line for each attempt: a colour and a number given as text, a font without a family, a
    // read-only key, and an unknown key written and then another read.
    EXPECT_EQ(logged.size(), 6) << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(levels->maxLevels(), 3);

    // A template whose left bar holds a tree list ignores the level list's options, telling
    // the delegate nothing, though the key's notices go out.
    const LoadedTemplate three = templateFixture(3);
    // The same options go on with another template, and the changes recorded so far are applied to
    // it as well.
    options.setPageDefGenerator(three.generator);
    const auto tree = std::dynamic_pointer_cast<IXTreeListDef>(three.generator->leftBar()->childItemAtIndex(1));
    // Read after the change of template, so notices sent by the change itself do not count.
    const int will = recorder.will;
    set(Key::SideBarLevelListColorNormal, QVariant::fromValue(PLColor::rgb(0, 0, 1)));
    EXPECT_EQ(recorder.will, will);
    EXPECT_EQ(recorder.keysDid.last(), Key::SideBarLevelListColorNormal.string());
    // The same blue is used for both writes: the level list's key must not reach the tree's
    // colour, and the tree's own key must.
    EXPECT_NE(tree->textColor(), PLColor::rgb(0, 0, 1));
    set(Key::SideBarTreeListColor, QVariant::fromValue(PLColor::rgb(0, 0, 1)));
    EXPECT_EQ(tree->textColor(), PLColor::rgb(0, 0, 1));

    // A top bar without items reads its title options as nothing and ignores writes.
    three.generator->topBar()->removeAllChildren();
    EXPECT_FALSE(options.valueForKey(Key::TopBarTitleColor).isValid());
    EXPECT_FALSE(options.valueForKey(Key::TopBarSameTitleOnAllPages).isValid());
    set(Key::TopBarTitleColor, QVariant::fromValue(PLColor::red()));

    // Numbers that are not finite count as 0.
    set(Key::ContentAreaImagePlacement, 2);
    set(Key::ContentAreaImagePlacement, std::numeric_limits<double>::quiet_NaN());
    // Set to 2 just before, so the 0 comes from the value that is not a number and not from the
    // template.
    EXPECT_EQ(three.generator->contentArea()->backgroundImagePlacement(), 0);
    QVariantMap infinite = font(QStringLiteral("Arial"), 0, 400, false);
    infinite.insert(QStringLiteral("size"), std::numeric_limits<double>::infinity());
    set(Key::ContentAreaLinkStyleHypertextFont, infinite);
    // An infinite size counts as 0 and is then raised to 1, the size the font ends up with.
    EXPECT_EQ(three.generator->contentArea()->linkDefinitionObject()->font().pointSize, 1);
}

// The index is not stored by itself. Setting it writes the name of a style to the content area,
// and reading it looks that name up in the drawer's list.
TEST(IXHTMLTemplateOptionsTest, ButtonStyleIndex)
{
    const LoadedTemplate zero = templateFixture(0);
    IXHTMLTemplateOptions options(zero.generator);
    Recorder recorder;
    options.setDelegate(&recorder);
    const QStringList names = IXEHTButtonsDrawer::sharedButtonsDrawer().buttonNames();
    // With fewer than two styles the case of index 1 would have no style of its own to choose.
    ASSERT_GE(names.size(), 2);
    const QString index = Key::ContentAreaButtonStylesIndex.string();
    const QString file = Key::ContentAreaButtonTypeFilePath.string();

    // The index that is set, and the position in the list of names it must lead to.
    struct Case {
        int index;
        qsizetype chosen;
    };
    // An index outside the list is held to its ends: with five styles, -3 would give 0 and 1000
    // would give 4.
    for (const Case& c : {Case {-3, 0}, Case {1, 1}, Case {1000, names.size() - 1}}) {
        options.setValue(c.index, index);
        EXPECT_EQ(zero.generator->contentArea()->btnFile(), names[c.chosen]) << c.index;
        EXPECT_EQ(options.valueForKey(index), QVariant(int(c.chosen)));
    }
    // The preview follows from the style, so its key must be announced too, though nobody set it.
    EXPECT_TRUE(recorder.keysDid.contains(Key::ContentAreaButtonStylePreview.string()));
    // A file that is no style reads as index 0; none reads as the first style.
    options.setValue(QStringLiteral("Gone"), file);
    EXPECT_EQ(options.valueForKey(index), QVariant(0));
    options.setValue(QString(), file);
    EXPECT_EQ(options.valueForKey(file), QVariant(names.first()));

    // Without any style the index changes nothing.
    QTemporaryDir empty;
    // A drawer over an empty folder knows no styles. It is given to these options alone, so the
    // shared drawer stays as it is for other tests.
    IXEHTButtonsDrawer none(empty.path());
    options.setButtonsDrawer(&none);
    options.setValue(QStringLiteral("Kept"), file);
    options.setValue(2, index);
    // With a count of 0 there is no last style to hold the index to, so the write must be dropped
    // and the name left alone.
    EXPECT_EQ(zero.generator->contentArea()->btnFile(), QStringLiteral("Kept"));
    EXPECT_EQ(options.valueForKey(Key::ContentAreaButtonStylesCount), QVariant(0));
    EXPECT_FALSE(options.valueForKey(Key::ContentAreaButtonStylePreview).isValid());
}

TEST(IXHTMLTemplateOptionsTest, CustomisationReplaysOntoAFreshCopy)
{
    QTemporaryDir folder;
    for (int type = 0; type <= 4; ++type) {
        // Names the template type in the message of a failure inside the loop.
        SCOPED_TRACE(type);
        const LoadedTemplate loaded = templateFixture(type);
        // Works on a copy, because the loaded template is needed unchanged for more copies and for
        // the comparison below.
        const auto customised = loaded.copy();
        IXHTMLTemplateOptions options(customised);
        options.setCustomizedOptions({});
        // Goes up with each key that is set, so neighbouring keys of most kinds get different
        // values and one written to the wrong place shows.
        int seed = 0;
        for (const QString& key : IXHTMLTemplateOptions::keys())
            if (!IXHTMLTemplateOptions::isReadOnly(key))
                options.setValue(sampleValue(*IXHTMLTemplateOptions::kindForKey(key), ++seed), key);

        // Kept as the ".opt" property list and read back.
        const QString opt = folder.filePath(QStringLiteral("type%1.opt").arg(type));
        QFile out(opt);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(IXHTMLTemplateOptions::optData(*options.customizedOptions()));
        // Closed by hand: the object lives to the end of this pass, and text still in its buffer
        // would be lacking when the file is read below.
        out.close();
        QFile in(opt);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const auto readBack = IXHTMLTemplateOptions::customizationFromOptData(in.readAll());
        ASSERT_TRUE(readBack);

        const auto fresh = loaded.copy();
        IXHTMLTemplateOptions replayed(fresh);
        // Setting a customisation applies it to the template at once; nothing else has to be
        // called before the values are read.
        replayed.setCustomizedOptions(*readBack);
        for (const QString& key : IXHTMLTemplateOptions::keys()) {
            const QVariant a = options.valueForKey(key);
            const QVariant b = replayed.valueForKey(key);
            // Taken out of the variants so that the images themselves, size and pixels, are
            // compared.
            if (IXHTMLTemplateOptions::kindForKey(key) == Kind::Picture)
                EXPECT_EQ(a.value<QImage>(), b.value<QImage>()) << key.toStdString();
            else
                EXPECT_EQ(a, b) << key.toStdString();
        }
        // Goes further than the values above: it also finds a difference in the template that no
        // option reads.
        EXPECT_EQ(savedTree(*fresh), savedTree(*customised));
        // Shows that the changes did something. If no value had been taken, the copies would be
        // equal as well.
        EXPECT_NE(savedTree(*fresh), savedTree(*loaded.generator));

        // A new template for the same options gets the customisation too.
        const auto another = loaded.copy();
        replayed.setPageDefGenerator(another);
        EXPECT_EQ(savedTree(*another), savedTree(*customised));
    }
    // A picture's path and its use flag, set in either order, replay to where they ended.
    const LoadedTemplate loaded = templateFixture(0);
    const QString path = Key::TopBarBackgroundImagePath.string();
    const QString use = Key::TopBarUseBackgroundImage.string();
    // Setting a path also turns the picture on. The path and then false ends with it off; false
    // and then the path ends with it on.
    for (const bool pathFirst : {true, false}) {
        IXHTMLTemplateOptions options(loaded.copy());
        options.setCustomizedOptions({});
        if (pathFirst) options.setValue(QStringLiteral("top.png"), path);
        options.setValue(false, use);
        if (!pathFirst) options.setValue(QStringLiteral("top.png"), path);
        IXHTMLTemplateOptions replayed(loaded.copy());
        replayed.setCustomizedOptions(*options.customizedOptions());
        // The record is a map sorted by key and does not tell which change came first, so
        // replaying it must still reach the state each order ended in. The path itself is kept in
        // both cases, even when the picture is off.
        EXPECT_EQ(replayed.pageDefGenerator()->topBar()->hasBackgroundImage(), !pathFirst);
        EXPECT_EQ(replayed.pageDefGenerator()->topBar()->backgroundImage(), QStringLiteral("top.png"));
    }

    PLError error;
    // A readable property list is not enough: its top must be a dictionary of options, and here it
    // is a string.
    EXPECT_FALSE(IXHTMLTemplateOptions::customizationFromOptData("<plist><string>x</string></plist>", &error));
    EXPECT_FALSE(IXHTMLTemplateOptions::customizationFromOptData("not a list", &error));
    // The second text is no property list at all, and the error must carry the reason the reader
    // of the list gave.
    EXPECT_FALSE(error.userInfo().value(PLError::UnderlyingErrorKey).toString().isEmpty());
}
