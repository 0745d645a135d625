/*
 * Builds and runs a window's toolbar from plain string identifiers. A table pairs each command
 * item's identifier with its command, receiver and tag; insertItem() turns an identifier into a
 * separator, a space or an item made by makeItem(), and setUpPopUp() hangs a menu on the three
 * pop-ups. The constructor fills the toolbar from the settings, and setItemIdentifiers() rebuilds
 * it and writes the choice back. From then on validateToolbarItem() refreshes an item's state, and
 * for some commands its picture and check mark, from the controller. The window owns the QToolBar
 * and may destroy it first, so methods that run later test the guarded pointer before using it.
 */
#include "DocumentWindow/Window/IXWindowToolbar.h"

#include "DocumentModel/IXToolNames.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXTool.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Window/IXToolbarCustomizationDialog.h"
#include "DocumentWindow/Window/IXWindowBrainStorm.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "DocumentWindow/Window/IXWindowExtensions.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLResources.h"
#include "Platform/XML/PLPropertyList.h"
#include "UtilityWidgets/UTToolbarItem.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSizePolicy>
#include <QToolBar>
#include <QToolButton>
#include <QVariantMap>

const QString IXWindowToolbar::Identifier = QStringLiteral("IXToolbar");
const QString IXWindowToolbar::ItemsSettingKey = QStringLiteral("IXToolbar.items");
const QString IXWindowToolbar::ShownSettingKey = QStringLiteral("IXToolbar.visible");
const QString IXWindowToolbar::SeparatorItem = QStringLiteral("IXSeparator");
const QString IXWindowToolbar::SpaceItem = QStringLiteral("IXSpace");
const QString IXWindowToolbar::FlexibleSpaceItem = QStringLiteral("IXFlexibleSpace");
const QString IXWindowToolbar::PrintItem = QStringLiteral("IXPrint");
const QString IXWindowToolbar::ShowFontsItem = QStringLiteral("IXShowFonts");
const QString IXWindowToolbar::ShowColorsItem = QStringLiteral("IXShowColors");

