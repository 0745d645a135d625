/*
 * Gives the options of a page template their key strings and value kinds, as compile-time
 * constants. The table in IXHTMLTemplateOptions.cpp builds its rows from them and looks an
 * incoming key up by its name; the kind found there then picks how a value is checked and
 * converted, whether it comes as text, from a caller or from a stored record. The constants carry
 * no value and no default, since values are read from the template itself. Their order here has no
 * effect: replaying follows the order of the table.
 */
#pragma once

#include <QString>

// What the values of an HTML template option are (IXHTMLTemplateOptions gives their forms).
enum class IXHTMLTemplateOptionKind { Flag, Integer, Font, Color, Text, Path, Picture };

// One option of a page template: the key the export dialog binds its control to and a
// customisation records the value under, and the kind of its values.
struct IXHTMLTemplateOptionKey {
    // Recorded customisations are stored under this string. If it changes, a record made with the
    // old string finds no option, and its value is logged and ignored on replay. It has to stay
    // within Latin-1, because the code reads it as such wherever it compares or converts it.
    const char* name;
    // Decides which values are accepted, not just how they are shown: a value of another kind is
    // refused before the template or the record is touched. A Color option takes no plain string
    // through setValue, for example, and a Flag takes a number but not the text "YES".
    IXHTMLTemplateOptionKind kind;

    // Builds a new string at each call. Where a key is just compared, the code wraps name in a
    // QLatin1String instead, which needs no allocation.
    QString string() const { return QString::fromLatin1(name); }
};

