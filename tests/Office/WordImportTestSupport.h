/*
 * Assembles WordprocessingML as byte strings and turns the imported map into one line of text. A
 * test works from the inside out: p or pictureParagraph make paragraphs, documentXML wraps them,
 * docx zips them with further parts, import runs the reader and outline prints the tree. The
 * builders insert their arguments verbatim, so a caller must escape XML characters itself.
 * TemporaryHome stands apart: it changes environment variables of the whole process and has to
 * live as long as the code that depends on them.
 */
#pragma once

// Small Word packages built by the tests, and their import through the document read the
// editor uses, shown as outlines that a test can compare as text.

#include "OfficeTestSupport.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXWarning.h"
#include "Office/IXWordDocumentImporter.h"
#include "Platform/Core/PLError.h"
#include "Platform/Text/PLRichTextFormat.h"
#include "TestSupport/QStringPrinter.h"

#include <QStringList>
#include <QTemporaryDir>

namespace WordImport {

// Declared once on the root element, so the fragments can use the prefixes w, r, a, pic and wp
// without declaring them again.
inline const QByteArray Namespaces
    = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
      "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"";

// An empty style leaves out the paragraph properties altogether, so the paragraph names no style
// at all. The preserve attribute keeps spaces at the ends of the text, as in " a ".
inline QByteArray p(const QByteArray& style, const QByteArray& text)
{
    const QByteArray properties = style.isEmpty() ? QByteArray() : "<w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>";
    return "<w:p>" + properties + "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

inline QByteArray documentXML(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document " + Namespaces + "><w:body>"
        + body + "</w:body></w:document>";
}

inline QByteArray relationships(const QByteArray& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        + children + "</Relationships>";
}

// The type is only the last segment of the relationship URI: "image" becomes
// ".../officeDocument/2006/relationships/image". An external target is marked as such, so it is
// not taken for a part of the package.
inline QByteArray relationship(const QByteArray& id, const QByteArray& type, const QByteArray& target,
                               bool external = false)
{
    return "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        + type + "\" Target=\"" + target + "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

// A package whose main part is the document XML, with the parts and document relationships.
inline QByteArray docx(const QByteArray& document, const QList<QPair<QString, QByteArray>>& parts = {},
                       const QByteArray& documentRelationships = {},
                       const QByteArray& mainType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml")
{
    // Styles and comments have their content types declared even when no such part is passed, so a
    // test can add "word/styles.xml" without touching this list. A part with another extension
    // than rels, xml, png or rtf would have no type here.
    QList<QPair<QString, QByteArray>> entries {
        {QStringLiteral("[Content_Types].xml"),
         contentTypes("<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                      "<Default Extension=\"rtf\" ContentType=\"application/rtf\"/>"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"" + mainType + "\"/>"
                      "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                      "<Override PartName=\"/word/comments.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml\"/>")},
        {QStringLiteral("_rels/.rels"),
         relationships(relationship("rId1", "officeDocument", "word/document.xml"))},
        {QStringLiteral("word/document.xml"), document},
        {QStringLiteral("word/_rels/document.xml.rels"), relationships(documentRelationships)},
    };
    // The parts are simply appended: one named like an entry above would become a second entry,
    // not a replacement.
    entries += parts;
    return zipOf(entries);
}

// A null document means that the import failed; the error then holds the reason that outline
// prints.
struct Imported {
    std::shared_ptr<IXDocumentNode> document;
    PLError error;
};

inline Imported import(const QByteArray& bytes, const QString& type = IXDocumentTypes::Word2007)
{
    // Installs the importer on each import, so no test has to do it first.
    IXWordDocumentImporter::install();
    Imported result;
    // The bytes come from memory. The path is only passed along as a name, and no file is written
    // there.
    result.document = IXDocumentReading::documentNodeFromData(bytes, type, QStringLiteral("/tmp/in.docx"), &result.error);
    return result;
}

inline QString noteText(const std::shared_ptr<IXCommentNode>& note)
{
    return note->text().string();
}

// The messages of the warnings a node made (the document keeps them).
inline QStringList warningsOf(const IXDocumentNode& document, const IXNode& owner)
{
    QStringList texts;
    // The document's list covers the warnings of all its nodes, so they are filtered by the
    // identity of the owner, not by title.
    for (const auto& warning : document.warnings())
        if (warning->isOwnedBy(&owner)) texts << warning->message();
    return texts;
}

// "Title{note|note}(Child(...),Child)": branches with their text notes' texts.
inline QString outline(IXBranchNode& branch)
{
    // Recurses depth first. A branch A with notes x and y and children B and C, where C has a
    // child D, gives "A{x|y}(B,C(D))". Empty groups are left out, so a plain leaf is just its
    // title. Delimiters inside titles are not escaped, so test titles should avoid them.
    QString text = branch.title();
    QStringList notes;
    for (const auto& note : branch.textnotes()) notes << noteText(note);
    if (!notes.isEmpty()) text += QLatin1Char('{') + notes.join(QLatin1Char('|')) + QLatin1Char('}');
    QStringList children;
    for (const auto& child : branch.branches()) children << outline(*child);
    if (!children.isEmpty()) text += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    return text;
}

inline std::shared_ptr<IXBranchNode> rootOf(const IXDocumentNode& document)
{
    // Looks at the first root only, and gives null both when there is none and when it is not a
    // branch.
    return document.rootBranches().isEmpty() ? nullptr
                                             : std::dynamic_pointer_cast<IXBranchNode>(document.rootBranches().first());
}

inline QString outline(const Imported& imported)
{
    // Failure gives text too, so comparing with an expected outline shows the reason for the error
    // in the test's output.
    if (!imported.document) return QStringLiteral("error: ") + imported.error.failureReason();
    const auto root = rootOf(*imported.document);
    return root ? outline(*root) : QStringLiteral("no root");
}

}  // namespace WordImport

namespace WordImport {

// A paragraph holding one inline picture of the relationship, its first bookmark the tag.
inline QByteArray pictureParagraph(const QByteArray& tag, const QByteArray& relationshipId, const QByteArray& name,
                                   const QByteArray& description = "Described")
{
    // The blip names its picture only by relationship id, so the same id must be among the
    // document relationships given to docx, and the picture itself among the parts.
    const QByteArray pic = "<w:r><w:drawing><wp:inline><a:graphic><a:graphicData "
                           "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
                           "<pic:cNvPr id=\"1\" name=\"" + name + "\" descr=\"" + description
        + "\"/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + relationshipId
        + "\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
    if (tag.isEmpty()) return "<w:p>" + pic + "</w:p>";
    // Start and end of a bookmark are paired by id, so both use this one number. It is the tag's
    // hash cut to its last six decimal digits: 12345678 would give 345678. Different tags could in
    // principle share an id.
    const QByteArray id = QByteArray::number(qHash(tag) % 1'000'000);
    return "<w:p><w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + tag + "\"/>" + pic + "<w:bookmarkEnd w:id=\"" + id
        + "\"/></w:p>";
}

// HOME (and so the documents folder) in a temporary folder while it lives.
class TemporaryHome {
public:
    // The old values are saved in the initialisers, before the body overwrites them. Instances can
    // be nested, as the inner one puts back the values of the outer.
    TemporaryHome()
        : m_home(qgetenv("HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", m_folder.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_folder.path() + QStringLiteral("/.config")).toUtf8());
    }
    // The body runs before the members are destroyed, so the variables point away from the folder
    // by the time it is removed.
    ~TemporaryHome()
    {
        qputenv("HOME", m_home);
        // qgetenv returns an empty array for a variable that was not set, so an empty value here
        // means removing it again.
        if (m_config.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_config);
    }
    QString path() const { return m_folder.path(); }
    // Only forms the path; a test that needs the folder must create it.
    QString documents() const { return m_folder.path() + QStringLiteral("/Documents"); }

private:
    QTemporaryDir m_folder;
    QByteArray m_home;
    QByteArray m_config;
};

}  // namespace WordImport