namespace {

// The identifiers end up in the stored item list and in the key of the item's picture
// ("IXViewsImage"). If one is changed, insertItem() skips the old name in lists stored earlier.
const QString ViewsItem = QStringLiteral("IXViews");
const QString RootShapesItem = QStringLiteral("IXRootShapes");
const QString StylesItem = QStringLiteral("IXStyles");
// Marks a pop-up item whose menu is set up.
const char* const PopUpTag = "ixPopUpTag";

// Layout numbers as the controller's documentLayout() gives them. 3 and 4 are also the positions
// of the outline and the timeline in viewsTypes(); 9 has no entry there and is reached through the
// print preview item, which carries it as its tag.
constexpr int OutlineLayout = 3;
constexpr int TimelineLayout = 4;
constexpr int PrintLayout = 9;
// A pop-up's button in the toolbar; its label may make it wider.
constexpr QSize PopUpMinimumSize(40, 32);

struct ItemSpec {
    QString identifier;
    const IXCommand* command;
    // Sent to the window controller; otherwise to whatever the action search finds.
    bool toController;
    // The sender's tag (QAction data), when the command reads one.
    std::optional<int> tag;
};

// The list is built once and stays unchanged, so the pointers specFor() hands out into it stay
// good. A new command item needs a row here and an entry in allowedItemIdentifiers(); with only
// one of the two, makeItem() returns null. The tag -1 of the shapes and styles items lies outside
// the tags of their menu entries, which count from 1 and from 0.
const QList<ItemSpec>& itemSpecs()
{
    using namespace IXCommands;
    static const QList<ItemSpec> specs = {
        {ViewsItem, &SwitchToView, true, std::nullopt},
        {RootShapesItem, &SwitchRootShape, true, -1},
        {StylesItem, &SwitchDocumentStyle, true, -1},
        {QStringLiteral("IXBranchCnct"), &MakeBranchConnection, true, std::nullopt},
        {QStringLiteral("IXBrainStorm"), &ToggleBrainStorm, true, std::nullopt},
        {QStringLiteral("IXFitToScreen"), &FitToScreen, true, std::nullopt},
        {QStringLiteral("IXPrintPreview"), &TogglePrintView, true, PrintLayout},
        {QStringLiteral("IXFullScreen"), &ToggleFullScreenMode, false, std::nullopt},
        {QStringLiteral("IXFilter"), &ToggleFilter, true, std::nullopt},
        {QStringLiteral("IXLevel1"), &ChangeLevel, true, 1},
        {QStringLiteral("IXLevel2"), &ChangeLevel, true, 2},
        {QStringLiteral("IXLevel3"), &ChangeLevel, true, 3},
        {QStringLiteral("IXLevel4"), &ChangeLevel, true, 4},
        {QStringLiteral("IXAllLevels"), &ChangeLevel, true, 0},
        {QStringLiteral("IXTextEditor"), &ToggleTextEditor, true, std::nullopt},
        {QStringLiteral("IXInspector"), &ToggleInspector, true, std::nullopt},
        {QStringLiteral("IXMedia"), &ToggleMedia, false, std::nullopt},
        {QStringLiteral("IXOverview"), &ToggleOverview, true, std::nullopt},
        {IXWindowToolbar::PrintItem, &PrintDocument, true, std::nullopt},
        {IXWindowToolbar::ShowFontsItem, &OrderFrontFontPanel, true, std::nullopt},
        {IXWindowToolbar::ShowColorsItem, &OrderFrontColorPanel, false, std::nullopt},
    };
    return specs;
}

const ItemSpec* specFor(const QString& identifier)
{
    for (const ItemSpec& spec : itemSpecs())
        if (spec.identifier == identifier) return &spec;
    return nullptr;
}

bool isSpacer(const QString& identifier)
{
    return identifier == IXWindowToolbar::SeparatorItem || identifier == IXWindowToolbar::SpaceItem
        || identifier == IXWindowToolbar::FlexibleSpaceItem;
}

// The first three entries of viewsTypes(), 0 to 2. The outline (3), the timeline (4), the print
// layout (9) and negative numbers are not maps.
bool isMapLayout(int layout)
{
    return layout >= 0 && layout <= 2;
}

QVariantList readList(const QString& name)
{
    QFile file(PLResources::pathFor(name + QStringLiteral(".plist")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    PLError error;
    // toList() turns a value that is not a list into an empty one, so callers simply loop over
    // nothing.
    return PLPropertyList::read(file.readAll(), &error).toList();
}

// The entries of one pop-up share a command, so the tag alone tells the receiver which entry was
// chosen.
QAction* addPopUpEntry(QMenu* menu, const QString& title, IXCommand command, int tag, const QIcon& icon,
                       IXWindowController& controller)
{
    QAction* entry = IXActionBridge::makeAction(title, command, menu);
    IXActionItem::setTarget(entry, &controller);
    entry->setData(tag);
    if (!icon.isNull()) entry->setIcon(icon);
    menu->addAction(entry);
    return entry;
}

// The picture of a map style: Styles/<File without extension>.jpg.
// The 1x and 2x pictures of the name. Items are validated at every selection change and focus
// move: their pictures are read from disk once (kept as images, which may outlive the
// application object).
const QList<QImage>& toolbarPicturesNamed(const QString& name)
{
    static QHash<QString, QList<QImage>> pictures;
    auto found = pictures.find(name);
    // A name without any picture is stored too, as an empty list, so a missing picture is looked
    // for only once.
    if (found == pictures.end()) {
        // Kept in the form pixmaps take, so that each window's icons are made without
        // converting every picture again.
        const auto add = [](QList<QImage>& images, const QImage& image) {
            if (!image.isNull())
                images.append(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image);
        };
        QList<QImage> images;
        add(images, PLNamedImages::imageNamedAtScale(name, 1));
        // The doubled picture is the one kept by name, which the toolbar item reads as it is
        // made: one decoding serves both.
        if (const QImage doubled = PLNamedImages::imageNamed(name); doubled.devicePixelRatio() == 2) add(images, doubled);
        found = pictures.insert(name, images);
    }
    // The reference points into the hash, and a later call with a new name may move its contents.
    // Use it up before asking for another picture, as namedIcon() does.
    return *found;
}

// The name of the item's picture in the "toolbar" string table; empty when it has none.
QString toolbarItemImageName(const QString& identifier)
{
    const QString imageKey = identifier + QStringLiteral("Image");
    const QString imageName = PLLocalizedStrings::string(imageKey, QStringLiteral("toolbar"));
    // An answer equal to the key counts as no entry: "IXFilter" asks for "IXFilterImage", and
    // getting "IXFilterImage" back means there is no picture.
    return imageName != imageKey ? imageName : QString();
}

QIcon styleIcon(const QVariantMap& style)
{
    const QString file = style.value(QStringLiteral("File")).toString();
    if (file.isEmpty()) return {};
    // completeBaseName() drops the folder and only the last extension: "Maps/Plain.v2.xyz" becomes
    // "Plain.v2.jpg".
    const QString path
        = PLResources::pathFor(QFileInfo(file).completeBaseName() + QStringLiteral(".jpg"), QStringLiteral("Styles"));
    return path.isEmpty() ? QIcon() : QIcon(path);
}

}  // namespace

IXWindowToolbar::IXWindowToolbar(IXWindowController& controller, QMainWindow& window)
    : m_controller(controller)
{
    // validateMenuItem() answers for both commands registered with this rule; value_or(true) would
    // leave any other item enabled. The rule and the handlers capture this, so they may run only
    // while this object lives.
    const IXCommandRegistry::EnableRule rule = [this](QAction* item) { return validateMenuItem(item).value_or(true); };
    IXCommandRegistry::add(
        &controller, IXCommands::ToggleToolbarShown, [this](QObject*) { toggleShown(); }, rule);
    IXCommandRegistry::add(
        &controller, IXCommands::RunToolbarCustomizationPalette, [this](QObject*) { runCustomizationPalette(); }, rule);
    IXCommandRegistry::setToolbarRule(&controller, [this](QAction* item) { return validateToolbarItem(item); });
    m_toolBar = new QToolBar(PLLocalizedStrings::string(QStringLiteral("Toolbar")), &window);
    m_toolBar->setObjectName(Identifier);
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(UTToolbarItem::RegularImageSize, UTToolbarItem::RegularImageSize));
    // The View menu shows and hides it; the window's own toolbar menu would bypass the setting.
    m_toolBar->toggleViewAction()->setVisible(false);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    window.addToolBar(Qt::TopToolBarArea, m_toolBar);

    // Only a setting that was never stored falls back to the default set; a valid but empty list
    // is a choice and gives an empty toolbar. Inserting at -1 keeps the list's order, and nothing
    // is written back here.
    const QVariant stored = IXPreferences::value(ItemsSettingKey);
    const QStringList chosen = stored.isValid() ? stored.toStringList() : defaultItemIdentifiers();
    for (const QString& identifier : chosen) insertItem(identifier, -1);
    const QVariant shown = IXPreferences::value(ShownSettingKey);
    m_toolBar->setVisible(!shown.isValid() || shown.toBool());
    IXActionBridge::attachToolBar(m_toolBar);
}

IXWindowToolbar::~IXWindowToolbar() = default;

// Listed in toolbar order. Each entry must also stand in allowedItemIdentifiers(), since
// insertItem() silently drops those that do not.
QStringList IXWindowToolbar::defaultItemIdentifiers(const QString& toolbarIdentifier)
{
    if (toolbarIdentifier != Identifier) return {};
    return {ViewsItem,
            RootShapesItem,
            StylesItem,
            SeparatorItem,
            QStringLiteral("IXBranchCnct"),
            QStringLiteral("IXBrainStorm"),
            QStringLiteral("IXFitToScreen"),
            SeparatorItem,
            QStringLiteral("IXPrintPreview"),
            SeparatorItem,
            QStringLiteral("IXFullScreen"),
            FlexibleSpaceItem,
            QStringLiteral("IXFilter"),
            SeparatorItem,
            QStringLiteral("IXLevel1"),
            QStringLiteral("IXLevel2"),
            QStringLiteral("IXLevel3"),
            QStringLiteral("IXLevel4"),
            QStringLiteral("IXAllLevels"),
            SeparatorItem,
            QStringLiteral("IXTextEditor"),
            QStringLiteral("IXInspector"),
            QStringLiteral("IXMedia"),
            QStringLiteral("IXOverview")};
}

QStringList IXWindowToolbar::allowedItemIdentifiers(const QString& toolbarIdentifier)
{
    if (toolbarIdentifier != Identifier) return {};
    return {PrintItem,
            SeparatorItem,
            FlexibleSpaceItem,
            SpaceItem,
            ShowFontsItem,
            ShowColorsItem,
            QStringLiteral("IXBrainStorm"),
            QStringLiteral("IXBranchCnct"),
            QStringLiteral("IXMedia"),
            RootShapesItem,
            StylesItem,
            QStringLiteral("IXPrintPreview"),
            ViewsItem,
            QStringLiteral("IXOverview"),
            QStringLiteral("IXFitToScreen"),
            QStringLiteral("IXInspector"),
            QStringLiteral("IXTextEditor"),
            QStringLiteral("IXFilter"),
            QStringLiteral("IXFullScreen"),
            QStringLiteral("IXLevel1"),
            QStringLiteral("IXLevel2"),
            QStringLiteral("IXLevel3"),
            QStringLiteral("IXLevel4"),
            QStringLiteral("IXAllLevels")};
}

// These are the items whose commands get setChecked() in validateToolbarItem(). makeItem() makes
// them checkable, without which the check mark would not show.
QStringList IXWindowToolbar::selectableItemIdentifiers(const QString& toolbarIdentifier)
{
    if (toolbarIdentifier != Identifier) return {};
    return {QStringLiteral("IXPrintPreview"), QStringLiteral("IXBranchCnct"), QStringLiteral("IXBrainStorm")};
}

bool IXWindowToolbar::isRepeatable(const QString& identifier)
{
    return isSpacer(identifier);
}

// The position in this list is the layout number: setUpPopUp() sends it as the tag of the menu
// entry, so reordering the names would make entries switch to the wrong view.
const QStringList& IXWindowToolbar::viewsTypes()
{
    static const QStringList types
        = {QStringLiteral("mapview_mindmap"), QStringLiteral("mapview_topdown"), QStringLiteral("mapview_leftright"),
           QStringLiteral("mapview_outline"), QStringLiteral("mapview_timeline")};
    return types;
}

QString IXWindowToolbar::viewNameForType(const QString& type)
{
    return PLLocalizedStrings::string(type + QStringLiteral("_title"));
}

QIcon IXWindowToolbar::iconForViewType(const QString& type)
{
    return namedIcon(type + QStringLiteral("_icon"));
}

QIcon IXWindowToolbar::toolbarMenuIconForType(const QString& type)
{
    return namedIcon(QStringLiteral("toolbar_") + type);
}

const QVariantList& IXWindowToolbar::rootShapesList()
{
    static const QVariantList list = readList(QStringLiteral("rootshapes"));
    return list;
}

const QVariantList& IXWindowToolbar::stylesList()
{
    static const QVariantList list = readList(QStringLiteral("docstyles"));
    return list;
}

// QPixmap belongs to the GUI thread, so images become pixmaps here and not in preparePictures(),
// which fills the cache with QImage only. A name without pictures gives a null icon.
QIcon IXWindowToolbar::namedIcon(const QString& name)
{
    QIcon icon;
    for (const QImage& image : toolbarPicturesNamed(name)) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

// The names must match those that makeItem() and setUpPopUp() ask for; one left out is merely read
// later, on first use. The style previews are not read here, as they wait for their menu to open.
void IXWindowToolbar::preparePictures()
{
    // The same choice between stored and default items as in the constructor, so that the pictures
    // prepared are those of the toolbar about to be built.
    const QVariant stored = IXPreferences::value(ItemsSettingKey);
    for (const QString& identifier : stored.isValid() ? stored.toStringList() : defaultItemIdentifiers()) {
        if (const QString name = toolbarItemImageName(identifier); !name.isEmpty()) toolbarPicturesNamed(name);
    }
    for (const QString& type : viewsTypes()) toolbarPicturesNamed(QStringLiteral("toolbar_") + type);
    for (const QVariant& shape : rootShapesList())
        toolbarPicturesNamed(shape.toMap().value(QStringLiteral("ToolbarImage")).toString());
}

// Spacers get null here because insertItem() builds them itself. The new item has the toolbar as
// its parent but is not in it yet.
UTToolbarItem* IXWindowToolbar::makeItem(const QString& identifier)
{
    if (!allowedItemIdentifiers().contains(identifier) || isSpacer(identifier)) return nullptr;
    const ItemSpec* spec = specFor(identifier);
    if (!spec) return nullptr;
    auto* item = UTToolbarItem::ixToolbarItemWithIdentifier(identifier, m_toolBar);
    // Both pictures of the item, so that it is sharp at 1x and 2x.
    if (const QString imageName = toolbarItemImageName(identifier); !imageName.isEmpty()) item->setIcon(namedIcon(imageName));
    IXActionBridge::bind(item, spec->command->toByteArray());
    if (spec->toController) {
        IXActionItem::setTarget(item, &m_controller);
        item->setTarget(&m_controller);
    }
    if (spec->tag) item->setData(*spec->tag);
    item->setCheckable(selectableItemIdentifiers().contains(identifier));
    return item;
}

QStringList IXWindowToolbar::itemIdentifiers() const
{
    QStringList identifiers;
    if (!m_toolBar) return identifiers;
    // Relies on insertItem() having set each action's object name, which is what gives separators
    // and spaces an identifier as well.
    for (QAction* action : m_toolBar->actions()) identifiers += action->objectName();
    return identifiers;
}

void IXWindowToolbar::insertItem(const QString& identifier, int index)
{
    if (!m_toolBar || !allowedItemIdentifiers().contains(identifier)) return;
    // A second copy of a command item is ignored: of "IXFilter", "IXSeparator", "IXFilter",
    // "IXSeparator" the toolbar takes the first filter and both separators.
    if (!isRepeatable(identifier) && item(identifier)) return;
    const QList<QAction*> actions = m_toolBar->actions();
    // The index counts separators and spaces too. With five actions, 2 inserts before the third,
    // while -1, 5 or more give no action to insert before, which appends.
    QAction* before = index >= 0 && index < actions.size() ? actions.at(index) : nullptr;
    QAction* inserted = nullptr;
    if (identifier == SeparatorItem) {
        inserted = m_toolBar->insertSeparator(before);
    } else if (identifier == SpaceItem || identifier == FlexibleSpaceItem) {
        auto* space = new QWidget(m_toolBar);
        // A plain space is as wide as one item picture. A flexible one expands into the width left
        // over and so pushes the items after it to the far end.
        if (identifier == SpaceItem)
            space->setFixedWidth(UTToolbarItem::RegularImageSize);
        else
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        inserted = m_toolBar->insertWidget(before, space);
    } else {
        UTToolbarItem* made = makeItem(identifier);
        if (!made) return;
        m_toolBar->insertAction(before, made);
        // Has to follow insertAction(): the toolbar makes the button only then, and setUpPopUp()
        // looks it up to set its mode and size.
        setUpPopUp(made);
        inserted = made;
    }
    // item() and itemIdentifiers() go by this name; without it the duplicate check above would
    // miss the item and the stored list would hold an empty entry.
    inserted->setObjectName(identifier);
    // Nothing is validated while the toolbar is out of sight; setShown() and
    // restoreAfterFullScreen() validate all items when they show it.
    if (m_toolBar->isVisible()) IXActionBridge::validate(inserted);
}

void IXWindowToolbar::setUpPopUp(UTToolbarItem* item)
{
    const QString identifier = item->itemIdentifier();
    if (identifier != ViewsItem && identifier != RootShapesItem && identifier != StylesItem) return;
    // Once per item: inserting it again keeps its menu as it is.
    if (!item->property(PopUpTag).isValid()) {
        auto* menu = new QMenu(m_toolBar);
        menu->setObjectName(identifier == ViewsItem        ? QStringLiteral("ViewsMenu")
                                : identifier == StylesItem ? QStringLiteral("StylesMenu")
                                                           : QStringLiteral("ShapesMenu"));
        if (identifier == ViewsItem) {
            // The tag is the layout itself: the first entry sends 0, the timeline 4.
            for (int layout = 0; layout < viewsTypes().size(); ++layout) {
                const QString& type = viewsTypes().at(layout);
                addPopUpEntry(menu, viewNameForType(type), IXCommands::SwitchToView, layout,
                              toolbarMenuIconForType(type), m_controller);
            }
        } else if (identifier == RootShapesItem) {
            const QVariantList& shapes = rootShapesList();
            // Shape tags start at 1, not 0: the first entry of the list sends 1, the second 2.
            for (int index = 0; index < shapes.size(); ++index) {
                const QVariantMap shape = shapes.at(index).toMap();
                addPopUpEntry(menu, PLLocalizedStrings::string(shape.value(QStringLiteral("Title")).toString()),
                              IXCommands::SwitchRootShape, index + 1,
                              namedIcon(shape.value(QStringLiteral("ToolbarImage")).toString()), m_controller);
            }
        } else {
            const QVariantList& styles = stylesList();
            QList<QPointer<QAction>> entries;
            // Style tags are positions in stylesList(), counted from 0. One entry is added for
            // each style, even one without a title, which keeps the entries in step with the list
            // when the previews are filled in.
            for (int index = 0; index < styles.size(); ++index) {
                const QVariantMap style = styles.at(index).toMap();
                // The styles index names its entries as the Format menu reads them.
                const QString title
                    = style.value(QStringLiteral("Name"), style.value(QStringLiteral("Title"))).toString();
                entries.append(addPopUpEntry(menu, PLLocalizedStrings::string(title), IXCommands::SwitchDocumentStyle,
                                             index, QIcon(), m_controller));
            }
            // The previews are read as the menu first opens, not with every window.
            PLExceptionBoundary::connect(
                menu, &QMenu::aboutToShow, menu,
                [entries] {
                    // Entries and styles come from the same unchanging list, so one index fits
                    // both. The guarded pointers skip entries deleted before the menu first
                    // opened.
                    for (qsizetype index = 0; index < entries.size(); ++index) {
                        const QIcon icon = styleIcon(stylesList().at(index).toMap());
                        if (entries.at(index) && !icon.isNull()) entries.at(index)->setIcon(icon);
                    }
                },
                Qt::SingleShotConnection);
        }
        IXActionBridge::attachMenu(menu);
        item->setMenu(menu);
        // Only the presence of the property counts; its value is not read here.
        item->setProperty(PopUpTag, -1);
    }
    // The button belongs to this insertion rather than to the item, so its mode and size are set
    // even when the menu is there already. With InstantPopup a press opens the menu and does not
    // trigger the item's own action.
    if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(item))) {
        button->setPopupMode(QToolButton::InstantPopup);
        // Room for the label beside the menu's arrow, which the button does not count itself.
        const int labelWidth = button->fontMetrics().horizontalAdvance(item->text()) + 16;
        // A label 50 pixels wide asks for 66 and gets it; one of 20 asks for 36 and gets the
        // minimum of 40. The height stays 32.
        button->setMinimumSize(qMax(PopUpMinimumSize.width(), labelWidth), PopUpMinimumSize.height());
    }
}

