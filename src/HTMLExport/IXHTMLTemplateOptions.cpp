/*
 * Reads and writes the options of a page template by key, and can keep a record of the changes to
 * replay on another template. One table ties each key to a getter and, unless it is read-only, a
 * setter working on the template's parts. A write passes through setValue, which converts the
 * value, records it, changes the template, brings dependent records into line and tells the
 * delegate. Replaying a record uses the same path, in the table's order. Recording is on only
 * while a customisation has been set, and the record can be written to and read from a property
 * list.
 */
#include "HTMLExport/IXHTMLTemplateOptions.h"

#include "HTMLExport/IXEHTButtonsDrawer.h"
#include "HTMLExport/IXLevelListDef.h"
#include "HTMLExport/IXPageItemGroupDef.h"
#include "HTMLExport/IXTemplateAttributes.h"
#include "HTMLExport/IXTreeListDef.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLLog.h"
#include "Platform/XML/PLPropertyList.h"
#include "Utilities/UTConversions.h"
#include "Utilities/UTErrors.h"
#include "Utilities/UTFontWeights.h"

#include <QImage>

#include <QHash>

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

using Options = IXHTMLTemplateOptions;
using Kind = IXHTMLTemplateOptions::Kind;
namespace Key = IXHTMLTemplateOption;

// One row of the table. Both members are plain function pointers, so the lambdas given for them
// can capture nothing and get the options object as an argument. A null set is what makes an
// option read-only: setValue and isReadOnly test just that.
struct IXHTMLTemplateOptions::Option {
    IXHTMLTemplateOptionKey key;
    // Gives the value in its kind's form, so a font comes as an IXTemplateFont and valueForKey
    // makes the map of it. An invalid QVariant means that the template has no such part.
    QVariant (*get)(const Options&);
    // Takes the value in its kind's form (see canonical below); none for a read-only option.
    void (*set)(Options&, const QVariant&);
};

