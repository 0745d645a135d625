/*
 * Holds the fixed strings by which package parts, their content types and their relationships are
 * recognized and written. UTOfficePackage matches content types and relationship types against
 * them when it loads parts and looks for the main part, and writes them back when it saves. Most
 * are whole values compared as exact text, so a change of one letter or of case stops documents
 * from matching. Macros join the long common prefixes to the short endings and are undefined after
 * use, so they do not reach the files that include this one.
 */
#pragma once

#include <QString>
#include <QStringList>

// Names of the Open Packaging Conventions and of Office Open XML that the package layer and
// the Word and PowerPoint code share: bookkeeping parts, XML vocabulary of those parts,
// content types and relationship types.
namespace UTOfficeConstants {
// Without a leading "/", as the archive names its entries. Part names do begin with "/", so
// UTOfficePackage puts one before the content types path to get that part's name.
inline const QString PackageRelationshipFilePath = QStringLiteral("_rels/.rels");
inline const QString PackageContentTypesFilePath = QStringLiteral("[Content_Types].xml");
// By the packaging conventions a part's relationships lie in this folder beside it, under its own
// name plus the extension below: /word/document.xml has /word/_rels/document.xml.rels.
inline const QString PartRelationshipsFolder = QStringLiteral("_rels");
// No dot, as in a Default's Extension attribute and in what extensionView returns.
inline const QString PartRelationshipsFileExtension = QStringLiteral("rels");
inline const QString RelationshipIDPrefix = QStringLiteral("rId");
// The mode a relationship has when it states none. mainPart follows only internal targets, as an
// external one points outside the package.
inline const QString RelationshipTargetModeInternal = QStringLiteral("Internal");
inline const QString RelationshipTargetModeExternal = QStringLiteral("External");
// Element and attribute names are plain character strings, which overridesText can append straight
// to its UTF-8 bytes.
inline constexpr const char* RelationshipsTagName = "Relationships";
inline constexpr const char* RelationshipTagName = "Relationship";
inline constexpr const char* RelationshipIDPropertyName = "Id";
inline constexpr const char* RelationshipTypePropertyName = "Type";
inline constexpr const char* RelationshipTargetPropertyName = "Target";
inline constexpr const char* RelationshipTargetModePropertyName = "TargetMode";
// loadParts lists no parts when the root element has another name.
inline constexpr const char* TypesTagName = "Types";
// An Override types one part by its name, a Default all entries of an extension. loadParts lets
// the Override win: a Default adds only entries that are not listed as parts yet.
inline constexpr const char* OverrideTagName = "Override";
inline constexpr const char* DefaultTagName = "Default";
inline constexpr const char* PartNamePropertyName = "PartName";
inline constexpr const char* ExtensionPropertyName = "Extension";
inline constexpr const char* ContentTypePropertyName = "ContentType";
// A list with no relationships yet. The XML declaration has to be the very first thing in the
// text, so nothing may be put before it, not even a space.
inline constexpr const char* RelationshipsDocumentTemplate
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>";

// The argument must be a string literal, since the compiler joins it to the prefix before
// QStringLiteral sees it: "theme+xml" gives
// "application/vnd.openxmlformats-officedocument.theme+xml". A variable would not compile.
#define IX_OPENXML_TYPE(name) QStringLiteral("application/vnd.openxmlformats-officedocument." name)
inline const QString ContentType_Presentationml_NotesSlide = IX_OPENXML_TYPE("presentationml.notesSlide+xml");
inline const QString ContentType_Presentationml_NotesMaster = IX_OPENXML_TYPE("presentationml.notesMaster+xml");
inline const QString ContentType_Presentationml_SlideMaster = IX_OPENXML_TYPE("presentationml.slideMaster+xml");
inline const QString ContentType_Presentationml_SlideLayout = IX_OPENXML_TYPE("presentationml.slideLayout+xml");
inline const QString ContentType_Presentationml_Slide = IX_OPENXML_TYPE("presentationml.slide+xml");
// Also the type loadParts gives to /ppt/presentation.xml when its Override says it is a template.
inline const QString ContentType_Presentationml_PresentationMain
    = IX_OPENXML_TYPE("presentationml.presentation.main+xml");
// loadParts replaces this type on the last Override that gives it to /ppt/presentation.xml, so
// such a template is saved as a presentation. Under another part name the type stays.
inline const QString ContentType_Presentationml_TemplateMain = IX_OPENXML_TYPE("presentationml.template.main+xml");
inline const QString ContentType_Wordprocessingml_Comments = IX_OPENXML_TYPE("wordprocessingml.comments+xml");
inline const QString ContentType_Wordprocessingml_WebSettings = IX_OPENXML_TYPE("wordprocessingml.webSettings+xml");
inline const QString ContentType_Wordprocessingml_FontTable = IX_OPENXML_TYPE("wordprocessingml.fontTable+xml");
inline const QString ContentType_Wordprocessingml_Footer = IX_OPENXML_TYPE("wordprocessingml.footer+xml");
inline const QString ContentType_Wordprocessingml_Settings = IX_OPENXML_TYPE("wordprocessingml.settings+xml");
inline const QString ContentType_Wordprocessingml_Endnotes = IX_OPENXML_TYPE("wordprocessingml.endnotes+xml");
inline const QString ContentType_Wordprocessingml_Styles = IX_OPENXML_TYPE("wordprocessingml.styles+xml");
inline const QString ContentType_Wordprocessingml_Numbering = IX_OPENXML_TYPE("wordprocessingml.numbering+xml");
// Has to stay above WordprocessingMainContentTypes, which copies it when initialized: these
// variables are initialized in the order they are defined. It also replaces the template type of
// /word/document.xml on loading.
inline const QString ContentType_Wordprocessingml_DocumentMain = IX_OPENXML_TYPE("wordprocessingml.document.main+xml");
inline const QString ContentType_Wordprocessingml_TemplateMain = IX_OPENXML_TYPE("wordprocessingml.template.main+xml");
// Accepted as a main part like the other presentation types, but not rewritten on loading, so a
// slide show keeps its type when saved.
inline const QString ContentType_Presentationml_SlideshowMain = IX_OPENXML_TYPE("presentationml.slideshow.main+xml");
inline const QString ContentType_Theme = IX_OPENXML_TYPE("theme+xml");
inline const QString ContentType_ExtendedProperties = IX_OPENXML_TYPE("extended-properties+xml");
#undef IX_OPENXML_TYPE
// Spelled out because it belongs to the package conventions and has "openxmlformats-package" where
// the macro's prefix has "openxmlformats-officedocument".
inline const QString ContentType_CoreProperties
    = QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml");
// save() gives this to the relationships parts it makes and registers it for them, so they are
// typed even when the package has no Default for "rels".
inline const QString ContentType_PackageRelationships
    = QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");
inline const QString ContentType_RTF = QStringLiteral("application/rtf");
// The type of the content types part itself. mainPart also accepts it on the target of a main part
// relationship, for producers that typed the part only by its extension.
inline const QString ContentType_XML = QStringLiteral("application/xml");
inline const QString ContentType_PNGImage = QStringLiteral("image/png");
// Serves both .jpg and .jpeg files, but Defaults go by extension, so each of the two needs its
// own.
inline const QString ContentType_JPEGImage = QStringLiteral("image/jpeg");
inline const QString ContentType_TIFFImage = QStringLiteral("image/tiff");
inline const QString ContentType_WindowsMediaPhotoImage = QStringLiteral("image/vnd.ms-photo");
inline const QString ContentType_PrintTicket = QStringLiteral("application/vnd.ms-printing.printticket+xml");
inline const QString ContentType_ObfuscatedFont = QStringLiteral("application/vnd.ms-package.obfuscated-opentype");
inline const QString ContentType_ICCProfile = QStringLiteral("application/vnd.ms-color.iccprofile");
inline const QString ContentType_Font = QStringLiteral("application/vnd.ms-opentype");
// The main parts a Word document can open from: documents, templates, their macro-enabled
// forms (whose macros are never read).
inline const QStringList WordprocessingMainContentTypes {
    ContentType_Wordprocessingml_DocumentMain, ContentType_Wordprocessingml_TemplateMain,
    QStringLiteral("application/vnd.ms-word.document.macroEnabled.main+xml"),
    QStringLiteral("application/vnd.ms-word.template.macroEnabledTemplate.main+xml")};
// The same for presentations: presentations, slide shows and templates, plain and
// macro-enabled.
inline const QStringList PresentationMainContentTypes {
    ContentType_Presentationml_PresentationMain,
    ContentType_Presentationml_SlideshowMain,
    ContentType_Presentationml_TemplateMain,
    QStringLiteral("application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml"),
    QStringLiteral("application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml"),
    QStringLiteral("application/vnd.ms-powerpoint.template.macroEnabled.main+xml")};

// Works as the content type macro does, with a prefix ending in "/": "slide" gives a type ending
// in "relationships/slide". The results are identifiers compared as text, not addresses to load.
#define IX_OFFICE_RELATIONSHIP(name) \
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/" name)
inline const QString RelationshipType_PPT_NotesSlide = IX_OFFICE_RELATIONSHIP("notesSlide");
inline const QString RelationshipType_PPT_NotesMaster = IX_OFFICE_RELATIONSHIP("notesMaster");
inline const QString RelationshipType_PPT_SlideMaster = IX_OFFICE_RELATIONSHIP("slideMaster");
inline const QString RelationshipType_PPT_SlideLayout = IX_OFFICE_RELATIONSHIP("slideLayout");
inline const QString RelationshipType_PPT_Slide = IX_OFFICE_RELATIONSHIP("slide");
// The same value as RelationshipType_Theme, as RelationshipType_PPT_NotesSlide is the same as
// RelationshipType_NotesSlide. Either name of a pair finds the same relationships, so the two must
// change together.
inline const QString RelationshipType_PPT_Theme = IX_OFFICE_RELATIONSHIP("theme");
inline const QString RelationshipType_Video = IX_OFFICE_RELATIONSHIP("video");
inline const QString RelationshipType_Comments = IX_OFFICE_RELATIONSHIP("comments");
// The unusual capitals are part of the identifier.
inline const QString RelationshipType_AFChunk = IX_OFFICE_RELATIONSHIP("aFChunk");
inline const QString RelationshipType_Footer = IX_OFFICE_RELATIONSHIP("footer");
inline const QString RelationshipType_WebSettings = IX_OFFICE_RELATIONSHIP("webSettings");
inline const QString RelationshipType_FontTable = IX_OFFICE_RELATIONSHIP("fontTable");
inline const QString RelationshipType_Footnotes = IX_OFFICE_RELATIONSHIP("footnotes");
inline const QString RelationshipType_Theme = IX_OFFICE_RELATIONSHIP("theme");
inline const QString RelationshipType_Endnotes = IX_OFFICE_RELATIONSHIP("endnotes");
inline const QString RelationshipType_Numbering = IX_OFFICE_RELATIONSHIP("numbering");
inline const QString RelationshipType_Styles = IX_OFFICE_RELATIONSHIP("styles");
inline const QString RelationshipType_Settings = IX_OFFICE_RELATIONSHIP("settings");
inline const QString RelationshipType_Image = IX_OFFICE_RELATIONSHIP("image");
// Links to web addresses have the target mode External, so their target is not the name of a part.
inline const QString RelationshipType_Hyperlink = IX_OFFICE_RELATIONSHIP("hyperlink");
inline const QString RelationshipType_NotesSlide = IX_OFFICE_RELATIONSHIP("notesSlide");
// mainPart looks for this type first, then for the strict form below, and only then searches the
// parts by content type.
inline const QString RelationshipType_OfficeDocument = IX_OFFICE_RELATIONSHIP("officeDocument");
// The main part's relationship as documents saved in the strict form name it.
inline const QString RelationshipType_OfficeDocumentStrict
    = QStringLiteral("http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument");
// Belongs to the office document types, while the core properties below belong to the package
// types: the two property parts need different macros.
inline const QString RelationshipType_ExtendedProperties = IX_OFFICE_RELATIONSHIP("extended-properties");
#undef IX_OFFICE_RELATIONSHIP
// For relationships defined by the packaging conventions, whatever the kind of document. The
// ending may have a folder of its own, as in "metadata/thumbnail".
#define IX_PACKAGE_RELATIONSHIP(name) \
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/" name)
inline const QString RelationshipType_Thumbnail = IX_PACKAGE_RELATIONSHIP("metadata/thumbnail");
inline const QString RelationshipType_CoreProperties = IX_PACKAGE_RELATIONSHIP("metadata/core-properties");
// The signature types form a chain: the package points to the origin part, the origin to each
// signature, and a signature to its certificate if that is a part of its own.
inline const QString RelationshipType_DigitalSignatureOrigin = IX_PACKAGE_RELATIONSHIP("digital-signature/origin");
inline const QString RelationshipType_DigitalSignatureCertificate
    = IX_PACKAGE_RELATIONSHIP("digital-signature/certificate");
inline const QString RelationshipType_DigitalSignature = IX_PACKAGE_RELATIONSHIP("digital-signature/signature");
#undef IX_PACKAGE_RELATIONSHIP
}  // namespace UTOfficeConstants