void IXWindowToolbar::setItemIdentifiers(const QStringList& identifiers)
{
    // Leaving here also skips storeItems(), which would otherwise replace the stored choice with
    // an empty list once the toolbar is gone.
    if (!m_toolBar) return;
    // actions() returns a copy, so removing actions inside the loop does not disturb it.
    for (QAction* action : m_toolBar->actions()) {
        // deleteLater() leaves the action alive until the event loop runs. It has to leave the
        // toolbar now, or insertItem() would find the old item and refuse the new one as a
        // duplicate.
        m_toolBar->removeAction(action);
        // Separators and spaces belong to the toolbar, items too: they go with their buttons.
        action->deleteLater();
    }
    for (const QString& identifier : identifiers) insertItem(identifier, -1);
    // Stores what the toolbar really holds, not the list passed in, so unknown and repeated
    // identifiers drop out of the setting.
    storeItems();
}

// Called by setItemIdentifiers() only: a single insertItem() changes this toolbar but not the
// setting, which other windows read as they build theirs.
void IXWindowToolbar::storeItems() const
{
    IXPreferences::setValue(ItemsSettingKey, itemIdentifiers());
}

// Separators and spaces are found by name but are not UTToolbarItems, so the cast gives null for
// them too.
UTToolbarItem* IXWindowToolbar::item(const QString& identifier) const
{
    if (!m_toolBar) return nullptr;
    for (QAction* action : m_toolBar->actions())
        if (action->objectName() == identifier) return qobject_cast<UTToolbarItem*>(action);
    return nullptr;
}

