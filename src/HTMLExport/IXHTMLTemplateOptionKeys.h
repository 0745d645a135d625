#pragma once

// The keys of the HTML template options (IXHTMLTemplateOptions) that the export dialog binds
// its controls to. The button style's preview, index and count are keyed by plain texts there.

inline constexpr char kHTMLTemplateOption_EnableHomeButton[] = "HTMLTemplateOption_EnableHomeButton";
inline constexpr char kHTMLTemplateOption_IncludeHomeButton[] = "HTMLTemplateOption_IncludeHomeButton";
inline constexpr char kHTMLTemplateOption_IncludeSiteMapButton[] = "HTMLTemplateOption_IncludeSiteMapButton";
inline constexpr char kHTMLTemplateOption_IncludeYouAreHereButton[] = "HTMLTemplateOption_IncludeYouAreHereButton";
inline constexpr char kHTMLTemplateOption_SiteMetadataDescription[] = "HTMLTemplateOption_SiteMetadataDescription";
inline constexpr char kHTMLTemplateOption_SiteMetadataKeywords[] = "HTMLTemplateOption_SiteMetadataKeywords";
inline constexpr char kHTMLTemplateOption_TopBarTitleFont[] = "HTMLTemplateOption_TopBarTitleFont";
inline constexpr char kHTMLTemplateOption_TopBarTitleColor[] = "HTMLTemplateOption_TopBarTitleColor";
inline constexpr char kHTMLTemplateOption_TopBarSameTitleOnAllPages[] = "HTMLTemplateOption_TopBarSameTitleOnAllPages";
inline constexpr char kHTMLTemplateOption_TopBarContentOfTheSameTitleOnAllPages[]
    = "HTMLTemplateOption_TopBarContentOfTheSameTitleOnAllPages";
inline constexpr char kHTMLTemplateOption_TopBarBackgroundColor[] = "HTMLTemplateOption_TopBarBackgroundColor";
inline constexpr char kHTMLTemplateOption_TopBarUseBackgroundImage[] = "HTMLTemplateOption_TopBarUseBackgroundImage";
inline constexpr char kHTMLTemplateOption_TopBarBackgroundImagePath[] = "HTMLTemplateOption_TopBarBackgroundImagePath";
inline constexpr char kHTMLTemplateOption_TopBarLinksTextColorNormal[]
    = "HTMLTemplateOption_TopBarLinksTextColorNormal";
inline constexpr char kHTMLTemplateOption_TopBarLinksTextColorPressed[]
    = "HTMLTemplateOption_TopBarLinksTextColorPressed";
inline constexpr char kHTMLTemplateOption_TopBarLinksTextColorHovered[]
    = "HTMLTemplateOption_TopBarLinksTextColorHovered";
inline constexpr char kHTMLTemplateOption_TopBarLinksMakeAllLinksSameWidth[]
    = "HTMLTemplateOption_TopBarLinksMakeAllLinksSameWidth";
inline constexpr char kHTMLTemplateOption_SideBarBackgroundColor[] = "HTMLTemplateOption_SideBarBackgroundColor";
inline constexpr char kHTMLTemplateOption_SideBarUseBackgroundImage[] = "HTMLTemplateOption_SideBarUseBackgroundImage";
inline constexpr char kHTMLTemplateOption_SideBarBackgroundImagePath[]
    = "HTMLTemplateOption_SideBarBackgroundImagePath";
inline constexpr char kHTMLTemplateOption_SideBarLinksColorNormal[] = "HTMLTemplateOption_SideBarLinksColorNormal";
inline constexpr char kHTMLTemplateOption_SideBarLinksColorPressed[] = "HTMLTemplateOption_SideBarLinksColorPressed";
inline constexpr char kHTMLTemplateOption_SideBarLinksColorHovered[] = "HTMLTemplateOption_SideBarLinksColorHovered";
inline constexpr char kHTMLTemplateOption_SideBarLevelListNumberOfLevels[]
    = "HTMLTemplateOption_SideBarLevelListNumberOfLevels";
inline constexpr char kHTMLTemplateOption_SideBarLevelListFont[] = "HTMLTemplateOption_SideBarLevelListFont";
inline constexpr char kHTMLTemplateOption_SideBarLevelListColorNormal[]
    = "HTMLTemplateOption_SideBarLevelListColorNormal";
inline constexpr char kHTMLTemplateOption_SideBarLevelListColorPressed[]
    = "HTMLTemplateOption_SideBarLevelListColorPressed";
inline constexpr char kHTMLTemplateOption_SideBarLevelListColorHovered[]
    = "HTMLTemplateOption_SideBarLevelListColorHovered";
inline constexpr char kHTMLTemplateOption_SideBarTreeListFont[] = "HTMLTemplateOption_SideBarTreeListFont";
inline constexpr char kHTMLTemplateOption_SideBarTreeListFontUnderline[]
    = "HTMLTemplateOption_SideBarTreeListFontUnderline";
inline constexpr char kHTMLTemplateOption_SideBarTreeListColor[] = "HTMLTemplateOption_SideBarTreeListColor";
inline constexpr char kHTMLTemplateOption_ContentAreaBackgroundColor[]
    = "HTMLTemplateOption_ContentAreaBackgroundColor";
inline constexpr char kHTMLTemplateOption_ContentAreaUseBackgroundImage[]
    = "HTMLTemplateOption_ContentAreaUseBackgroundImage";
inline constexpr char kHTMLTemplateOption_ContentAreaBackgroundImagePath[]
    = "HTMLTemplateOption_ContentAreaBackgroundImagePath";
inline constexpr char kHTMLTemplateOption_ContentAreaImagePlacement[] = "HTMLTemplateOption_ContentAreaImagePlacement";
inline constexpr char kHTMLTemplateOption_ContentAreaLinkTypePlaceBranchConnectionsOnHypertext[]
    = "HTMLTemplateOption_ContentAreaLinkTypePlaceBranchConnectionsOnHypertext";
inline constexpr char kHTMLTemplateOption_ContentAreaLinkTypePlaceSoundsOnHypertext[]
    = "HTMLTemplateOption_ContentAreaLinkTypePlaceSoundsOnHypertext";
inline constexpr char kHTMLTemplateOption_ContentAreaLinkTypePlaceTextDocumentsOnHypertext[]
    = "HTMLTemplateOption_ContentAreaLinkTypePlaceTextDocumentsOnHypertext";
inline constexpr char kHTMLTemplateOption_ContentAreaLinkStyleHypertextFont[]
    = "HTMLTemplateOption_ContentAreaLinkStyleHypertextFont";
inline constexpr char kHTMLTemplateOption_ContentAreaLinkStyleHypertextUnderline[]
    = "HTMLTemplateOption_ContentAreaLinkStyleHypertextUnderline";
inline constexpr char kHTMLTemplateOption_ContentAreaLinkStyleHypertextColorNormal[]
    = "HTMLTemplateOption_ContentAreaLinkStyleHypertextColorNormal";
inline constexpr char kHTMLTemplateOption_ContentAreaLinkStyleHypertextColorPressed[]
    = "HTMLTemplateOption_ContentAreaLinkStyleHypertextColorPressed";
inline constexpr char kHTMLTemplateOption_ContentAreaLinkStyleHypertextColorHovered[]
    = "HTMLTemplateOption_ContentAreaLinkStyleHypertextColorHovered";
inline constexpr char kHTMLTemplateOption_ContentAreaButtonTypeFilePath[]
    = "HTMLTemplateOption_ContentAreaButtonTypeFilePath";