namespace {

// The parts of the template that options reach; nothing where the template has none or an
// item of another class.
std::shared_ptr<IXPageDef> page(const Options& options)
{
    return options.pageDefGenerator()->page();
}
std::shared_ptr<IXBarDef> topBar(const Options& options)
{
    return options.pageDefGenerator()->topBar();
}
std::shared_ptr<IXBarDef> leftBar(const Options& options)
{
    return options.pageDefGenerator()->leftBar();
}
std::shared_ptr<IXContentAreaDef> contentArea(const Options& options)
{
    return options.pageDefGenerator()->contentArea();
}
template <typename T> std::shared_ptr<T> barItem(const std::shared_ptr<IXBarDef>& bar, qsizetype index)
{
    // A missing bar and an item of another class both end as null. The getters turn that into an
    // invalid value and the setters into no change, so one table can serve templates of different
    // layouts.
    return bar ? std::dynamic_pointer_cast<T>(bar->childItemAtIndex(index)) : nullptr;
}
std::shared_ptr<IXTextDef> topTitle(const Options& options)
{
    return barItem<IXTextDef>(topBar(options), 0);
}
std::shared_ptr<IXPageItemGroupDef> topLinks(const Options& options)
{
    return barItem<IXPageItemGroupDef>(topBar(options), 1);
}
std::shared_ptr<IXLinkDef> prototype(const std::shared_ptr<IXPageItemGroupDef>& group)
{
    // The link reached here is the group's definition of its children, not one of the children, so
    // a colour set on it is set once for the group.
    return group ? std::dynamic_pointer_cast<IXLinkDef>(group->childItemDefinitionObject()) : nullptr;
}
std::shared_ptr<IXLinkDef> topLinksPrototype(const Options& options)
{
    return prototype(topLinks(options));
}
std::shared_ptr<IXLinkDef> sideLinksPrototype(const Options& options)
{
    // Item 1 of the left bar is asked for here as a group of links, and below as a level list and
    // as a tree list. The cast decides which of these options have an effect on the current
    // template.
    return prototype(barItem<IXPageItemGroupDef>(leftBar(options), 1));
}
std::shared_ptr<IXLevelListDef> levelList(const Options& options)
{
    return barItem<IXLevelListDef>(leftBar(options), 1);
}
std::shared_ptr<IXTreeListDef> treeList(const Options& options)
{
    return barItem<IXTreeListDef>(leftBar(options), 1);
}
std::shared_ptr<IXLinkDef> linkStyle(const Options& options)
{
    const auto area = contentArea(options);
    return area ? area->linkDefinitionObject() : nullptr;
}

// Values in their kind's form inside the options: bool, int, PLColor, QString, IXTemplateFont.
QVariant canonical(bool value)
{
    return value;
}
QVariant canonical(int value)
{
    return value;
}
QVariant canonical(const QString& value)
{
    return value;
}
QVariant canonical(const PLColor& value)
{
    return QVariant::fromValue(value);
}
QVariant canonical(const IXTemplateFont& value)
{
    return QVariant::fromValue(value);
}

// Declared without a body, as it is used in decltype alone, to find the parameter type of a
// setter. It fits void, non-const setters with one parameter; others need a row written by hand in
// the table.
template <typename C, typename A> A argumentOf(void (C::*)(A));

// An option read and written through an item's getter and setter.
template <auto Find, auto Get, auto Set> Options::Option option(const IXHTMLTemplateOptionKey& key)
{
    using Argument = std::decay_t<decltype(argumentOf(Set))>;
    // Find, Get and Set are template arguments, not captured variables, which lets these lambdas
    // convert to the function pointers Option holds.
    return {key,
            [](const Options& options) -> QVariant {
                // The part is looked up at each call and not kept, because setPageDefGenerator can
                // put another template in place at any time.
                const auto item = Find(options);
                // The getter's return type picks the canonical overload. The pointer is
                // dereferenced first because shared_ptr has no ->* operator.
                return item ? canonical(((*item).*Get)()) : QVariant();
            },
            [](Options& options, const QVariant& value) {
                const auto item = Find(options);
                // Argument is the setter's parameter without const and reference: for a setter
                // taking const IXTemplateFont& the value is taken out as IXTemplateFont. That
                // works because setValue has already converted it to its kind's form.
                if (item) options.change([&] { ((*item).*Set)(value.value<Argument>()); });
            }};
}

// A flag stored inverted.
template <auto Find, auto Get, auto Set> Options::Option inverted(const IXHTMLTemplateOptionKey& key)
{
    // Setting "sounds on hypertext" to true stores placeSoundOnButtons as false, and reading
    // negates that back to true. Both directions have to negate, or a value would not read back as
    // it was set.
    return {key,
            [](const Options& options) -> QVariant {
                const auto item = Find(options);
                return item ? QVariant(!((*item).*Get)()) : QVariant();
            },
            [](Options& options, const QVariant& value) {
                const auto item = Find(options);
                if (item) options.change([&] { ((*item).*Set)(!value.toBool()); });
            }};
}

// A background picture's path, read as the file it names.
template <auto Find> Options::Option picturePath(const IXHTMLTemplateOptionKey& key)
{
    return {key,
            [](const Options& options) -> QVariant {
                const auto item = Find(options);
                // Reading resolves the stored name through the page definition generator, while
                // the setter below stores the path as given, so the text read can differ from the
                // text set.
                return item ? QVariant(options.pageDefGenerator()->makeFullImagePath(item->backgroundImage()))
                            : QVariant();
            },
            [](Options& options, const QVariant& value) {
                const auto item = Find(options);
                if (item) options.change([&] { item->setBackgroundImage(value.toString()); });
            }};
}

QString currentButtonFile(const Options& options)
{
    const auto area = contentArea(options);
    if (!area) return {};
    // An empty stored name stands for the first style in the drawer's list. The result is empty
    // when there is no content area, or when neither a stored name nor a style exists.
    if (!area->btnFile().isEmpty()) return area->btnFile();
    const QStringList names = options.drawer().buttonNames();
    return names.isEmpty() ? QString() : names.first();
}

const std::vector<Options::Option>& table()
{
    using Page = IXPageDef;
    using Bar = IXBarDef;
    using Text = IXTextDef;
    using Link = IXLinkDef;
    using Area = IXContentAreaDef;
    // In the order the options replay: a title's font before its text is measured, a picture's
    // path before whether it is used (the path sets that too).
    static const std::vector<Options::Option> options {
        {Key::EnableHomeButton,
         [](const Options& o) -> QVariant { return o.pageDefGenerator()->determineTemplateType() < 3; }, nullptr},
        option<page, &Page::showHomeButton, &Page::setShowHomeButton>(Key::IncludeHomeButton),
        option<page, &Page::showSiteMapButton, &Page::setShowSiteMapButton>(Key::IncludeSiteMapButton),
        option<contentArea, &Area::showWhereAmILocator, &Area::setShowWhereAmILocator>(Key::IncludeYouAreHereButton),
        option<page, &Page::siteDescriptionMetaData, &Page::setSiteDescriptionMetaData>(Key::SiteMetadataDescription),
        option<page, &Page::siteKeywordsMetaData, &Page::setSiteKeywordsMetaData>(Key::SiteMetadataKeywords),
        option<topTitle, &Text::font, &Text::setFont>(Key::TopBarTitleFont),
        option<topTitle, &Text::textColor, &Text::setTextColor>(Key::TopBarTitleColor),
        option<topTitle, &Text::textIsFixed, &Text::setTextIsFixed>(Key::TopBarSameTitleOnAllPages),
        {Key::TopBarContentOfTheSameTitleOnAllPages,
         [](const Options& o) -> QVariant {
             // Written out by hand because setText takes a second argument, which the option
             // template cannot pass.
             const auto title = topTitle(o);
             return title ? QVariant(title->text()) : QVariant();
         },
         [](Options& o, const QVariant& value) {
             if (const auto title = topTitle(o)) o.change([&] { title->setText(value.toString(), true); });
         }},
        option<topBar, &Bar::backgroundColor, &Bar::setBackgroundColor>(Key::TopBarBackgroundColor),
        picturePath<topBar>(Key::TopBarBackgroundImagePath),
        option<topBar, &Bar::hasBackgroundImage, &Bar::useBackgroundImage>(Key::TopBarUseBackgroundImage),
        option<topLinksPrototype, &Link::textColor, &Link::setTextColor>(Key::TopBarLinksTextColorNormal),
        option<topLinksPrototype, &Link::pressedTextColor, &Link::setPressedTextColor>(
            Key::TopBarLinksTextColorPressed),
        option<topLinksPrototype, &Link::hoveredTextColor, &Link::setHoveredTextColor>(
            Key::TopBarLinksTextColorHovered),
        option<topLinks, &IXPageItemGroupDef::makeAllChildItemsSameWidth,
               &IXPageItemGroupDef::setMakeAllChildItemsSameWidth>(Key::TopBarLinksMakeAllLinksSameWidth),
        option<leftBar, &Bar::backgroundColor, &Bar::setBackgroundColor>(Key::SideBarBackgroundColor),
        picturePath<leftBar>(Key::SideBarBackgroundImagePath),
        option<leftBar, &Bar::hasBackgroundImage, &Bar::useBackgroundImage>(Key::SideBarUseBackgroundImage),
        option<sideLinksPrototype, &Link::textColor, &Link::setTextColor>(Key::SideBarLinksColorNormal),
        option<sideLinksPrototype, &Link::pressedTextColor, &Link::setPressedTextColor>(Key::SideBarLinksColorPressed),
        option<sideLinksPrototype, &Link::hoveredTextColor, &Link::setHoveredTextColor>(Key::SideBarLinksColorHovered),
        option<levelList, &IXLevelListDef::maxLevels, &IXLevelListDef::setMaxLevels>(
            Key::SideBarLevelListNumberOfLevels),
        {Key::SideBarLevelListFont,
         [](const Options& o) -> QVariant {
             // Level 0 stands for the whole list when reading, while the setter gives the font to
             // all levels. If the levels of a template differ, just the first one's font is seen
             // here.
             const auto list = levelList(o);
             return list ? canonical(list->fontForLevel(0)) : QVariant();
         },
         [](Options& o, const QVariant& value) {
             if (const auto list = levelList(o))
                 o.change([&] {
                     for (int level = 0; level < IXLevelListDef::LevelCount; ++level)
                         list->setFontForLevel(value.value<IXTemplateFont>(), level);
                 });
         }},
        option<levelList, &IXLevelListDef::textColor, &IXLevelListDef::setTextColor>(Key::SideBarLevelListColorNormal),
        option<levelList, &IXLevelListDef::pressedTextColor, &IXLevelListDef::setPressedTextColor>(
            Key::SideBarLevelListColorPressed),
        option<levelList, &IXLevelListDef::hoveredTextColor, &IXLevelListDef::setHoveredTextColor>(
            Key::SideBarLevelListColorHovered),
        option<treeList, &IXTreeListDef::font, &IXTreeListDef::setFont>(Key::SideBarTreeListFont),
        option<treeList, &IXTreeListDef::fontUnderline, &IXTreeListDef::setFontUnderline>(
            Key::SideBarTreeListFontUnderline),
        option<treeList, &IXTreeListDef::textColor, &IXTreeListDef::setTextColor>(Key::SideBarTreeListColor),
        option<contentArea, &Area::backgroundColor, &Area::setBackgroundColor>(Key::ContentAreaBackgroundColor),
        picturePath<contentArea>(Key::ContentAreaBackgroundImagePath),
        option<contentArea, &Area::useBackgroundImage, &Area::setUseBackgroundImage>(
            Key::ContentAreaUseBackgroundImage),
        option<contentArea, &Area::backgroundImagePlacement, &Area::setBackgroundImagePlacement>(
            Key::ContentAreaImagePlacement),
        inverted<contentArea, &Area::placeBranchConnectionsOnButtons, &Area::setPlaceBranchConnectionsOnButtons>(
            Key::ContentAreaLinkTypePlaceBranchConnectionsOnHypertext),
        inverted<contentArea, &Area::placeSoundOnButtons, &Area::setPlaceSoundOnButtons>(
            Key::ContentAreaLinkTypePlaceSoundsOnHypertext),
        inverted<contentArea, &Area::placeTextDocumentsOnButtons, &Area::setPlaceTextDocumentsOnButtons>(
            Key::ContentAreaLinkTypePlaceTextDocumentsOnHypertext),
        option<linkStyle, &Link::font, &Link::setFont>(Key::ContentAreaLinkStyleHypertextFont),
        option<linkStyle, &Link::fontUnderline, &Link::setFontUnderline>(Key::ContentAreaLinkStyleHypertextUnderline),
        option<linkStyle, &Link::textColor, &Link::setTextColor>(Key::ContentAreaLinkStyleHypertextColorNormal),
        option<linkStyle, &Link::pressedTextColor, &Link::setPressedTextColor>(
            Key::ContentAreaLinkStyleHypertextColorPressed),
        option<linkStyle, &Link::hoveredTextColor, &Link::setHoveredTextColor>(
            Key::ContentAreaLinkStyleHypertextColorHovered),
        {Key::ContentAreaButtonTypeFilePath,
         [](const Options& o) -> QVariant { return contentArea(o) ? QVariant(currentButtonFile(o)) : QVariant(); },
         [](Options& o, const QVariant& value) {
             if (const auto area = contentArea(o)) o.change([&] { area->setBtnFile(value.toString()); });
         }},
        {Key::ContentAreaButtonStylePreview,
         [](const Options& o) -> QVariant {
             // Draws the style that currentButtonFile names, so without a choice the first style
             // is shown.
             const QImage preview = o.drawer().drawButton(currentButtonFile(o), QStringLiteral("Button"), 100, 0);
             return preview.isNull() ? QVariant() : QVariant::fromValue(preview);
         },
         nullptr},
        {Key::ContentAreaButtonStylesIndex,
         [](const Options& o) -> QVariant {
             // A name that is not in the list gives -1 from indexOf and is reported as 0, as is an
             // empty list.
             return int(std::max<qsizetype>(0, o.drawer().buttonNames().indexOf(currentButtonFile(o))));
         },
         [](Options& o, const QVariant& value) { o.setButtonStylesIndex(value.toInt()); }},
        {Key::ContentAreaButtonStylesCount,
         [](const Options& o) -> QVariant { return int(o.drawer().buttonNames().size()); }, nullptr},
    };
    return options;
}

const Options::Option* find(const QString& key)
{
    // Made once, on the first lookup. A key that is not in it gives a null pointer, the default
    // value of the hash's pointer type, and callers test for that.
    static const QHash<QString, const Options::Option*> byKey = [] {
        QHash<QString, const Options::Option*> index;
        for (const Options::Option& option : table()) index.insert(QLatin1String(option.key.name), &option);
        return index;
    }();
    return byKey.value(key);
}

// A number as a double, with what is not finite as 0.
double finite(const QVariant& value)
{
    const double number = value.toDouble();
    // A NaN would pass through std::clamp unchanged, and converting it to an integer is undefined.
    // Infinity becomes 0 as well, not the largest number.
    return std::isfinite(number) ? number : 0;
}

bool isNumber(const QVariant& value)
{
    // Looks at the stored type, not at whether the value could be converted: a bool counts as a
    // number, the string "12" does not.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QVariantMap fontMap(const IXTemplateFont& font)
{
    // The reverse of fontFromMap. The weight is turned from the scale IXTemplateFont uses to the
    // 100-900 scale of the map, and turned back there, so the two must change together.
    return {{QStringLiteral("family"), font.family},
            {QStringLiteral("size"), font.pointSize},
            {QStringLiteral("weight"), UTFontWeights::windowsFontWieghtFromMac(font.weight)},
            {QStringLiteral("italic"), font.italic}};
}

// A font from its map: a family and a size are needed, the weight (100-900) and the italic flag
// may be left out.
std::optional<IXTemplateFont> fontFromMap(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    const QVariant family = map.value(QStringLiteral("family"));
    const QVariant size = map.value(QStringLiteral("size"));
    if (family.typeId() != QMetaType::QString || !isNumber(size)) return std::nullopt;
    IXTemplateFont font;
    font.family = family.toString();
    // Clamped before the cast because a double out of the integer's range has no defined result.
    // The cast drops the fraction, so 12.7 becomes 12, and clampPoints then sets the final limits.
    font.pointSize = IXTemplateAttributes::clampPoints(qint64(std::clamp(finite(size), -1e9, 1e9)));
    const QVariant weight = map.value(QStringLiteral("weight"), 400);
    // A weight of another type counts as 400, as a missing one does, and does not make the whole
    // font fail. A number above the range is cut down, 950 to 900.
    font.weight
        = UTFontWeights::macFontWieghtFromWindows(isNumber(weight) ? int(std::clamp(finite(weight), 0.0, 900.0)) : 400);
    // A missing entry is an invalid QVariant, whose toBool is false.
    font.italic = map.value(QStringLiteral("italic")).toBool();
    return font;
}

// The value in its kind's form, or nothing when it is of another kind.
std::optional<QVariant> canonicalValue(const QVariant& value, Kind kind, bool fromInteger)
{
    switch (kind) {
    case Kind::Flag:
        if (!isNumber(value)) return std::nullopt;
        // As a whole number the fraction is cut off (0.5 is 0), as a truth value it counts.
        return QVariant(fromInteger ? std::trunc(finite(value)) != 0 : finite(value) != 0);
    case Kind::Integer:
        if (!isNumber(value)) return std::nullopt;
        // Out of range values stop at the limits and fractions are cut off: 3e9 becomes 2147483647
        // and -2.9 becomes -2.
        return QVariant(int(std::clamp(finite(value), double(INT_MIN), double(INT_MAX))));
    case Kind::Color:
        // A null colour is refused like a value of another type. This also stops a recorded colour
        // string that was read as a null colour.
        if (value.typeId() != QMetaType::fromType<PLColor>().id() || value.value<PLColor>().isNull())
            return std::nullopt;
        return value;
    case Kind::Text:
    case Kind::Path:
        if (value.typeId() != QMetaType::QString) return std::nullopt;
        return value;
    case Kind::Font:
        // From here on the font is an IXTemplateFont and no longer a map; the setters and
        // recordedForm both count on that.
        if (const auto font = fontFromMap(value)) return canonical(*font);
        return std::nullopt;
    case Kind::Picture:
        break;
    }
    return std::nullopt;
}

// The value as the customisation keeps it (and the ".opt" file stores it).
QVariant recordedForm(const QVariant& value, Kind kind)
{
    // Colours and fonts are the two kinds whose inner form is a type of this program. They become
    // a string and a map here, so the record holds just flags, numbers, strings and maps. The
    // prefix marks the string as a colour, and applyCustomizations looks for it when reading back.
    if (kind == Kind::Color)
        return QString(QLatin1String(Options::ColorPrefix) + UTConversions::stringFromColor(value.value<PLColor>()));
    if (kind == Kind::Font) return fontMap(value.value<IXTemplateFont>());
    return value;
}

void logIgnored(const QString& what, const QString& key)
{
    PLLog::writeOnce(QStringLiteral("HTML template options: %1 \u201c%2\u201d ignored").arg(what, key));
}

}  // namespace

IXHTMLTemplateOptions::IXHTMLTemplateOptions(std::shared_ptr<IXPageDefinitionGenerator> pageDef)
    : m_pageDef(std::move(pageDef))
{
    // Checks the member and not the parameter, which is already empty after the move.
    PL_ASSERT_PARAM(m_pageDef, "pageDef");
}

const IXEHTButtonsDrawer& IXHTMLTemplateOptions::drawer() const
{
    // The preview, the index, the count and the default style all ask for their drawer here, so
    // they work from the same list of styles.
    return m_drawer ? *m_drawer : IXEHTButtonsDrawer::sharedButtonsDrawer();
}

void IXHTMLTemplateOptions::setCustomizedOptions(const QVariantMap& options)
{
    // Setting a customisation, even an empty one, also turns recording on, since setValue writes
    // to the record only when there is one.
    m_customizedOptions = options;
    applyCustomizations();
}

void IXHTMLTemplateOptions::setPageDefGenerator(std::shared_ptr<IXPageDefinitionGenerator> pageDef)
{
    PL_ASSERT_PARAM(pageDef, "pageDef");
    // The same template again is no change, so nothing is replayed and the delegate hears nothing.
    // With another template, the changes recorded so far are applied to it.
    if (pageDef == m_pageDef) return;
    m_pageDef = std::move(pageDef);
    applyCustomizations();
}

void IXHTMLTemplateOptions::applyCustomizations()
{
    if (!m_customizedOptions) return;
    // A snapshot (replaying records into the dictionary walked), in the order of the options
    // (see the table); keys of no option come last.
    const QVariantMap recorded = *m_customizedOptions;
    // The map's own order is alphabetical and would put TopBarContentOfTheSameTitleOnAllPages
    // before TopBarTitleFont, setting the text before its font. Walking the table puts the font
    // first.
    QStringList order;
    for (const Option& option : table())
        if (recorded.contains(QLatin1String(option.key.name))) order.append(QLatin1String(option.key.name));
    // Unknown keys are still passed to setValue, which logs them. They are not taken out of the
    // record, so they are kept when it is written out again.
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it)
        if (!find(it.key())) order.append(it.key());
    const QString prefix = QLatin1String(ColorPrefix);
    for (const QString& key : std::as_const(order)) {
        // Read from the snapshot, because the record changes on the way. If it holds a picture
        // path and a use flag of false, replaying the path overwrites the flag in the live record,
        // and the snapshot still has the false that is applied next.
        QVariant value = recorded.value(key);
        // A colour string without the prefix is left as it is, and setValue then refuses it as a
        // value of another kind. The view points into a temporary string, which lives until the
        // end of the whole expression and so through the conversion.
        if (kindForKey(key) == Kind::Color && value.typeId() == QMetaType::QString
            && value.toString().startsWith(prefix))
            value
                = QVariant::fromValue(UTConversions::colorFromString(QStringView(value.toString()).mid(prefix.size())));
        setValue(value, key);
    }
}