QMenu* IXWindowToolbar::popUpMenu(const QString& identifier) const
{
    UTToolbarItem* found = item(identifier);
    return found ? found->menu() : nullptr;
}

// Goes by the item's command, not its identifier, so the five level items share one branch.
// Besides returning the enabled state it changes the item's icon and check mark. Commands without
// a branch stay enabled in every layout, subject to the final check that the controller carries
// them.
bool IXWindowToolbar::validateToolbarItem(QAction* item) const
{
    const QByteArray action = IXActionItem::actionOf(item);
    const int layout = m_controller.documentLayout();
    bool enabled = true;
    if (action == IXCommands::FitToScreen || action == IXCommands::ToggleOverview) {
        enabled = layout != OutlineLayout && layout != PrintLayout;
    } else if (action == IXCommands::SwitchRootShape || action == IXCommands::SwitchDocumentStyle) {
        enabled = isMapLayout(layout);
    } else if (action == IXCommands::ToggleTextEditor || action == IXCommands::SwitchToView) {
        enabled = layout != PrintLayout;
    } else if (action == IXCommands::ChangeLevel) {
        enabled = layout != TimelineLayout && layout != PrintLayout;
    } else if (action == IXCommands::ToggleFilter) {
        // Without a layout context the map counts as unfiltered. A set filter keeps the item
        // enabled with nothing selected; without one, a selected branch is needed.
        IXLayoutContext* context = m_controller.layoutContext();
        const bool filtered = context && context->branchFilter();
        item->setIcon(
            namedIcon(filtered ? QStringLiteral("toolbar_filter_clear") : QStringLiteral("toolbar_filter_set")));
        // Any selected branch will do: no need to find the topmost of a large selection.
        enabled = layout != PrintLayout && (filtered || m_controller.selection().isBranches());
    } else if (action == IXCommands::ToggleBrainStorm) {
        const bool running = m_controller.brainStorm().isRunning();
        item->setIcon(
            namedIcon(running ? QStringLiteral("toolbar_brainstorm_on") : QStringLiteral("toolbar_brainstorm_off")));
        // Qt flips a checkable action by itself on a click, so the mark is set back to the real
        // state here. setChecked() does not emit triggered(), so no command is sent.
        item->setChecked(running);
        enabled = isMapLayout(layout);
    } else if (action == IXCommands::TogglePrintView) {
        // The enabled state is left alone, so the item can still be clicked in layout 9, where it
        // shows as checked.
        item->setChecked(layout == PrintLayout);
    } else if (action == IXCommands::MakeBranchConnection) {
        // There may be no current tool, which counts as not connecting. inherits() compares class
        // names, so a subclass of the connection tool checks the item as well.
        const IXTool* tool = IXToolManager::sharedManager()->currentTool();
        item->setChecked(tool && tool->inherits(IXToolNames::Connection.text()));
        enabled = isMapLayout(layout);
    }
    // An item whose command the controller does not carry does nothing yet.
    if (IXActionItem::targetOf(item) == &m_controller && !IXCommandRegistry::handles(&m_controller, action))
        return false;
    return enabled;
}

