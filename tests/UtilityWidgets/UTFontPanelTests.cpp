#include "UtilityWidgets/UTFontPanel.h"

#include "TestSupport/QStringPrinter.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QFont face(const QString& family, qreal size, bool bold, bool italic)
{
    QFont font(family);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// What a stored font keeps: family, size, bold and italic.
QString described(const QFont& font)
{
    return QStringLiteral("%1 %2%3%4")
        .arg(font.family())
        .arg(font.pointSizeF())
        .arg(QLatin1String(font.bold() ? " bold" : ""), QLatin1String(font.italic() ? " italic" : ""));
}

// The panel's lists of families, faces and sizes.
enum List { Families, Faces, Sizes };
QListView* list(UTFontPanel& panel, List which)
{
    const QList<QListView*> lists = panel.findChildren<QListView*>();
    return lists.size() == 3 ? lists[which] : nullptr;
}

// Picks the row that shows the text, as a click on it does; false without one.
bool pick(QListView* list, const QString& text)
{
    if (!list) return false;
    const QModelIndexList found
        = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    list->setCurrentIndex(found.first());
    return true;
}

}  // namespace

// Shown a bold 15-point Liberation Serif, the panel is picked in one list; another font is
// converted by that pick alone.
TEST(UTFontPanel, APickChangesAnotherFontByWhatWasPickedAlone)
{
    const struct {
        List list;
        const char* row;
        QFont font;
        const char* converted;
    } cases[] = {
        {Faces, "Italic", face("Liberation Sans", 26, true, false), "Liberation Sans 26 italic"},
        {Faces, "Bold Italic", face("DejaVu Sans", 9, false, false), "DejaVu Sans 9 bold italic"},
        {Faces, "Regular", face("Arial", 12.5, true, true), "Arial 12.5"},
        {Families, "DejaVu Serif", face("Liberation Sans", 26, true, true), "DejaVu Serif 26 bold italic"},
        {Sizes, "20", face("Arial", 11, false, true), "Arial 20 italic"},
    };
    for (const auto& which : cases) {
        SCOPED_TRACE(which.row);
        UTFontPanel panel;
        panel.setPanelFont(face("Liberation Serif", 15, true, false));
        EXPECT_EQ(described(panel.convertFont(which.font)), described(which.font)) << "nothing picked yet";
        QSignalSpy picks(&panel, &QFontDialog::currentFontChanged);
        ASSERT_TRUE(pick(list(panel, which.list), QString::fromLatin1(which.row)));
        ASSERT_EQ(picks.count(), 1);
        EXPECT_EQ(described(panel.convertFont(which.font)), QString::fromLatin1(which.converted));
    }
}

// The lists hold installed families only: a stored family that is not installed shows as the
// one drawn for it, with its face and size; showing sends nothing.
TEST(UTFontPanel, ShowsAFontAsItIsDrawn)
{
    UTFontPanel panel;
    QSignalSpy picks(&panel, &QFontDialog::currentFontChanged);
    panel.setPanelFont(face("Arial", 15, true, false));
    EXPECT_EQ(picks.count(), 0);
    QListView* families = list(panel, Families);
    QListView* faces = list(panel, Faces);
    // The size shown is the field's: a size need not be in the list.
    QLineEdit* size = nullptr;
    for (QLabel* label : panel.findChildren<QLabel*>())
        if (label->text() == QLatin1String("&Size")) size = qobject_cast<QLineEdit*>(label->buddy());
    ASSERT_TRUE(families && faces && size);
    EXPECT_EQ(families->currentIndex().data().toString(), QFontInfo(QFont(QStringLiteral("Arial"))).family());
    EXPECT_EQ(faces->currentIndex().data().toString(), QStringLiteral("Bold"));
    EXPECT_EQ(size->text(), QStringLiteral("15"));
}
