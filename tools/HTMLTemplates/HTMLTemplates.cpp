// Writes the ".tdf" files of the shipped HTML page templates:
//
//   HTMLTemplates <layouts folder> <output folder>
//
// Each shipped template is a layout of its type ("template-type<N>.tdf" in the layouts folder,
// the fixtures of the tests) loaded through the template model, given its palette and settings
// through the model's setters and saved by the model as "<Name>.tdf". A template whose side bar
// holds the links gets a row of links in its top bar too: the side group stays empty on the
// home page, so without the row the home page would reach no branch. Exit 1 with a message
// when a layout does not load, names no item a setting is for, or a file cannot be written.
#include "HTMLExport/IXBarDef.h"
#include "HTMLExport/IXContentAreaDef.h"
#include "HTMLExport/IXLevelListDef.h"
#include "HTMLExport/IXLinkDef.h"
#include "HTMLExport/IXPageDef.h"
#include "HTMLExport/IXPageDefinitionGenerator.h"
#include "HTMLExport/IXPageItemGroupDef.h"
#include "HTMLExport/IXTreeListDef.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "Platform/XML/PLXMLDocument.h"
#include "Utilities/UTConversions.h"
#include "Utilities/UTFontWeights.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <vector>

namespace {

// What a setting sets on the item it names.
enum class Property {
    BackgroundColor,   // a bar
    CanHaveHomeLink,   // a bar
    CanHaveSiteMap,    // a bar
    TextColor,         // a text, link, tree or level list
    HoveredColor,      // a link, tree or level list
    PressedColor,      // a link, tree or level list
    LineColor,         // a tree list
    Underline,         // a text or link
    TextIsFixed,       // a text
    Width,             // any item
    ButtonStyle,       // the content area
    Keywords,          // the page
    ShowSiteMapButton  // the page
};

struct Setting {
    const char* item;
    Property property;
    unsigned value;
    const char* text = nullptr;
};

struct ShippedTemplate {
    const char* name;
    int layoutType;
    std::vector<Setting> settings;
};

using P = Property;

// What every shipped template sets: the keywords, the site-map button on, the title's text
// taken from the branch across the top bar, the side bar's heading fixed, the grey buttons.
std::vector<Setting> common()
{
    return {{"Page", P::Keywords, 0, "map"},  {"Page", P::ShowSiteMapButton, 1}, {"Title", P::Width, 780},
            {"Title", P::TextIsFixed, 0},     {"Side", P::TextIsFixed, 1},       {"Content", P::ButtonStyle, 0, "GreyFlat"}};
}

// Home and site-map links in the side bar, not the top bar.
std::vector<Setting> homeLinksOnTheLeft()
{
    return {{"Top", P::CanHaveHomeLink, 0},
            {"Top", P::CanHaveSiteMap, 0},
            {"Left", P::CanHaveHomeLink, 1},
            {"Left", P::CanHaveSiteMap, 1}};
}

// The row of links the tool adds to the top bar of a layout with side links (addTopLinks):
// underlined, light on the dark bar.
std::vector<Setting> addedTopLinks()
{
    return {
        {"TopLink", P::Underline, 1}, {"TopLink", P::HoveredColor, 0xD6E4F0}, {"TopLink", P::PressedColor, 0xFFD27F}};
}

// Calm palettes: text at least 4.5:1 against its background, visible hovered and pressed colours.
std::vector<ShippedTemplate> shippedTemplates()
{
    std::vector<ShippedTemplate> templates = {
        {"Harbor", 0, {{"Top", P::BackgroundColor, 0x1F3A5F}, {"Left", P::BackgroundColor, 0xEEF2F6},
                       {"Side", P::TextColor, 0x1F3A5F}, {"SideLink", P::TextColor, 0x1F3A5F},
                       {"SideLink", P::HoveredColor, 0x1D5FA3}, {"SideLink", P::PressedColor, 0x7A2E0E},
                       {"Hypertext", P::TextColor, 0x1F4E79}, {"Hypertext", P::HoveredColor, 0xA23B00},
                       {"Hypertext", P::PressedColor, 0x5B2C6F}}},
        {"Meadow", 1, {{"Top", P::BackgroundColor, 0x2F5D50}, {"TopLink", P::Underline, 1},
                       {"TopLink", P::HoveredColor, 0xF3E9C6}, {"TopLink", P::PressedColor, 0xFFD27F},
                       {"Left", P::BackgroundColor, 0xF1F5F0}, {"Side", P::TextColor, 0x2F5D50},
                       {"Hypertext", P::TextColor, 0x22574A}, {"Hypertext", P::HoveredColor, 0x8A4000},
                       {"Hypertext", P::PressedColor, 0x5B2C6F}}},
        {"Slate", 2, {{"Top", P::BackgroundColor, 0x37474F}, {"TopLink", P::Underline, 1},
                      {"TopLink", P::HoveredColor, 0xCFD8DC}, {"TopLink", P::PressedColor, 0xFFE082},
                      {"Left", P::BackgroundColor, 0xECEFF1}, {"Side", P::TextColor, 0x263238},
                      {"Levels", P::TextColor, 0x263238}, {"Levels", P::HoveredColor, 0x1259A8},
                      {"Levels", P::PressedColor, 0x6A1B9A}, {"Hypertext", P::TextColor, 0x1F4E79},
                      {"Hypertext", P::HoveredColor, 0xA23B00}, {"Hypertext", P::PressedColor, 0x6A1B9A}}},
        {"Sand", 3, {{"Top", P::BackgroundColor, 0x5D4037}, {"Left", P::BackgroundColor, 0xF5F0E6},
                     {"Side", P::TextColor, 0x3E2723}, {"Tree", P::TextColor, 0x3E2723},
                     {"Tree", P::HoveredColor, 0x8A3B00}, {"Tree", P::PressedColor, 0x1B5E20},
                     {"Tree", P::LineColor, 0x8D7B68}, {"Hypertext", P::TextColor, 0x5D3A1A},
                     {"Hypertext", P::HoveredColor, 0x1B5E20}, {"Hypertext", P::PressedColor, 0x8A3B00}}},
        {"Dusk", 4, {{"Top", P::BackgroundColor, 0x283593}, {"TopLink", P::Underline, 1},
                     {"TopLink", P::HoveredColor, 0xC5CAE9}, {"TopLink", P::PressedColor, 0xFFE082},
                     {"Left", P::BackgroundColor, 0xE8EAF6}, {"Side", P::TextColor, 0x1A237E},
                     {"Tree", P::TextColor, 0x1A237E}, {"Tree", P::HoveredColor, 0xAD1457},
                     {"Tree", P::PressedColor, 0x1B5E20}, {"Tree", P::LineColor, 0x7986CB},
                     {"Hypertext", P::TextColor, 0x283593}, {"Hypertext", P::HoveredColor, 0xAD1457},
                     {"Hypertext", P::PressedColor, 0x1B5E20}}},
    };
    for (ShippedTemplate& shipped : templates) {
        std::vector<Setting> all = common();
        // The layouts with both bars' links in the top bar keep them there.
        if (shipped.layoutType == 0 || shipped.layoutType == 2 || shipped.layoutType == 3)
            for (const Setting& setting : homeLinksOnTheLeft()) all.push_back(setting);
        if (shipped.layoutType == 0)
            for (const Setting& setting : addedTopLinks()) all.push_back(setting);
        all.insert(all.end(), shipped.settings.begin(), shipped.settings.end());
        shipped.settings = std::move(all);
    }
    return templates;
}

// Sets a colour on whichever of the three item kinds with text colours the item is.
template <typename Setter>
bool setColour(IXPersistentObject& item, PLColor colour, Setter setter)
{
    if (auto* link = dynamic_cast<IXLinkDef*>(&item)) return setter(*link, colour), true;
    if (auto* tree = dynamic_cast<IXTreeListDef*>(&item)) return setter(*tree, colour), true;
    if (auto* levels = dynamic_cast<IXLevelListDef*>(&item)) return setter(*levels, colour), true;
    return false;
}

bool apply(IXPersistentObject& item, const Setting& setting)
{
    const PLColor colour = UTConversions::colorWithRawRGB(setting.value);
    const bool on = setting.value != 0;
    auto* bar = dynamic_cast<IXBarDef*>(&item);
    auto* text = dynamic_cast<IXTextDef*>(&item);
    auto* page = dynamic_cast<IXPageDef*>(&item);
    switch (setting.property) {
    case P::BackgroundColor: return bar && (bar->setBackgroundColor(colour), true);
    case P::CanHaveHomeLink: return bar && (bar->setBarCanHaveHomeLink(on), true);
    case P::CanHaveSiteMap: return bar && (bar->setBarCanHaveSiteMapLink(on), true);
    case P::TextColor:
        if (text) return text->setTextColor(colour), true;
        return setColour(item, colour, [](auto& target, PLColor c) { target.setTextColor(c); });
    case P::HoveredColor: return setColour(item, colour, [](auto& target, PLColor c) { target.setHoveredTextColor(c); });
    case P::PressedColor: return setColour(item, colour, [](auto& target, PLColor c) { target.setPressedTextColor(c); });
    case P::LineColor: {
        auto* tree = dynamic_cast<IXTreeListDef*>(&item);
        return tree && (tree->setLineColor(colour), true);
    }
    case P::Underline: return text && (text->setFontUnderline(on), true);
    case P::TextIsFixed: return text && (text->setTextIsFixed(on), true);
    case P::Width: {
        auto* placed = dynamic_cast<IXPageItemDef*>(&item);
        if (!placed) return false;
        PLRect frame = placed->frame();
        frame.size.width = float(setting.value);
        placed->setFrame(frame);
        return true;
    }
    case P::ButtonStyle: {
        auto* content = dynamic_cast<IXContentAreaDef*>(&item);
        return content && (content->setBtnFile(QString::fromLatin1(setting.text)), true);
    }
    case P::Keywords: return page && (page->setSiteKeywordsMetaData(QString::fromUtf8(setting.text)), true);
    case P::ShowSiteMapButton: return page && (page->setShowSiteMapButton(on), true);
    }
    return false;
}

// The row of links of the links-on-top layout ("TopLinks", each a copy of "TopLink") under the
// top bar's title; the bar grows to hold it.
bool addTopLinks(IXPersistentObjectManager& pom)
{
    const auto top = std::dynamic_pointer_cast<IXBarDef>(pom.getObjectById(QStringLiteral("Top")));
    const auto group = std::dynamic_pointer_cast<IXPageItemGroupDef>(
        pom.createObjectWithStorageLabel(QStringLiteral("CPageItemGroupDef"), QStringLiteral("TopLinks")));
    const auto link = std::dynamic_pointer_cast<IXLinkDef>(
        pom.createObjectWithStorageLabel(QStringLiteral("CLinkDef"), QStringLiteral("TopLink")));
    if (!top || !group || !link) return false;
    link->setTextColor(UTConversions::colorWithRawRGB(0xFFFFFF));
    link->setFont(IXTemplateFont {QStringLiteral("Arial"), 13, UTFontWeights::macFontWieghtFromWindows(400), false});
    link->setHorizontalTextMargin(4);
    link->setTextAlignment(0);
    group->setChildItemDefinitionObject(link);
    group->setChildPosProperties(12, 4, 40, 200, 20, 24, 0);
    group->setExtendToRightParentEdge(true);
    group->setMakeAllChildItemsSameWidth(false);
    group->setFrame(PLRect(10, 56, 780, 24));
    top->addChildItem(group);
    PLRect bar = top->frame();
    bar.size.height = 96;
    top->setFrame(bar);
    return true;
}

bool fail(const QString& message)
{
    std::fprintf(stderr, "HTMLTemplates: %s\n", qPrintable(message));
    return false;
}

bool writeTemplate(const ShippedTemplate& shipped, const QDir& layouts, const QDir& output)
{
    const QString layoutPath = layouts.filePath(QStringLiteral("template-type%1.tdf").arg(shipped.layoutType));
    QFile layout(layoutPath);
    if (!layout.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read %1").arg(layoutPath));
    PLError error;
    PLXMLDocument document = PLXMLDocument::fromData(layout.readAll(), &error);
    auto pom = IXPageDefinitionGenerator::makeObjectManager();
    const auto generator = IXPageDefinitionGenerator::loadFromXMLDocument(document, *pom, &error);
    if (!generator) return fail(QStringLiteral("%1 does not load: %2").arg(layoutPath, error.failureReason()));
    // The side group stays empty on the home page: the top bar's row reaches the main branches.
    if (shipped.layoutType == 0 && !addTopLinks(*pom))
        return fail(QStringLiteral("%1: the layout has no top bar for links").arg(QString::fromLatin1(shipped.name)));
    for (const Setting& setting : shipped.settings) {
        const auto item = pom->getObjectById(QString::fromLatin1(setting.item));
        if (!item || !apply(*item, setting))
            return fail(QStringLiteral("%1: the layout has no item \"%2\" for setting %3")
                            .arg(QString::fromLatin1(shipped.name), QString::fromLatin1(setting.item))
                            .arg(int(setting.property)));
    }
    const QString path = output.filePath(QString::fromLatin1(shipped.name) + QStringLiteral(".tdf"));
    QFile file(path);
    const QByteArray bytes = generator->saveToXMLDocument().xmlData();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: HTMLTemplates <layouts folder> <output folder>\n");
        return 1;
    }
    const QDir layouts(arguments[1]);
    const QDir output(arguments[2]);
    if (!output.exists() && !QDir().mkpath(output.path())) return fail(QStringLiteral("cannot make %1").arg(output.path())), 1;
    for (const ShippedTemplate& shipped : shippedTemplates())
        if (!writeTemplate(shipped, layouts, output)) return 1;
    return 0;
}