void IXWindowToolbar::validateVisibleItems() const
{
    if (!m_toolBar) return;
    for (QAction* action : m_toolBar->actions()) IXActionBridge::validate(action);
}

bool IXWindowToolbar::isShown() const
{
    // isHidden() tells only whether the toolbar itself was hidden. isVisible() would also be false
    // while the window is not on screen, and the toolbar would then pass for switched off.
    return m_toolBar && !m_toolBar->isHidden();
}

// The test on m_shownBeforeFullScreen asks whether it holds a value, not whether that value is
// true: a held false still means full screen. If the toolbar was shown before and setShown(false)
// comes during full screen, the held value turns false and restoreAfterFullScreen() leaves the
// toolbar hidden. The setting is written in both cases.
void IXWindowToolbar::setShown(bool shown)
{
    if (!m_toolBar) return;
    // Inside full screen the choice is what comes back afterwards.
    if (m_shownBeforeFullScreen)
        m_shownBeforeFullScreen = shown;
    else
        m_toolBar->setVisible(shown);
    IXPreferences::setValue(ShownSettingKey, shown);
    if (shown) validateVisibleItems();
}

void IXWindowToolbar::toggleShown()
{
    // During full screen the toolbar itself is hidden, so !isShown() would give true each time;
    // the remembered choice is flipped instead.
    setShown(m_shownBeforeFullScreen ? !*m_shownBeforeFullScreen : !isShown());
}

