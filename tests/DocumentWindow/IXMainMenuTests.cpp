// What the menus show beside their titles is what runs them: the map's own keys (shown, but
// left to the map and to text being edited) and the keys Linux desktops use for Save As and
// Zoom In beside the platform's own. The map styles show their previews.
#include "DocumentWindow/Application/IXMainMenu.h"
#include "DocumentWindow/Documents/IXDocumentStyles.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "IXWindowTestHelpers.h"
#include "TestSupport/QStringPrinter.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>

#include <gtest/gtest.h>

namespace {

// Reads the key text a menu draws beside an item.
class MenuProbe : public QMenu {
public:
    QString shownKey(QAction* item)
    {
        QStyleOptionMenuItem option;
        initStyleOption(&option, item);
        return option.text.section(QLatin1Char('\t'), 1);
    }
};

TEST(MainMenuTest, ItemsShowTheKeysThatRunThem)
{
    QMenuBar bar;
    IXMainMenu::fillMenuBar(&bar);
    MenuProbe probe;
    const struct {
        const char* title;
        const char* shown;
        bool takesTheKey;
    } cases[] = {
        {"Add Branch", "Return", false},
        {"Add Sub-branch", "Alt+Return", false},
        {"Add Branch Above", "Shift+Return", false},
        {"Edit Title", "F2", false},
        {"Remove", "Del", false},
        {"Save", "Ctrl+S", true},
        {"Save As...", "Ctrl+Shift+S", true},
        {"Zoom In", "Ctrl++", true},
        {"New Text Note", "Ctrl+T", true},
        {"Bold", "Ctrl+B", true},
        {"Italic", "Ctrl+I", true},
        {"Underline", "Ctrl+U", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QAction* item = menuItemTitled(bar.actions(), QString::fromUtf8(c.title));
        ASSERT_TRUE(item);
        EXPECT_EQ(probe.shownKey(item), QString::fromUtf8(c.shown));
        EXPECT_EQ(!item->shortcuts().isEmpty(), c.takesTheKey);
        if (c.takesTheKey) EXPECT_TRUE(item->shortcuts().contains(QKeySequence::fromString(c.shown)));
    }
    EXPECT_TRUE(menuItemTitled(bar.actions(), QStringLiteral("Zoom In"))
                    ->shortcuts()
                    .contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));

    // No key runs two items.
    QMap<QKeySequence, QString> taken;
    QList<QAction*> items = bar.actions();
    while (!items.isEmpty()) {
        QAction* item = items.takeFirst();
        if (item->menu()) items += item->menu()->actions();
        for (const QKeySequence& key : item->shortcuts()) {
            EXPECT_FALSE(taken.contains(key)) << key.toString().toStdString() << ": " << taken.value(key).toStdString()
                                              << " and " << item->text().toStdString();
            taken.insert(key, item->text());
        }
    }
}

// The previews are read as the menu opens (not with every window): by then each shipped style
// shows its picture, at 1x and 2x.
TEST(MainMenuTest, MapStylesShowTheirPreviewsWhenTheMenuOpens)
{
    QMenuBar bar;
    IXMainMenu::fillMenuBar(&bar);
    QAction* styles = menuItemTitled(bar.actions(), QStringLiteral("Map Style"));
    ASSERT_TRUE(styles && styles->menu());
    emit styles->menu()->aboutToShow();
    const QList<IXDocumentStyles::Entry>& list = IXDocumentStyles::stylesList();
    ASSERT_FALSE(list.isEmpty());
    for (const IXDocumentStyles::Entry& entry : list) {
        SCOPED_TRACE(entry.name.toStdString());
        QAction* item = menuItemTitled(styles->menu()->actions(), PLLocalizedStrings::string(entry.name));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->icon().isNull(), entry.preview.isEmpty());
        if (!entry.preview.isEmpty()) EXPECT_FALSE(item->icon().pixmap(QSize(16, 16), 2.0).isNull());
    }
}

}  // namespace