QVariant IXHTMLTemplateOptions::valueForKey(const QString& key) const
{
    const Option* option = find(key);
    // An invalid result has two meanings: an unknown key, which is logged, or a known option whose
    // part this template lacks, which is not.
    if (!option) {
        logIgnored(QStringLiteral("unknown key"), key);
        return {};
    }
    const QVariant value = option->get(*this);
    if (option->key.kind == Kind::Font && value.isValid()) return fontMap(value.value<IXTemplateFont>());
    return value;
}

QVariant IXHTMLTemplateOptions::valueForKey(const IXHTMLTemplateOptionKey& key) const
{
    return valueForKey(key.string());
}

void IXHTMLTemplateOptions::setValue(const QVariant& value, const IXHTMLTemplateOptionKey& key)
{
    setValue(value, key.string());
}

void IXHTMLTemplateOptions::setValue(const QVariant& value, const QString& key)
{
    const Option* option = find(key);
    if (!option) return logIgnored(QStringLiteral("unknown key"), key);
    if (!option->set) return logIgnored(QStringLiteral("read-only key"), key);
    // For these three flags the number is cut to a whole one first. A value of 0.5 is false for
    // IncludeHomeButton but true for TopBarUseBackgroundImage.
    const bool fromInteger = key == QLatin1String(Key::IncludeHomeButton.name)
        || key == QLatin1String(Key::IncludeSiteMapButton.name)
        || key == QLatin1String(Key::IncludeYouAreHereButton.name);
    const std::optional<QVariant> converted = canonicalValue(value, option->key.kind, fromInteger);
    // Up to here nothing has changed, so a refused value leaves the template and the record alone
    // and sends no notice to the delegate.
    if (!converted) return logIgnored(QStringLiteral("value of another kind for"), key);

    if (m_delegate) m_delegate->willChangeValueForKey(key);
    // Recorded before the setter runs, because the setter for the style index removes this very
    // entry. Setting index 2 records the index, then the nested setValue records the file's name
    // and drops the index; recorded afterwards, the index would stay. The value is kept even when
    // the current template lacks the part, so it can take effect on a later one.
    if (m_customizedOptions) m_customizedOptions->insert(key, recordedForm(*converted, option->key.kind));
    option->set(*this, *converted);
    // Needs the template already changed, as it reads values back from it, and comes before
    // didChangeValueForKey so that the delegate finds the record complete.
    keepRecordConsistent(key);
    if (m_delegate) m_delegate->didChangeValueForKey(key);
}

