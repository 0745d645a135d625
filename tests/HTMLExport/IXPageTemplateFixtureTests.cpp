/*
 * Takes page templates of types 0 to 4 from fixtures through loading, saving, layout and painting,
 * and checks what comes out. A loaded template carries its generator and an object manager; from
 * the generator the tests reach the page, its bars and their items. Layout has to run after the
 * last item is added and before painting, since the paint helpers take each frame as they find it.
 * The last test ties a page container to a page by the page's id.
 */
#include "HTMLExport/IXHTMLExportPageContainer.h"
#include "HTMLExport/IXLevelListDef.h"
#include "HTMLExport/IXPageItemGroupDef.h"
#include "HTMLExport/IXTreeListDef.h"

#include "TemplateFixtures.h"
#include "TestSupport/QStringPrinter.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

QRectF qtRect(const PLRect& rect)
{
    // Page frames run downward from the page's top, as the pictures' rows do.
    return QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

// Paints an item of a laid-out template: bars and the content area as their backgrounds,
// texts and links in their font and colour within their frames, lists and groups by their items.
void paintItem(QPainter& painter, const std::shared_ptr<IXPageItemDef>& item)
{
    if (!item) return;
    // The painter is never moved to an item's owner, so the position must be global. A level list
    // row with its frame at (12, 88) is drawn at (22, 228), once the offsets of its list and bar
    // are added.
    const QRectF frame = qtRect(item->globalRect());
    // Links take this branch too, as they are texts by type.
    if (const auto text = std::dynamic_pointer_cast<IXTextDef>(item)) {
        QFont font = text->font().toQFont();
        // Set in pixels, the size does not depend on the resolution the image reports.
        font.setPixelSize(text->font().pointSize);
        font.setUnderline(text->fontUnderline());
        painter.setFont(font);
        painter.setPen(text->textColor().toQColor());
        // 1 centres and 2 aligns right; any other value falls back to the left.
        const Qt::Alignment alignment = text->textAlignment() == 1 ? Qt::AlignHCenter
            : text->textAlignment() == 2                           ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
        painter.drawText(frame.adjusted(text->horizontalTextMargin(), 0, -text->horizontalTextMargin(), 0),
                         alignment | Qt::AlignVCenter, text->text());
        // The half-pixel inset keeps the outline inside the frame: for a frame from 0 to 160 it
        // runs from 0.5 to 159.5, the middles of the first and last pixel columns.
        painter.setPen(QColor(255, 140, 0, 160));
        painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (const auto group = std::dynamic_pointer_cast<IXPageItemGroupDef>(item)) {
        for (qsizetype i = 0; i < group->childItemCount(); ++i) paintItem(painter, group->childItemAtIndex(i));
    } else if (const auto levels = std::dynamic_pointer_cast<IXLevelListDef>(item)) {
        for (qsizetype i = 0; i < levels->childCount(); ++i) paintItem(painter, levels->childItemAtIndex(i));
    } else if (std::dynamic_pointer_cast<IXTreeListDef>(item)) {
        // A tree list shows as a bare outline; its entries are not painted.
        painter.setPen(QColor(128, 128, 128));
        painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

// Needs a laid-out template that has a content area and both bars. What reaches past the page is
// clipped: an area from 96 to 696 on a page 600 high loses its lowest 96 rows.
QImage paintTemplate(const IXPageDefinitionGenerator& generator)
{
    const auto page = generator.page();
    QImage picture(page->width(), page->height(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto area = generator.contentArea();
    // The area goes first because it starts at the left bar's origin and lies under it; painted
    // later, it would cover the bar.
    painter.fillRect(qtRect(area->globalRect()), area->backgroundColor().toQColor());
    for (const auto& bar : {generator.topBar(), generator.leftBar()}) {
        painter.fillRect(qtRect(bar->globalRect()), bar->backgroundColor().toQColor());
        for (qsizetype i = 0; i < bar->childCount(); ++i) paintItem(painter, bar->childItemAtIndex(i));
    }
    return picture;
}

}  // namespace

TEST(IXPageTemplateFixtureTest, EveryTypeLoadsSavesAndReloads)
{
    QTemporaryDir folder;
    for (int type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        const LoadedTemplate loaded = templateFixture(type);
        ASSERT_TRUE(loaded.generator);
        EXPECT_EQ(loaded.generator->determineTemplateType(), type);
        const QByteArray saved = loaded.generator->saveToXMLDocument().xmlData();
        EXPECT_EQ(xmllintComplaints(saved, folder.path()), QString());
        const LoadedTemplate reloaded = loadTemplate(saved);
        ASSERT_TRUE(reloaded.generator);
        // Comparing the bytes covers the ids and the order of the objects as well as their values.
        EXPECT_EQ(reloaded.generator->saveToXMLDocument().xmlData(), saved);
        EXPECT_EQ(reloaded.generator->determineTemplateType(), type);
    }
}

TEST(IXPageTemplateFixtureTest, LaidOutTemplate)
{
    const LoadedTemplate loaded = templateFixture(2);
    const auto generator = loaded.copy();
    const auto links = std::dynamic_pointer_cast<IXPageItemGroupDef>(generator->topBar()->childItemAtIndex(1));
    const auto levels = std::dynamic_pointer_cast<IXLevelListDef>(generator->leftBar()->childItemAtIndex(1));
    ASSERT_TRUE(links && levels);
    for (const char* title : {"Home", "Site map", "Planning", "Ideas and questions", "Travel", "Notes"})
        ASSERT_TRUE(links->createNewChildItem(QStringLiteral("{ID}"), QString::fromLatin1(title)));
    // Each branch brings one entry on each of three levels, so the list gets 3 * 3 = 9 rows, and a
    // row's index modulo 3 is its level.
    IXStringTree tree(QStringLiteral("Map"));
    for (int i = 1; i <= 3; ++i) {
        auto branch
            = std::make_shared<IXStringTree>(QStringLiteral("Branch %1").arg(i), QStringLiteral("{B%1}").arg(i));
        auto sub = std::make_shared<IXStringTree>(QStringLiteral("Sub-branch %1.1").arg(i), QString());
        sub->addChildStr(QStringLiteral("Third level %1.1.1").arg(i), QString());
        branch->addChild(sub);
        tree.addChild(branch);
    }
    levels->setTreeStrings(tree);
    generator->page()->autoPositionChildItems();

    // The top bar spans the page, its links run in one row after the title; the left bar lies
    // under it and the content area at the left bar's origin, the page's size.
    EXPECT_EQ(generator->topBar()->frame(), PLRect(0, 0, 800, 96));
    EXPECT_EQ(generator->leftBar()->frame().origin, PLPoint(0, 96));
    EXPECT_EQ(generator->contentArea()->frame(), PLRect(0, 96, 800, 600));
    EXPECT_EQ(links->frame().size.width, 790);
    // Adds up widths and gaps of 12 to tell where the next link must start; a y of 0 for each link
    // shows that no second row was begun.
    float x = 0;
    for (qsizetype i = 0; i < links->childItemCount(); ++i) {
        const PLRect frame = links->childItemAtIndex(i)->frame();
        EXPECT_EQ(frame.origin, PLPoint(x, 0)) << i;
        EXPECT_EQ(frame.size.height, 20);  // the texts, at least the least height
        x += frame.size.width + 12;
    }
    // The loop also added a gap after the last link, which is taken off before comparing with the
    // group's width.
    EXPECT_LE(x - 12, 790);
    ASSERT_EQ(levels->childCount(), 9);
    for (qsizetype i = 0; i < levels->childCount(); ++i)
        EXPECT_EQ(levels->childItemAtIndex(i)->frame(), PLRect(float(12 * (i % 3)), float(22 * i), 160, 22)) << i;
    // Offsets add up through the owners: the bar at y 96, the list at (10, 44) in it, and row 4 at
    // (12, 88) in the list.
    EXPECT_EQ(levels->childItemAtIndex(4)->globalRect(), PLRect(10 + 12, 96 + 44 + 4 * 22, 160, 22));

    const QImage picture = paintTemplate(*generator);
    // The title in white on the top bar's blue, the left bar's grey below it.
    EXPECT_EQ(picture.pixel(790, 5), generator->topBar()->backgroundColor().toQColor().rgba());
    // The nine rows end at 96 + 44 + 9 * 22 = 338, so at 590 the bar's own background shows.
    EXPECT_EQ(picture.pixel(5, 590), generator->leftBar()->backgroundColor().toQColor().rgba());
    if (qEnvironmentVariableIsSet("IX_SAVE_RENDERS")) {
        // Saving an image does not create its folder, so the folder is made first, relative to the
        // working directory.
        QDir().mkpath(QStringLiteral("renders"));
        picture.save(QStringLiteral("renders/template-type2.png"));
    }
}

TEST(IXPageTemplateFixtureTest, PageContainerNamesThePageAndFindsItsObject)
{
    const LoadedTemplate loaded = templateFixture(0);
    auto container = std::dynamic_pointer_cast<IXHTMLExportPageContainer>(
        loaded.pom->createObjectWithType(QLatin1String(IXHTMLExportPageContainer::ClassName), QString()));
    ASSERT_TRUE(container);
    container->setPageId(QStringLiteral("{BRANCH}"));
    container->setIncludedInExport(true);
    container->setObject(loaded.generator->page());
    EXPECT_EQ(container->objectGuid(), loaded.generator->page()->objectId());
    // A copy holds only the object's id and finds the object by it.
    const auto copy = std::static_pointer_cast<IXHTMLExportPageContainer>(container->copy());
    EXPECT_EQ(copy->pageId(), QStringLiteral("{BRANCH}"));
    EXPECT_TRUE(copy->isIncludedInExport());
    // Pointers are compared: the copy must lead to the same page, not to an equal one.
    EXPECT_EQ(copy->getObject(), loaded.generator->page());
    // Setting null clears the reference, and a copy made afterwards finds nothing either.
    container->setObject(nullptr);
    EXPECT_FALSE(container->getObject());
    EXPECT_FALSE(std::static_pointer_cast<IXHTMLExportPageContainer>(container->copy())->getObject());
}
