// The HTML pane offscreen, with HOME and the XDG folders in a temporary folder and the dialogs
// answered by the test: the predefined templates extracted once and all or nothing, each
// shipped template's option groups, a customisation recorded and replayed, user templates
// saved only inside the templates folder and deleted to the trash, and a template that does
// not load refused for export.
#include "ExportPanels/HTMLPaneFixture.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Templates/IXGridImageView.h"
#include "ExportPanels/IXEHTPlacementView.h"
#include "ExportPanels/IXHTMLExportViewController.h"
#include "ExportPanels/IXHTMLOptionControls.h"
#include "ExportPanels/IXHTMLPreviewView.h"
#include "ExportPanels/IXUserTemplatesDialog.h"
#include "HTMLExport/IXEHTPlacement.h"
#include "HTMLExport/IXHTMLTemplateFolders.h"
#include "HTMLExport/IXHTMLTemplateOptions.h"
#include "HTMLExport/IXPageDefinitionGenerator.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXStartupServices.h"
#include "Platform/Drawing/PLColor.h"
#include "TestSupport/IXSavedRenders.h"
#include "Utilities/UTZipArchive.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using namespace HTMLPaneTest;

}  // namespace

// Feeds the name rules directly, without a pane. The expected values show them: slashes, colons
// and control characters become underscores, leading dots and replaced characters at either end
// go, and a name with nothing left becomes "unnamed".
TEST(IXHTMLTemplateFolders, UserTemplateNamesAreMadeSafe)
{
    // Two limits are at work in the long cases. 300 letters are cut to 100 characters, while
    // U+8A9E takes 3 bytes in UTF-8, so 66 of them make 198 bytes and a 67th would make 201. In
    // the last case 99 letters and an emoji make 101 UTF-16 units; a cut at 100 would split the
    // surrogate pair, so the emoji goes as a whole.
    const struct {
        QString name;
        QString safe;
    } cases[] = {
        {QStringLiteral("Plain"), QStringLiteral("Plain")},
        {QStringLiteral("a/../../x"), QStringLiteral("a_.._.._x")},
        {QStringLiteral(".."), QStringLiteral("unnamed")},
        {QStringLiteral("/:"), QStringLiteral("unnamed")},
        {QString(), QStringLiteral("unnamed")},
        {QStringLiteral("//:Mine:/"), QStringLiteral("Mine")},
        {QStringLiteral("...hidden"), QStringLiteral("hidden")},
        {QStringLiteral("tab\there\nline"), QStringLiteral("tab_here_line")},
        {QString(300, QLatin1Char('w')), QString(100, QLatin1Char('w'))},
        // 100 characters would be 300 bytes: cut to what a file name holds, whole characters.
        {QString(150, QChar(0x8A9E)), QString(66, QChar(0x8A9E))},
        {QString(99, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80"), QString(99, QLatin1Char('a'))},
    };
    // EXPECT rather than ASSERT lets the remaining names be tried after a mismatch, and the
    // streamed name tells which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(IXHTMLTemplateFolders::safeUserTemplateName(c.name), c.safe) << c.name.toStdString();
}

// Compares two openings in the same home folder: the first has to fill the predefined folder, the
// second has to leave it exactly as found.
TEST_F(HTMLPane, TheFirstOpeningExtractsThePredefinedTemplatesAndTheSecondNothing)
{
    open();
    EXPECT_EQ(pane->extraction(), IXHTMLTemplateFolders::Extraction::Extracted);
    const QString predefined = folders().predefinedFolder();
    // The extraction must land in the temporary XDG folder; otherwise the test would be writing
    // into the real user's data.
    EXPECT_TRUE(predefined.startsWith(m_home.filePath(QStringLiteral("XDG_DATA_HOME"))));
    // A template is a set of files sharing one base name, so each shipped name is checked with
    // every suffix.
    for (const QString& name : kShipped)
        for (const QString& suffix : IXHTMLTemplateFolders::userTemplateSuffixes())
            EXPECT_TRUE(QFileInfo::exists(predefined + QStringLiteral("/Layouts/") + name + suffix)) << name.toStdString();
    // isVisibleTo asks whether the label would show if the export view did, so the answer does not
    // depend on the view being on screen.
    EXPECT_FALSE(pane->noticeLabel()->isVisibleTo(pane->exportView()));
    // Without a stored template: the first category's first template, ready to export.
    EXPECT_EQ(chosen(), QStringLiteral("Harbor"));
    EXPECT_TRUE(pane->canExport());

    // The removed file is the probe: a second extraction would bring it back. It also shows that a
    // predefined folder with a file missing still counts as already there.
    ASSERT_TRUE(QFile::remove(predefined + QStringLiteral("/Layouts/Dusk.opt")));
    open();
    EXPECT_EQ(pane->extraction(), IXHTMLTemplateFolders::Extraction::AlreadyThere);
    EXPECT_FALSE(QFileInfo::exists(predefined + QStringLiteral("/Layouts/Dusk.opt")));
}

// Runs two unusable archives through the pane and then the shipped one, all in the same home
// folder, so that anything a failed try leaves behind would show in the last opening.
TEST_F(HTMLPane, ABadArchiveWritesNothingShowsTheNoticeAndIsTriedAgain)
{
    // The shipped archive is read as raw bytes, so that half of it can serve as the truncated
    // case.
    QFile shipped(IXHTMLTemplateFolders::shippedArchivePath());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray good = shipped.readAll();
    // Entries whose names are changed after writing (the checksums cover the bytes only).
    UTZipArchive crafted;
    // A sound entry goes in first: if entries were written as they are met, this one would be on
    // disk before the bad names are reached.
    ASSERT_TRUE(crafted.setDataForFilePath("template", QStringLiteral("Layouts/Fine.tdf")));
    // The placeholder names are exactly as long as the names that replace them, 11 and 10
    // characters. A zip file records name lengths and offsets, so a replacement of another length
    // would break the archive's structure and test something else.
    ASSERT_TRUE(crafted.setDataForFilePath("outside", QStringLiteral("zz/evil.txt")));
    ASSERT_TRUE(crafted.setDataForFilePath("absolute", QStringLiteral("ab/ixevil1")));
    QByteArray escaping = crafted.getZipData();
    // QByteArray::replace changes every occurrence, and it has to: a zip entry's name stands both
    // in its local header and in the central directory.
    escaping.replace("zz/evil.txt", "../evil.txt");
    escaping.replace("ab/ixevil1", "/ixevil1.x");
    // If this file existed beforehand, its absence after the failed extraction could not be
    // checked.
    ASSERT_FALSE(QFileInfo::exists(QStringLiteral("/ixevil1.x")));

    // Half of the good archive lacks the central directory, which a zip file keeps at its end. The
    // escaping one is well formed and can be refused only for its names.
    const struct {
        const char* what;
        QByteArray bytes;
    } archives[] = {{"truncated", good.left(good.size() / 2)}, {"escaping", escaping}};
    for (const auto& archive : archives) {
        SCOPED_TRACE(archive.what);
        const QString path = m_map.filePath(QStringLiteral("bad.zip"));
        QFile file(path);
        // Truncate matters in the second round, as both archives are written to the same path.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(archive.bytes);
        file.close();
        // The listing is taken just before the opening, so the comparison below covers only what
        // this try did to the home folder.
        const QStringList before = filesBelow(m_home.path());
        open(path);
        EXPECT_EQ(pane->extraction(), IXHTMLTemplateFolders::Extraction::Failed);
        EXPECT_TRUE(pane->noticeLabel()->isVisibleTo(pane->exportView()));
        EXPECT_FALSE(pane->noticeLabel()->text().isEmpty());
        EXPECT_EQ(filesBelow(m_home.path()), before);
        // Checked apart from the file listing, which compares files: an empty predefined folder
        // left behind could pass there.
        EXPECT_FALSE(QFileInfo::exists(folders().predefinedFolder()));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/ixevil1.x")));
        EXPECT_FALSE(pane->canExport());
    }
    // Opening with the usual archive must report Extracted, not AlreadyThere: a failed try may not
    // count as done.
    open();
    EXPECT_EQ(pane->extraction(), IXHTMLTemplateFolders::Extraction::Extracted);
    EXPECT_TRUE(pane->canExport());
    // No folder of a failed try is left beside the templates.
    EXPECT_EQ(QDir(folders().templatesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList {QStringLiteral("Predefined Templates")});
}

// Each round takes one template through choosing, customising, storing, reopening and switching
// away, and then clears the stored settings for the next.
TEST_F(HTMLPane, EachShippedTemplateOffersItsGroupsAndKeepsItsCustomizationAcrossOpenings)
{
    open();
    // The loop uses one index for both kShipped and the grid, so the two must have the same
    // length.
    ASSERT_EQ(pane->grid()->numberOfItems(), kShipped.size());
    const QString colorKey = QStringLiteral("HTMLTemplateOption_ContentAreaBackgroundColor");
    const QString fontKey = QStringLiteral("HTMLTemplateOption_ContentAreaLinkStyleHypertextFont");
    QSet<int> types;
    for (int i = 0; i < kShipped.size(); ++i) {
        SCOPED_TRACE(kShipped[i].toStdString());
        // A new opening with cleared settings starts each round, so no customisation is carried
        // over from the template before.
        open();
        clickItem(i);
        ASSERT_EQ(chosen(), kShipped[i]);
        ASSERT_TRUE(pane->canExport());
        const int type = pane->htmlTemplateOptions()->pageDefGenerator()->determineTemplateType();
        types.insert(type);
        // The expected tags are gathered into a QList<int> so that they can be compared with
        // groupTags() in order as well as in content.
        QList<int> expected;
        for (int tag : IXHTMLOptionControls::groupsForTemplateType(type)) expected += tag;
        EXPECT_EQ(groupTags(), expected);
        // Choosing a group shows its page.
        pane->optionGroupsPopUp()->setCurrentIndex(pane->optionGroupsPopUp()->count() - 1);
        // QComboBox emits activated only when the user chooses an entry, not from setCurrentIndex,
        // so the test emits it itself.
        emit pane->optionGroupsPopUp()->activated(pane->optionGroupsPopUp()->count() - 1);
        EXPECT_EQ(pane->optionControls().shownGroup(), expected.back());

        const PLColor red = PLColor::rgb(0.8f, 0.1f, 0.1f);
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(17);
        pane->optionControls().chooseColor(colorKey, red);
        pane->optionControls().chooseFont(fontKey, font);
        // This is a copy of the stored map, not a reference to it. It must keep the values of this
        // template, since the check after switching templates compares against them.
        const QVariantMap customize = stored("export.html.customize");
        // The two kinds of value are stored differently: a colour as text with the prefix
        // "NSColor::", a font as a map with entries such as family and size.
        EXPECT_TRUE(customize.value(colorKey).toString().startsWith(QLatin1String("NSColor::")));
        EXPECT_EQ(customize.value(fontKey).toMap().value(QStringLiteral("family")).toString(), QStringLiteral("DejaVu Serif"));

        // The panel stores the working copy; the next opening replays the document's set.
        stored("export.html") = pane->exportOptions();
        open();
        EXPECT_EQ(chosen(), kShipped[i]);
        // With a template stored in the document the pane opens on the preview tab, which is why
        // the options tab is shown again before the next click.
        EXPECT_EQ(pane->mainTabs()->currentWidget()->objectName(), QStringLiteral("preview"));
        // Both colours are compared as QColor, since the stored one has been through text and
        // back.
        EXPECT_EQ(pane->htmlTemplateOptions()->valueForKey(colorKey).value<PLColor>().toQColor(), red.toQColor());
        EXPECT_EQ(pane->htmlTemplateOptions()->valueForKey(fontKey).toMap().value(QStringLiteral("size")).toInt(), 17);
        // Another template discards it for that template's own.
        pane->showTab(QStringLiteral("options"));
        // The modulo makes the last template switch to the first, so every round has a different
        // template to go to.
        clickItem((i + 1) % int(kShipped.size()));
        EXPECT_NE(stored("export.html.customize").value(colorKey), customize.value(colorKey));
        // The document's settings outlive an opening. Without clearing both maps the next round
        // would open on this round's template and customisation.
        stored("export.html").clear();
        stored("export.html.customize").clear();
    }
    // Across the shipped templates all five types must occur; otherwise the group check above
    // would have missed a type without anyone noticing.
    EXPECT_EQ(types, (QSet<int> {0, 1, 2, 3, 4}));
}

// Opens twice on a stored name that matches no template, once without user templates and once with
// one, since the row chosen depends on that.
TEST_F(HTMLPane, AStoredTemplateThatNoLongerExistsOpensOnTheSecondRow)
{
    stored("export.html").insert(QStringLiteral("HTMLExportOption_TemplateFilePath"), QStringLiteral("Gone"));
    open();
    // The second row is "User Templates", empty yet: the first category instead.
    EXPECT_EQ(pane->selectedCategory(), QList<int> {0});
    EXPECT_EQ(chosen(), QStringLiteral("Harbor"));
    // Saving gives the second category a template, so the fallback has something to choose there.
    saveAs(QStringLiteral("Mine"));
    // The missing name is stored again after the save, so that the second opening has to fall back
    // rather than find a valid choice.
    stored("export.html").insert(QStringLiteral("HTMLExportOption_TemplateFilePath"), QStringLiteral("Gone"));
    open();
    EXPECT_EQ(pane->selectedCategory(), QList<int> {1});
    EXPECT_EQ(chosen(), QStringLiteral("Mine"));
}

// Takes names through the save window and checks where the files end up, then covers two further
// cases: a name that exists already and a file that is a link.
TEST_F(HTMLPane, UserTemplatesAreSavedOnlyInsideTheTemplatesFolder)
{
    open();
    const QString templates = folders().templatesFolder();
    // Taken after the opening, so the extracted predefined templates count as present from the
    // start.
    const QStringList before = filesBelow(m_home.path());
    // Two of the typed names come out as "unnamed". The second save therefore replaces the first,
    // and four saves leave three templates.
    const struct {
        QString typed;
        QString saved;
    } cases[] = {
        {QStringLiteral("a/../../x"), QStringLiteral("a_.._.._x")},
        {QStringLiteral(".."), QStringLiteral("unnamed")},
        {QStringLiteral("/:"), QStringLiteral("unnamed")},
        {QString(300, QLatin1Char('n')), QString(100, QLatin1Char('n'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        saveAs(c.typed);
        for (const QString& suffix : IXHTMLTemplateFolders::userTemplateSuffixes())
            EXPECT_TRUE(QFileInfo(templates + QLatin1Char('/') + c.saved + suffix).isFile());
        // The grid shows the user's templates with the saved one chosen.
        EXPECT_EQ(pane->selectedCategory(), QList<int> {1});
        // The saved name is what gets chosen, not the typed one: typing ".." selects "unnamed".
        EXPECT_EQ(chosen(), c.saved);
        EXPECT_TRUE(pane->canExport());
    }
    // Nothing was written beside the templates folder (but the preview).
    const QString inside = QDir(m_home.path()).relativeFilePath(templates) + QLatin1Char('/');
    // The trailing slash keeps a sibling folder whose name merely begins the same way from passing
    // as the folder itself.
    const QString preview = QDir(m_home.path()).relativeFilePath(folders().previewFolder()) + QLatin1Char('/');
    // A file passes if it was there before, belongs to the preview, or lies directly in the
    // templates folder. The search for a further slash rejects one that was written into a
    // subfolder.
    for (const QString& file : filesBelow(m_home.path()))
        EXPECT_TRUE(before.contains(file) || file.startsWith(preview)
                    || (file.startsWith(inside) && !file.mid(inside.size()).contains(QLatin1Char('/'))))
            << file.toStdString();

    // An existing name is replaced: one record, the new customisation.
    const QString colorKey = QStringLiteral("HTMLTemplateOption_ContentAreaBackgroundColor");
    pane->optionControls().chooseColor(colorKey, PLColor::rgb(0.1f, 0.5f, 0.2f));
    saveAs(QStringLiteral("unnamed"));
    // Still three: the two names from the table and one "unnamed", so the save replaced the record
    // instead of adding another.
    EXPECT_EQ(pane->grid()->numberOfItems(), 3);
    QFile opt(templates + QStringLiteral("/unnamed.opt"));
    ASSERT_TRUE(opt.open(QIODevice::ReadOnly));
    // The colour was chosen after the earlier saves, so its key in the file shows that the
    // customisation was written anew.
    EXPECT_TRUE(opt.readAll().contains(colorKey.toUtf8()));

    // A template file that is a link out of the folder is not written through.
    const QString target = m_map.filePath(QStringLiteral("target.tdf"));
    // Opening for writing creates the file, and the temporary QFile closes it at once. It starts
    // at 0 bytes, so any byte written through the link would show in the size check.
    QFile(target).open(QIODevice::WriteOnly);
    // QFile::link takes the existing file first and the link's own path second.
    ASSERT_TRUE(QFile::link(target, templates + QStringLiteral("/Linked.tdf")));
    saveAs(QStringLiteral("Linked"));
    // One alert in the whole test: the saves before it, including the replacement, raised none.
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.front().message.contains(QLatin1String("outside the templates folder")));
    EXPECT_EQ(QFileInfo(target).size(), 0);
}

// The save window's keys go to its name field as it opens: a name typed at once and Return
// save the template under that name, not as "unnamed" nor over the user's template listed first.
TEST_F(HTMLPane, ANameTypedAsTheSaveWindowOpensAndReturnSaveTheTemplateUnderIt)
{
    open();
    // An existing user template gives the window an entry to list, so a save that took the listed
    // name instead of the typed one would be noticed.
    saveAs(QStringLiteral("Old"));
    const QString templates = folders().templatesFolder();
    pane->showTab(QStringLiteral("preview"));
    // The button is clicked here instead of calling saveAs, because the test is about where the
    // focus is when the window opens.
    QTest::mouseClick(pane->saveTemplateButton(), Qt::LeftButton);
    IXUserTemplatesDialog* window = pane->userTemplatesDialog();
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitFor([window] { return window->isVisible(); }));
    // QApplication::focusWidget returns the focus widget of the active window, so the window is
    // activated explicitly before asking.
    QApplication::setActiveWindow(window);
    // The keys go to whatever widget has the focus. Addressing the name field directly would let
    // the test pass even if the field did not have it.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClicks(focus, QStringLiteral("Mine"));
    QTest::keyClick(focus, Qt::Key_Return);
    // The window going away marks the end of the save, so the files are looked at only after that.
    ASSERT_TRUE(waitFor([this] { return !pane->userTemplatesDialog(); }));
    EXPECT_TRUE(QFileInfo(templates + QStringLiteral("/Mine.tdf")).isFile());
    EXPECT_FALSE(QFileInfo::exists(templates + QStringLiteral("/unnamed.tdf")));
    EXPECT_EQ(chosen(), QStringLiteral("Mine"));
}

// One file of the saved template is swapped for a link to a file elsewhere, so that a single
// delete covers both plain files and a link.
TEST_F(HTMLPane, DeleteSendsOnlyAUserTemplateToTheTrashAndRemovesALinkAsALink)
{
    open();
    EXPECT_FALSE(pane->grid()->menuForIndex(0)) << "a predefined template has no menu";
    saveAs(QStringLiteral("Mine"));
    const QString templates = folders().templatesFolder();
    const QString target = m_map.filePath(QStringLiteral("kept.jpg"));
    QFile(target).open(QIODevice::WriteOnly);
    // The saved thumbnail has to go first, since QFile::link does not overwrite an existing file.
    ASSERT_TRUE(QFile::remove(templates + QStringLiteral("/Mine_tn.jpg")));
    ASSERT_TRUE(QFile::link(target, templates + QStringLiteral("/Mine_tn.jpg")));
    pane->showTab(QStringLiteral("options"));
    // "Mine" is the only user template, so it is at index 0 in the menu lookup below.
    ASSERT_EQ(pane->grid()->numberOfItems(), 1);
    QMenu* menu = pane->grid()->menuForIndex(0);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("HTML User Template"));
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().front()->trigger();
    // Lets events queued by the menu action run before the files are checked.
    QCoreApplication::processEvents();
    // QFileInfo::exists follows a link and is false for a dangling one, so isSymLink is asked as
    // well to be sure the link itself is gone.
    for (const QString& suffix : IXHTMLTemplateFolders::userTemplateSuffixes())
        EXPECT_FALSE(QFileInfo(templates + QStringLiteral("/Mine") + suffix).exists() ||
                     QFileInfo(templates + QStringLiteral("/Mine") + suffix).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    // The home trash lies under the XDG data folder, here the temporary one, so the deleted files
    // can be listed without touching the real trash.
    const QStringList trashed = filesBelow(m_home.filePath(QStringLiteral("XDG_DATA_HOME/Trash/files")));
    EXPECT_TRUE(trashed.contains(QStringLiteral("Mine.tdf"))) << trashed.join(QLatin1Char(' ')).toStdString();
    // The grid stays on the now empty user category rather than moving to another one.
    EXPECT_EQ(pane->grid()->numberOfItems(), 0);
    // The predefined templates are untouched.
    EXPECT_TRUE(QFileInfo::exists(folders().predefinedFolder() + QStringLiteral("/Layouts/Harbor.tdf")));
}

TEST_F(HTMLPane, ATemplateThatDoesNotLoadShowsItsThumbnailButCannotBeExported)
{
    // The first opening creates the templates folder, which the files below are written into.
    open();
    const QString base = folders().templatesFolder() + QStringLiteral("/Broken");
    QFile tdf(base + QStringLiteral(".tdf"));
    ASSERT_TRUE(tdf.open(QIODevice::WriteOnly));
    // Well-formed XML with nothing usable in it: the file can be read, yet it yields no template.
    tdf.write("<Document><Nothing/></Document>");
    tdf.close();
    QImage thumbnail(236, 178, QImage::Format_RGB32);
    // Dark cyan is (0, 128, 128). The later test for green above 100 leaves room for what JPEG
    // compression and scaling change.
    thumbnail.fill(Qt::darkCyan);
    ASSERT_TRUE(thumbnail.save(base + QStringLiteral("_tn.jpg"), "JPG"));
    // Storing the name makes the next opening choose the broken template by itself, the way a
    // document that uses it would.
    stored("export.html").insert(QStringLiteral("HTMLExportOption_TemplateFilePath"), QStringLiteral("Broken"));
    open();
    EXPECT_EQ(chosen(), QStringLiteral("Broken"));
    EXPECT_FALSE(pane->canExport());
    EXPECT_TRUE(pane->problemLabel()->isVisibleTo(pane->exportView()));
    EXPECT_FALSE(pane->problemLabel()->text().isEmpty());
    // A template that did not load cannot be saved under another name either.
    EXPECT_FALSE(pane->saveTemplateButton()->isEnabled());
    // "Broken" is the only user template, hence index 0.
    const QImage shown = pane->grid()->imageForIndex(0);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)).green() > 100, true);
    // Choosing a sound one makes the pane exportable again.
    pane->selectCategory({0});
    EXPECT_TRUE(pane->canExport());
    EXPECT_FALSE(pane->problemLabel()->isVisibleTo(pane->exportView()));
}

// Saves a picture of every tab. The one thing checked is the size in device pixels, so the content
// is left to whoever looks at the pictures.
TEST_F(HTMLPane, TheGrabbedTabsShowTheLibraryAndTheOptions)
{
    open();
    const qreal ratio = pane->exportView()->devicePixelRatioF();
    for (int tab = 0; tab < pane->mainTabs()->count(); ++tab) {
        pane->mainTabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        const QImage grabbed = pane->exportView()->grab().toImage();
        // grab() renders at the device pixel ratio: a view 800 wide at a ratio of 1.5 gives an
        // image 1200 wide.
        EXPECT_EQ(grabbed.width(), qRound(pane->exportView()->width() * ratio));
        // The tab's object name and the ratio are part of the file name, so neither tabs nor runs
        // at different scales overwrite each other.
        IXSavedRenders::save(grabbed, QStringLiteral("html-pane-%1-%2x.png").arg(pane->mainTabs()->widget(tab)->objectName()).arg(ratio));
    }
}

// The template names are read whole: each is wrapped under its picture, in a slot tall
// enough for all of its lines, never cut with an ellipsis.
TEST_F(HTMLPane, TheTemplateGridShowsWholeNames)
{
    open();
    pane->showTab(QStringLiteral("options"));
    QCoreApplication::processEvents();
    IXSavedRenders::save(pane->exportView()->grab().toImage(), QStringLiteral("html-pane-template-names.png"));
    IXGridImageView* grid = pane->grid();
    ASSERT_EQ(grid->numberOfItems(), kShipped.size());
    // The grid's own cell does the measuring, with its title set anew for each item, so font and
    // wrapping are those the grid uses.
    IXThumbnailCell& cell = grid->dataCell();
    for (int index = 0; index < grid->numberOfItems(); ++index) {
        const QString title = grid->titleForIndex(index);
        const QRectF slot = grid->rectAtItemIndex(index);
        ASSERT_FALSE(slot.isEmpty());
        cell.setTitle(title);
        const QStringList lines = cell.titleLinesForWidth(slot.width());
        // Joining the lines with spaces must give back the title, which proves that no word was
        // lost and that lines break only at spaces.
        EXPECT_EQ(lines.join(QLatin1Char(' ')), title);
        for (const QString& line : lines)
            EXPECT_LE(QFontMetricsF(cell.font()).horizontalAdvance(line), slot.width()) << line.toStdString();
        // Counts a picture as high as the slot is wide, a gap of 3 and the title. With a slot 120
        // wide and a title 30 high the slot must be at least 153 high.
        EXPECT_LE(slot.width() + 3 + cell.titleHeightForWidth(slot.width()), slot.height()) << title.toStdString();
    }
}

// Counts previews over three stages: none while the library shows, one when the preview tab comes
// up, and one for a burst of changes.
TEST_F(HTMLPane, PreviewsWaitForTheCustomizeTabComeOncePerTurnAndStartFromAnEmptyFolder)
{
    open();
    const QString preview = folders().previewFolder();
    ASSERT_TRUE(QDir().mkpath(preview));
    // A leftover page that no export writes; its disappearance later shows that the folder was
    // emptied first.
    QFile stale(preview + QStringLiteral("/stale.htm"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    const QString colorKey = QStringLiteral("HTMLTemplateOption_ContentAreaBackgroundColor");
    // While the library shows, changes write no preview.
    pane->optionControls().chooseColor(colorKey, PLColor::rgb(0.9f, 0.2f, 0.2f));
    // Gives a preview scheduled by mistake the chance to run, so the count of 0 means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->previewCount(), 0);

    pane->showTab(QStringLiteral("preview"));
    ASSERT_TRUE(waitFor([this] { return pane->previewCount() == 1; }));
    EXPECT_TRUE(pane->previewError().isEmpty()) << pane->previewError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(preview + QStringLiteral("/index.htm")));
    EXPECT_FALSE(QFileInfo::exists(preview + QStringLiteral("/stale.htm")));

    // Five changes in one turn: one preview.
    for (int i = 0; i < 5; ++i) pane->optionControls().chooseColor(colorKey, PLColor::rgb(0.1f * float(i), 0.2f, 0.2f));
    // Two passes leave time for a surplus preview to run as well, so a count of 2 means the five
    // changes gave just one.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->previewCount(), 2);
    QFile page(preview + QStringLiteral("/index.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The last round has i = 4, so red is 0.4 × 255 = 102 = 66 hex, while green and blue are 0.2 ×
    // 255 = 51 = 33 hex. Lower-casing the page makes the check independent of how hex digits are
    // written.
    EXPECT_TRUE(page.readAll().toLower().contains("#663333")) << "the last colour is in the page";
}

// Blocks the preview folder with a plain file, which works whatever the rights of the user running
// the test.
TEST_F(HTMLPane, AFailingPreviewShowsItsErrorInPlace)
{
    open();
    // The preview folder's parent is a file: nothing can be written there.
    const QString parent = QFileInfo(folders().previewFolder()).absolutePath();
    // The folder above has to exist for the blocking file to be created in it, and the parent
    // itself must be gone, as a file cannot take a directory's place.
    QDir().mkpath(QFileInfo(parent).absolutePath());
    QDir(parent).removeRecursively();
    QFile blocker(parent);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    pane->showTab(QStringLiteral("preview"));
    // A failed preview is counted too, so the count can be waited for here as in the other tests.
    ASSERT_TRUE(waitFor([this] { return pane->previewCount() == 1; }));
    EXPECT_FALSE(pane->previewError().isEmpty());
    // On failure the preview view holds a plain label instead of a page, and its text must be the
    // error the pane reports.
    auto* shown = qobject_cast<QLabel*>(pane->previewView().widget());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), pane->previewError());
}

// Follows one branch through the placement tab: marked for review, chosen, previewed, then its two
// notes arranged and resized. The preview count is checked at each stage.
TEST_F(HTMLPane, ThePlacementTabShowsTheChosenBranchAndAWidthDragRefreshesThePreview)
{
    // A sub-branch with two notes, marked for review in the document.
    auto root = std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().front());
    ASSERT_TRUE(root);
    auto branch = std::make_shared<IXBranchNode>();
    root->insertBranch(branch, 0);
    branch->setTitle(QStringLiteral("Arranged <here>"));
    // The ids are kept in the order the notes were added, so notes[0] and notes[1] name the same
    // notes throughout.
    QStringList notes;
    for (int i = 0; i < 2; ++i) notes += branch->addTextnote()->uniqueId();
    // The record starts as the branch's regular placement and only gains the review mark, so it is
    // complete when the pane reads it.
    QVariantMap record = IXEHTPlacement::placementForNode(*branch);
    record.insert(QStringLiteral("review"), 1);
    stored("export.html.placement").insert(branch->uniqueId(), record);

    open();
    pane->showTab(QStringLiteral("placement"));
    ASSERT_TRUE(waitFor([this] { return pane->previewCount() == 1; }));
    QTreeView* outline = pane->placementOutline();
    // The outline is a tree: the inner index is the root, and the branch is its first child
    // because it was inserted at position 0.
    const QModelIndex row = outline->model()->index(0, 0, outline->model()->index(0, 0));
    ASSERT_EQ(row.data().toString(), QStringLiteral("Arranged <here>"));
    EXPECT_TRUE(row.data(Qt::FontRole).value<QFont>().bold());
    // Making the row current has three effects, checked in turn below: the placement view takes
    // the branch, the review mark leaves both outline and document, and a second preview is
    // written.
    outline->setCurrentIndex(row);
    EXPECT_EQ(pane->placementView()->branchNode(), branch);
    EXPECT_FALSE(row.data(Qt::FontRole).value<QFont>().bold()) << "seen: no longer for review";
    EXPECT_FALSE(stored("export.html.placement").value(branch->uniqueId()).toMap().contains(QStringLiteral("review")));
    ASSERT_TRUE(waitFor([this] { return pane->previewCount() == 2; }));
    EXPECT_TRUE(pane->previewError().isEmpty()) << pane->previewError().toStdString();
    QFile page(folders().previewFolder() + QStringLiteral("/index.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The title's angle brackets must be escaped in the page. Choosing the branch, not its root,
    // is what puts this title there.
    EXPECT_TRUE(page.readAll().contains("Arranged &lt;here&gt;")) << "the branch's own page";

    // Both notes in one row, then the handle between them dragged: one more preview.
    IXEHTPlacementView* view = pane->placementView();
    // A fixed width makes the drag positions below predictable, as they are reckoned against 600.
    view->resize(600, 200);
    // Looks the rectangle up afresh on each call, since dropping a note moves the cells. An empty
    // rectangle comes back if no cell has that position.
    const auto cell = [view](int position) -> QRectF {
        for (const auto& r : view->records())
            if ((r.flags & IXEHTPlacement::Record::Cell) && r.position == position) return r.rect;
        return {};
    };
    // Dropping the second note 4 pixels inside the right edge of the first one's cell puts it
    // beside that note instead of below.
    ASSERT_TRUE(view->dropId(notes[1], QPointF(cell(0).right() - 4, cell(0).center().y())));
    QCoreApplication::processEvents();
    // Counted after events have run, so the preview caused by the drop is not taken for one caused
    // by the drag.
    const int before = pane->previewCount();
    const QRectF left = cell(0);
    // The handle lies between the two cells, so the press goes 3 pixels past the right edge of the
    // left one.
    const QPoint handle(int(left.right() + 3), int(left.center().y()));
    // A fifth of the way from the cell's left edge to the view's right: with an edge at 10, 10 +
    // 0.2 × 590 = 128.
    const QPoint to(int(left.left() + 0.2 * (600 - left.left())), handle.y());
    QTest::mousePress(view, Qt::LeftButton, {}, handle);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    ASSERT_TRUE(waitFor([this, before] { return pane->previewCount() == before + 1; }));
    // The drag aims at about 20 percent, and the limit of 40 leaves room for the handle's offset
    // and for rounding.
    EXPECT_LT(view->placement().info(notes[0]).value(QStringLiteral("width")).toInt(), 40);
}

// Both halves use one template and drive the real controls; the file panel is answered from a
// queue, while the font panel is opened and operated.
TEST_F(HTMLPane, BrowseStartsInThePicturesFolderAndTheFontPanelSetsTheFont)
{
    const QString pathKey = QStringLiteral("HTMLTemplateOption_ContentAreaBackgroundImagePath");
    const QString fontKey = QStringLiteral("HTMLTemplateOption_ContentAreaLinkStyleHypertextFont");
    open();
    // A shipped template with both options.
    QString name;
    // Selecting is part of the search: the loop stops on the first template with both controls
    // enabled and leaves it chosen for the rest of the test.
    for (const QString& shipped : kShipped) {
        ASSERT_TRUE(pane->selectTemplateWithName(shipped));
        if (pane->optionControls().controlForKey(pathKey)->isEnabled()
            && pane->optionControls().controlForKey(fontKey)->isEnabled()) {
            name = shipped;
            break;
        }
    }
    ASSERT_FALSE(name.isEmpty());
    QWidget* pathRow = pane->optionControls().controlForKey(pathKey);
    auto* field = pathRow->findChild<QLineEdit*>(QStringLiteral("path"));
    auto* browse = pathRow->findChild<QPushButton*>();
    ASSERT_TRUE(field && browse);
    const QString pictures = m_map.filePath(QStringLiteral("pictures"));
    const QString other = m_map.filePath(QStringLiteral("other/b.jpg"));
    // An empty value reads as the template's own folder, where the panel then starts.
    field->setText(QString());
    emit field->editingFinished();
    const QString templateFolder = pane->htmlTemplateOptions()->valueForKey(pathKey).toString();
    ASSERT_TRUE(QFileInfo(templateFolder).isDir()) << templateFolder.toStdString();
    // The current value (typed into the field), the panel's answer, where the panel starts
    // and the value after it.
    const struct {
        // An answer without a value stands for Cancel, which is why the second case expects the
        // typed path to stay.
        QString current;
        std::optional<QStringList> answer;
        QString directory;
        QString value;
    } cases[] = {
        {QString(), QStringList {other}, templateFolder, other},
        {pictures + QStringLiteral("/a.png"), std::nullopt, pictures, pictures + QStringLiteral("/a.png")},
        {pictures + QStringLiteral("/a.png"), QStringList {other}, pictures, other},
    };
    for (const auto& row : cases) {
        field->setText(row.current);
        emit field->editingFinished();
        // Skipped for the empty case, where the option reads back as the template's folder instead
        // of the text typed.
        if (!row.current.isEmpty()) ASSERT_EQ(pane->htmlTemplateOptions()->valueForKey(pathKey).toString(), row.current);
        // One answer per click; the previous round's queue is replaced, not added to.
        dialogs.openPanelAnswers = {row.answer};
        browse->click();
        ASSERT_FALSE(dialogs.openPanels.isEmpty());
        const IXDialogs::OpenPanel& panel = dialogs.openPanels.last();
        EXPECT_EQ(panel.directory, row.directory) << row.current.toStdString();
        EXPECT_FALSE(panel.canChooseDirectories);
        EXPECT_TRUE(panel.allowedExtensions.contains(QStringLiteral("png"))) << panel.allowedExtensions.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(pane->htmlTemplateOptions()->valueForKey(pathKey).toString(), row.value);
        EXPECT_EQ(field->text(), row.value);
    }
    // One panel per click, so no click opened a second one and none was answered without a panel.
    EXPECT_EQ(dialogs.openPanels.size(), 3);

    // The font button opens the font panel on the option's font, window-modal; OK sets the
    // font chosen there, Cancel nothing.
    auto* fontButton = qobject_cast<QPushButton*>(pane->optionControls().controlForKey(fontKey));
    ASSERT_TRUE(fontButton);
    const QFont before = IXHTMLOptionControls::fontFromValue(pane->htmlTemplateOptions()->valueForKey(fontKey));
    // The order matters: OK comes first and sets 31, which the Cancel round then has to find on
    // opening and leave alone.
    for (const bool accept : {true, false}) {
        fontButton->click();
        QCoreApplication::processEvents();
        auto* panel = pane->exportView()->window()->findChild<QFontDialog*>();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        // The family as this system shows it (a missing one by a substitute).
        const QString family = panel->currentFont().family();
        // In the second round the panel must open at 31, which shows that it starts from the
        // option's current font and not from the original.
        EXPECT_EQ(panel->currentFont().pointSizeF(), accept ? before.pointSizeF() : 31.0);
        QFont chosen = panel->currentFont();
        // The cancelled round picks 40, so a Cancel that applied the font anyway would show as 40
        // instead of 31.
        chosen.setPointSizeF(accept ? 31 : 40);
        panel->setCurrentFont(chosen);
        auto* buttons = panel->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        // The dialog has to be gone before the next round, or findChild could return the old one.
        waitFor([&] { return !pane->exportView()->window()->findChild<QFontDialog*>(); });
        const QFont after = IXHTMLOptionControls::fontFromValue(pane->htmlTemplateOptions()->valueForKey(fontKey));
        EXPECT_EQ(after.family(), family);
        EXPECT_EQ(after.pointSizeF(), 31.0) << accept;
        EXPECT_TRUE(fontButton->text().contains(QStringLiteral("31"))) << fontButton->text().toStdString();
    }
}