void IXHTMLTemplateOptions::keepRecordConsistent(const QString& key)
{
    if (!m_customizedOptions) return;
    // A picture's path sets whether the picture is used: the record follows, so that replaying
    // in any order ends where the user did.
    static const std::pair<IXHTMLTemplateOptionKey, IXHTMLTemplateOptionKey> pathUses[] = {
        {Key::TopBarBackgroundImagePath, Key::TopBarUseBackgroundImage},
        {Key::SideBarBackgroundImagePath, Key::SideBarUseBackgroundImage},
        {Key::ContentAreaBackgroundImagePath, Key::ContentAreaUseBackgroundImage},
    };
    for (const auto& [path, use] : pathUses)
        if (key == QLatin1String(path.name)) {
            // The flag is read back from the template and not assumed from the path. It is invalid
            // where the template lacks the part, and then an earlier record of the flag stays as
            // it was.
            const QVariant used = valueForKey(use);
            if (used.isValid()) m_customizedOptions->insert(use.string(), used);
        }
    // The style's index only chose a file: the file is what is kept.
    if (key == QLatin1String(Key::ContentAreaButtonTypeFilePath.name))
        m_customizedOptions->remove(Key::ContentAreaButtonStylesIndex.string());
}

void IXHTMLTemplateOptions::setButtonStylesIndex(int index)
{
    const QStringList names = drawer().buttonNames();
    // Without any style the index names none: nothing changes.
    if (names.isEmpty()) return;
    // An index out of range goes to the nearest style: with five styles, 9 becomes 4 and -1
    // becomes 0.
    index = int(std::clamp<qsizetype>(index, 0, names.size() - 1));
    // Goes through setValue, so the name is recorded and announced under the file's key. When the
    // index itself was set by key, this call is nested within that one, and the index's
    // didChangeValueForKey comes last.
    setValue(names[index], IXHTMLTemplateOption::ContentAreaButtonTypeFilePath);
    const QString preview = IXHTMLTemplateOption::ContentAreaButtonStylePreview.string();
    // The preview follows from the file and has no setter, so setValue never announces it; it is
    // announced here by hand.
    if (m_delegate) m_delegate->willChangeValueForKey(preview);
    if (m_delegate) m_delegate->didChangeValueForKey(preview);
}