// Also sets the item's title to what a click would do. An empty result means the command is not
// one of the two handled here.
std::optional<bool> IXWindowToolbar::validateMenuItem(QAction* item) const
{
    const QByteArray action = IXActionItem::actionOf(item);
    if (action == IXCommands::ToggleToolbarShown) {
        const bool shown = m_shownBeforeFullScreen ? *m_shownBeforeFullScreen : isShown();
        item->setText(
            PLLocalizedStrings::string(shown ? QStringLiteral("Hide Toolbar") : QStringLiteral("Show Toolbar")));
        // Full screen has no toolbar to show.
        return !m_shownBeforeFullScreen;
    }
    // Also disabled in full screen, where the toolbar is hidden and isShown() is false.
    if (action == IXCommands::RunToolbarCustomizationPalette) return isShown();
    return std::nullopt;
}

void IXWindowToolbar::runCustomizationPalette()
{
    if (!m_toolBar) return;
    IXToolbarCustomizationDialog dialog(itemIdentifiers(), m_toolBar->window());
    // The dialog works on a copy of the identifiers, so cancelling changes nothing. The toolbar
    // may have gone while the dialog ran; setItemIdentifiers() tests for that again.
    if (dialog.exec() == QDialog::Accepted) setItemIdentifiers(dialog.chosenIdentifiers());
}

void IXWindowToolbar::hideForFullScreen()
{
    // A second call during full screen must not get further: it would find the toolbar hidden and
    // overwrite the remembered true with false.
    if (!m_toolBar || m_shownBeforeFullScreen) return;
    // Has to be read before the next line hides the toolbar. The setting is not touched, so full
    // screen does not count as the user's choice.
    m_shownBeforeFullScreen = isShown();
    m_toolBar->setVisible(false);
}

void IXWindowToolbar::restoreAfterFullScreen()
{
    if (!m_toolBar || !m_shownBeforeFullScreen) return;
    const bool shown = *m_shownBeforeFullScreen;
    // The empty value marks the end of full screen. If it stayed set, setShown() would go on only
    // remembering the choice and the next hideForFullScreen() would return at once.
    m_shownBeforeFullScreen.reset();
    m_toolBar->setVisible(shown);
    if (shown) validateVisibleItems();
}