// The options, named as their keys. The button style's preview, index and count serve the
// dialog's style chooser: a customisation keeps the style's file instead.
namespace IXHTMLTemplateOption {
using Kind = IXHTMLTemplateOptionKind;

// Read-only: it is worked out from the template's type, true for types below 3, so setting it is
// logged and ignored.
inline constexpr IXHTMLTemplateOptionKey EnableHomeButton {"HTMLTemplateOption_EnableHomeButton", Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey IncludeHomeButton {"HTMLTemplateOption_IncludeHomeButton", Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey IncludeSiteMapButton {"HTMLTemplateOption_IncludeSiteMapButton", Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey IncludeYouAreHereButton {"HTMLTemplateOption_IncludeYouAreHereButton",
                                                                  Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey SiteMetadataDescription {"HTMLTemplateOption_SiteMetadataDescription",
                                                                  Kind::Text};
inline constexpr IXHTMLTemplateOptionKey SiteMetadataKeywords {"HTMLTemplateOption_SiteMetadataKeywords", Kind::Text};
// Font options are read as a map with family, size, weight and italic. A map given to set one
// needs the family and the size; the weight falls back to 400 and italic to false.
inline constexpr IXHTMLTemplateOptionKey TopBarTitleFont {"HTMLTemplateOption_TopBarTitleFont", Kind::Font};
inline constexpr IXHTMLTemplateOptionKey TopBarTitleColor {"HTMLTemplateOption_TopBarTitleColor", Kind::Color};
inline constexpr IXHTMLTemplateOptionKey TopBarSameTitleOnAllPages {"HTMLTemplateOption_TopBarSameTitleOnAllPages",
                                                                    Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey TopBarContentOfTheSameTitleOnAllPages {
    "HTMLTemplateOption_TopBarContentOfTheSameTitleOnAllPages", Kind::Text};
inline constexpr IXHTMLTemplateOptionKey TopBarBackgroundColor {"HTMLTemplateOption_TopBarBackgroundColor",
                                                                Kind::Color};
// Setting the matching image path also changes this flag in the template, so the table puts the
// path first and the flag after it. On replay a recorded NO then still wins over the path. The
// side bar and the content area have the same pair.
inline constexpr IXHTMLTemplateOptionKey TopBarUseBackgroundImage {"HTMLTemplateOption_TopBarUseBackgroundImage",
                                                                   Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey TopBarBackgroundImagePath {"HTMLTemplateOption_TopBarBackgroundImagePath",
                                                                    Kind::Path};
inline constexpr IXHTMLTemplateOptionKey TopBarLinksTextColorNormal {"HTMLTemplateOption_TopBarLinksTextColorNormal",
                                                                     Kind::Color};
inline constexpr IXHTMLTemplateOptionKey TopBarLinksTextColorPressed {"HTMLTemplateOption_TopBarLinksTextColorPressed",
                                                                      Kind::Color};
inline constexpr IXHTMLTemplateOptionKey TopBarLinksTextColorHovered {"HTMLTemplateOption_TopBarLinksTextColorHovered",
                                                                      Kind::Color};
inline constexpr IXHTMLTemplateOptionKey TopBarLinksMakeAllLinksSameWidth {
    "HTMLTemplateOption_TopBarLinksMakeAllLinksSameWidth", Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey SideBarBackgroundColor {"HTMLTemplateOption_SideBarBackgroundColor",
                                                                 Kind::Color};
inline constexpr IXHTMLTemplateOptionKey SideBarUseBackgroundImage {"HTMLTemplateOption_SideBarUseBackgroundImage",
                                                                    Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey SideBarBackgroundImagePath {"HTMLTemplateOption_SideBarBackgroundImagePath",
                                                                     Kind::Path};
// The SideBarLinks, SideBarLevelList and SideBarTreeList options all look at the same place, item
// 1 of the left bar, each group expecting another class there. Where the item is not of the class
// wanted, the option reads as an invalid value and setting it leaves the template as it is.
inline constexpr IXHTMLTemplateOptionKey SideBarLinksColorNormal {"HTMLTemplateOption_SideBarLinksColorNormal",
                                                                  Kind::Color};
inline constexpr IXHTMLTemplateOptionKey SideBarLinksColorPressed {"HTMLTemplateOption_SideBarLinksColorPressed",
                                                                   Kind::Color};
inline constexpr IXHTMLTemplateOptionKey SideBarLinksColorHovered {"HTMLTemplateOption_SideBarLinksColorHovered",
                                                                   Kind::Color};
inline constexpr IXHTMLTemplateOptionKey SideBarLevelListNumberOfLevels {
    "HTMLTemplateOption_SideBarLevelListNumberOfLevels", Kind::Integer};
inline constexpr IXHTMLTemplateOptionKey SideBarLevelListFont {"HTMLTemplateOption_SideBarLevelListFont", Kind::Font};
inline constexpr IXHTMLTemplateOptionKey SideBarLevelListColorNormal {"HTMLTemplateOption_SideBarLevelListColorNormal",
                                                                      Kind::Color};
inline constexpr IXHTMLTemplateOptionKey SideBarLevelListColorPressed {
    "HTMLTemplateOption_SideBarLevelListColorPressed", Kind::Color};
inline constexpr IXHTMLTemplateOptionKey SideBarLevelListColorHovered {
    "HTMLTemplateOption_SideBarLevelListColorHovered", Kind::Color};
inline constexpr IXHTMLTemplateOptionKey SideBarTreeListFont {"HTMLTemplateOption_SideBarTreeListFont", Kind::Font};
inline constexpr IXHTMLTemplateOptionKey SideBarTreeListFontUnderline {
    "HTMLTemplateOption_SideBarTreeListFontUnderline", Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey SideBarTreeListColor {"HTMLTemplateOption_SideBarTreeListColor", Kind::Color};
inline constexpr IXHTMLTemplateOptionKey ContentAreaBackgroundColor {"HTMLTemplateOption_ContentAreaBackgroundColor",
                                                                     Kind::Color};
inline constexpr IXHTMLTemplateOptionKey ContentAreaUseBackgroundImage {
    "HTMLTemplateOption_ContentAreaUseBackgroundImage", Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey ContentAreaBackgroundImagePath {
    "HTMLTemplateOption_ContentAreaBackgroundImagePath", Kind::Path};
inline constexpr IXHTMLTemplateOptionKey ContentAreaImagePlacement {"HTMLTemplateOption_ContentAreaImagePlacement",
                                                                    Kind::Integer};
// The three options ending in OnHypertext are the opposite of what the template stores, which is
// whether the links go on buttons. YES here is written as false there, and the table turns it back
// when reading.
inline constexpr IXHTMLTemplateOptionKey ContentAreaLinkTypePlaceBranchConnectionsOnHypertext {
    "HTMLTemplateOption_ContentAreaLinkTypePlaceBranchConnectionsOnHypertext", Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey ContentAreaLinkTypePlaceSoundsOnHypertext {
    "HTMLTemplateOption_ContentAreaLinkTypePlaceSoundsOnHypertext", Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey ContentAreaLinkTypePlaceTextDocumentsOnHypertext {
    "HTMLTemplateOption_ContentAreaLinkTypePlaceTextDocumentsOnHypertext", Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey ContentAreaLinkStyleHypertextFont {
    "HTMLTemplateOption_ContentAreaLinkStyleHypertextFont", Kind::Font};
inline constexpr IXHTMLTemplateOptionKey ContentAreaLinkStyleHypertextUnderline {
    "HTMLTemplateOption_ContentAreaLinkStyleHypertextUnderline", Kind::Flag};
inline constexpr IXHTMLTemplateOptionKey ContentAreaLinkStyleHypertextColorNormal {
    "HTMLTemplateOption_ContentAreaLinkStyleHypertextColorNormal", Kind::Color};
inline constexpr IXHTMLTemplateOptionKey ContentAreaLinkStyleHypertextColorPressed {
    "HTMLTemplateOption_ContentAreaLinkStyleHypertextColorPressed", Kind::Color};
inline constexpr IXHTMLTemplateOptionKey ContentAreaLinkStyleHypertextColorHovered {
    "HTMLTemplateOption_ContentAreaLinkStyleHypertextColorHovered", Kind::Color};
// A Text and not a Path, although its name says path: the value is one of the names the buttons
// drawer lists. As a Path, the text reader would ask for an existing file and make the name
// absolute, and it would no longer match that list.
inline constexpr IXHTMLTemplateOptionKey ContentAreaButtonTypeFilePath {
    "HTMLTemplateOption_ContentAreaButtonTypeFilePath", Kind::Text};
// Drawn anew at each read from the current button file, and invalid when nothing could be drawn.
// It has no setter.
inline constexpr IXHTMLTemplateOptionKey ContentAreaButtonStylePreview {
    "HTMLTemplateOption_ContentAreaButtonStylePreview", Kind::Picture};
// Another way to choose the button file. Setting it sets ContentAreaButtonTypeFilePath to the name
// at that position, and the record then keeps the name, which still means the same style if the
// list's order changes.
inline constexpr IXHTMLTemplateOptionKey ContentAreaButtonStylesIndex {
    "HTMLTemplateOption_ContentAreaButtonStylesIndex", Kind::Integer};
// Read-only, the length of the drawer's list of names. Valid indexes run from 0 to one less than
// this.
inline constexpr IXHTMLTemplateOptionKey ContentAreaButtonStylesCount {
    "HTMLTemplateOption_ContentAreaButtonStylesCount", Kind::Integer};
}  // namespace IXHTMLTemplateOption