QStringList IXHTMLTemplateOptions::keys()
{
    QStringList keys;
    // In replay order, with the read-only options included. A caller that wants to set values has
    // to ask isReadOnly as well.
    for (const Option& option : table()) keys.append(QLatin1String(option.key.name));
    return keys;
}

std::optional<Kind> IXHTMLTemplateOptions::kindForKey(const QString& key)
{
    const Option* option = find(key);
    return option ? std::optional(option->key.kind) : std::nullopt;
}

bool IXHTMLTemplateOptions::isReadOnly(const QString& key)
{
    const Option* option = find(key);
    // False for an unknown key too, so this alone does not tell that a key can be set; kindForKey
    // shows whether it exists.
    return option && !option->set;
}

QByteArray IXHTMLTemplateOptions::optData(const QVariantMap& options)
{
    // Writes the map as it is, without converting, so it should hold values in their recorded
    // form, with colours as prefixed strings and fonts as maps.
    return PLPropertyList::write(options);
}

std::optional<QVariantMap> IXHTMLTemplateOptions::customizationFromOptData(const QByteArray& data, PLError* error)
{
    PLError underlying;
    const QVariant value = PLPropertyList::read(data, &underlying);
    // Just the outer type is checked. Keys and values are looked at one by one when the map is
    // handed to setCustomizedOptions, where those that do not fit are logged and left out of the
    // template.
    if (value.typeId() == QMetaType::QVariantMap) return value.toMap();
    PLError failure = UTErrors::errorWithFailureReason(QStringLiteral("failed to read template options"));
    QVariantMap info = failure.userInfo();
    info.insert(PLError::UnderlyingErrorKey,
                value.isValid() ? QStringLiteral("The options are no dictionary.") : underlying.localizedDescription());
    // Built anew from the domain and code, with the copied user info plus the added cause.
    PLSetError(error, PLError(failure.domain(), failure.code(), info));
    return std::nullopt;
}
