/*
 * Turns a Word package into a document tree of branches with their notes, comments, pictures,
 * attachments and connections. The factory opens the package, finds and parses the main part and
 * checks its root; getMacDocumentNode then hands all this to a Build made for that one call. Build
 * goes through the body's blocks in order with m_current as the branch that content belongs to: a
 * heading replaces it, and what follows is attached to it, sorted by style and bookmark name.
 * Connections and note texts are gathered on the way and settled after the last block, because a
 * connection may point to a heading further down.
 */
#include "Office/IXWordDocumentImporter.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentImporters.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXWarning.h"
#include "Office/IXIEOffice.h"
#include "Office/IXWordBodyReader.h"
#include "Office/IXWordBookmarkIndex.h"
#include "Office/IXWordDocument.h"
#include "Office/IXWordNoteReader.h"
#include "Office/IXWordPackageReader.h"
#include "Office/IXWordParagraph.h"
#include "Office/IXWordParagraphText.h"
#include "Office/IXWordRTFConverter.h"
#include "Office/UTOfficeCompoundFile.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/Text/PLTextAttachment.h"
#include "Platform/XML/PLXMLNode.h"
#include "Platform/XML/PLXMLXPath.h"
#include "Utilities/UTEmbeddedFiles.h"
#include "Utilities/UTErrors.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
const QString ReadFailure = QStringLiteral("failed to open Word zip arhcive");
const QByteArray MainNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

PLError failure(const QString& words)
{
    // The general failure reason stays the same for each error; the particular words travel as the
    // underlying error.
    PLError error = UTErrors::errorWithFailureReason(ReadFailure);
    QVariantMap info = error.userInfo();
    info.insert(PLError::UnderlyingErrorKey, words);
    return PLError(error.domain(), error.code(), info);
}

PLXMLElement lastChild(const PLXMLElement& element, QByteArrayView name)
{
    // Looks at direct children only; a later match replaces an earlier one, and a null element
    // comes back when there is none.
    PLXMLElement last;
    for (PLXMLElement child = element.firstChildElement(); child; child = child.nextSiblingElement())
        if (child.hasNamespacedName(name)) last = child;
    return last;
}

PLXMLElement firstChild(const PLXMLElement& element, QByteArrayView name)
{
    for (PLXMLElement child = element.firstChildElement(); child; child = child.nextSiblingElement())
        if (child.hasNamespacedName(name)) return child;
    return PLXMLElement();
}

// The elements of that name below element, in document order, without recursion.
QList<PLXMLElement> descendants(const PLXMLElement& element, QByteArrayView name)
{
    QList<PLXMLElement> found;
    // A stack: siblings go on in reverse, so the first is taken next and its own children come
    // before its neighbour. For a holding b, and c after a, the order is a, b, c.
    std::vector<PLXMLElement> pending;
    // The start element's own children are stacked here, so it is not in the result even when the
    // name fits.
    for (PLXMLElement child = element.lastChildElement(); child;) {
        pending.push_back(child);
        PLXMLNode previous = PLXMLNode(child).previousSibling();
        while (previous && previous.kind() != PLXMLNode::Kind::Element) previous = previous.previousSibling();
        child = previous.toElement();
    }
    while (!pending.empty()) {
        const PLXMLElement at = pending.back();
        pending.pop_back();
        if (at.hasNamespacedName(name)) found.append(at);
        const QList<PLXMLElement> children = at.childElements();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    return found;
}

bool isTitleOrHeading(const QString& style)
{
    // An id such as "HeadingX" counts too, since branchLevelFromHeadingStyle gives 9 for it.
    return style == QLatin1String("Title") || IXWordDocument::branchLevelFromHeadingStyle(style) >= 1;
}

// The outline level "w:outlineLvl" of paragraph properties gives: 1 to 9 for a heading, 0 for
// body text; nothing when they say none.
std::optional<int> outlineLevelOf(const PLXMLElement& properties)
{
    const PLXMLElement level = lastChild(properties, "w:outlineLvl");
    if (!level) return std::nullopt;
    bool read = false;
    const int value = level.namespacedAttribute("w:val").toInt(&read);
    if (!read) return std::nullopt;
    // The file counts from 0, so 0 becomes 1 and 8 becomes 9. Body text stays apart from a missing
    // level: in builtInStyleIds a found 0 ends the search up the chain, a missing one lets it go
    // on.
    return value >= 0 && value <= 8 ? value + 1 : 0;
}

int outlineLevel(const PLXMLElement& properties)
{
    return outlineLevelOf(properties).value_or(0);
}

// Style ids other producers write for titles and headings as the ids we read: Word in other
// languages ("berschrift1") and others ("2") by the built-in names they carry ("heading 1",
// "title"); other styles by their outline level, their own or the nearest of their "w:basedOn"
// chain.
QHash<QString, QString> builtInStyleIds(const PLXMLDocument& styles)
{
    QHash<QString, QString> ids;
    if (!styles) return ids;
    // One digit only and anchored at both ends, so "heading 10" and "heading 1 char" do not match.
    static const QRegularExpression heading(QStringLiteral("^heading ([1-9])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    struct Style {
        QString basedOn;
        std::optional<int> outline;
    };
    QHash<QString, Style> paragraphStyles;
    for (PLXMLElement style = styles.rootElement().firstChildElement(); style; style = style.nextSiblingElement()) {
        if (!style.hasNamespacedName("w:style")) continue;
        const QString type = style.namespacedAttribute("w:type");
        // A style without a type is taken as a paragraph style.
        if (!type.isNull() && type != QLatin1String("paragraph")) continue;
        const QString id = style.namespacedAttribute("w:styleId");
        if (id.isEmpty()) continue;
        // Recorded before the ids we already read are passed over, because another style may be
        // based on "Heading1" and take its level from there.
        paragraphStyles.insert(
            id,
            {lastChild(style, "w:basedOn").namespacedAttribute("w:val"), outlineLevelOf(lastChild(style, "w:pPr"))});
        if (isTitleOrHeading(id)) continue;
        const QString name = lastChild(style, "w:name").namespacedAttribute("w:val").trimmed();
        if (name.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0)
            ids.insert(id, QStringLiteral("Title"));
        else if (const QRegularExpressionMatch match = heading.match(name); match.hasMatch())
            ids.insert(id, QStringLiteral("Heading") + match.captured(1));
    }
    // A second pass, since a style may be based on one that stands later in the part.
    for (auto style = paragraphStyles.constBegin(); style != paragraphStyles.constEnd(); ++style) {
        if (ids.contains(style.key()) || isTitleOrHeading(style.key())) continue;
        // A chain that loops or runs long says nothing.
        std::optional<int> level;
        QString at = style.key();
        for (int step = 0; step < 32 && !level; ++step) {
            const auto found = paragraphStyles.constFind(at);
            if (found == paragraphStyles.constEnd()) break;
            // With "Lead" based on "Base" and "Base" at outline value 1, step 0 finds nothing,
            // step 1 finds level 2, and "Lead" is read as "Heading2". A style without a base ends
            // the search, as no entry has an empty id.
            level = found->outline;
            at = found->basedOn;
        }
        if (level.value_or(0) > 0) ids.insert(style.key(), QStringLiteral("Heading") + QString::number(*level));
    }
    return ids;
}

// The picture's bytes as TIFF (PNG where no TIFF writer is installed) with the name's
// extension to match.
std::pair<QByteArray, QString> noteAttachmentData(const QImage& image, const QString& name)
{
    const bool tiff = QImageWriter::supportedImageFormats().contains("tiff");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, tiff ? "TIFF" : "PNG");
    // Only the last extension goes: "a.b.png" becomes "a.b.tiff". A name with nothing before its
    // dot falls back to "picture".
    const QString base = QFileInfo(name.isEmpty() ? QStringLiteral("picture") : name).completeBaseName();
    return {bytes, (base.isEmpty() ? QStringLiteral("picture") : base) + (tiff ? QStringLiteral(".tiff") : QStringLiteral(".png"))};
}

// The extension of a picture's bytes by their signature; empty for another kind.
QString extensionOfBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG")) return QStringLiteral("png");
    if (bytes.startsWith("\xFF\xD8")) return QStringLiteral("jpg");
    if (bytes.startsWith("GIF8")) return QStringLiteral("gif");
    if (bytes.startsWith("BM")) return QStringLiteral("bmp");
    // The lengths are given because the signatures contain a zero byte, which would otherwise end
    // the text.
    if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4))) return QStringLiteral("tiff");
    return QString();
}

QString withoutFolderAndExtension(const QString& text)
{
    QString name = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in front is part of the name, so ".profile" stays whole, while "docs/plan.v2.pdf"
    // becomes "plan.v2".
    if (dot > 0) name.truncate(dot);
    return name;
}

// The two sides of one bookmark name: the branch that carries it and the connections that point to
// it. Either may turn up first in the text.
struct Link {
    std::shared_ptr<IXBranchNode> branch;
    QList<std::shared_ptr<IXConnectionNode>> connections;
};

// The flag tells whether the node has a title that is not empty; while it is false, notePicture
// tries again.
struct NoteText {
    PLAttributedString text;
    bool titled = false;
};

// Unlike name and description, which the drawing states, the format is read from the bytes.
struct Picture {
    QByteArray data;
    QImage image;
    QString format;
    QString name;
    QString description;
};
}  // namespace

// The working state of one import.
class IXWordDocumentImporter::Build {
public:
    // The bookmark index is built here, before the body is read, for the one prefix that
    // connection() asks for and the prefix of text not to be imported.
    Build(UTOfficePackage& package, IXWordPackageReader& reader, UTOfficePackagePart& documentPart,
          const PLXMLDocument& xml)
        : m_package(package)
        , m_reader(reader)
        , m_documentPart(documentPart)
        , m_root(xml.rootElement())
        , m_bookmarks(m_root, {QStringLiteral("cnt_br")}, QStringLiteral("txt_noimp"))
    {
    }

    std::shared_ptr<IXDocumentNode> run()
    {
        m_document = std::make_shared<IXDocumentNode>();
        // Comes before the first styleOf, which answers from the map filled here.
        readStyles();
        PLXMLElement body;
        for (PLXMLElement child = m_root.firstChildElement(); child; child = child.nextSiblingElement())
            if (child.hasNamespacedName("w:body")) body = child;
        const QList<IXWordBodyReader::Block> blocks = IXWordBodyReader(m_bookmarks).blocks(body);
        PLXMLElement title;
        // The title is sought ahead of the main loop so that the root branch has its link target
        // and picture before other content is attached. Only the first "Title" paragraph is taken;
        // later ones become notes.
        for (const IXWordBodyReader::Block& block : blocks) {
            if (block.element.hasNamespacedName("w:p") && styleOf(block.element) == QLatin1String("Title")) {
                title = block.element;
                break;
            }
        }

        // The root branch.
        auto root = std::make_shared<IXBranchNode>();
        root->setTitle(QStringLiteral("Root"));
        m_document->addRootBranch(root);
        m_current = root;
        if (title) {
            const QString name = m_bookmarks.firstName(title);
            if (name.startsWith(QLatin1String("brt"))) m_links[name].branch = root;
            if (const PLXMLElement imageParagraph = IXWordParagraph::branchImageParagraph(title))
                rootPicture(*root, imageParagraph);
        }

        // Three kinds of block arrive: a bookmark start carrying the blocks of one exported note,
        // a null element carrying a table's text, and a plain element of the body.
        for (const IXWordBodyReader::Block& block : blocks) {
            if (block.element.hasNamespacedName("w:bookmarkStart")) {
                newNote(noteReader().text(block.noteBlocks));
                continue;
            }
            if (!block.element) {
                appendToNote(PLAttributedString(block.tableText));
                continue;
            }
            const PLXMLElement& element = block.element;
            const QString text = element.hasNamespacedName("w:p")
                ? IXWordParagraphText::plainText(element, m_bookmarks)
                : QString();
            // Elements other than paragraphs land here too, as the text stays empty for them.
            if (text.isEmpty()) {
                emptyText(element);
                continue;
            }
            const QString style = styleOf(element);
            const int level = headingLevel(element, style);
            // Tested before the level, so a title paragraph with an outline level does not become
            // a heading.
            if (style == QLatin1String("Title")) {
                if (element == title)
                    m_current->setTitle(text);
                else
                    newNote(styledText(element));
            } else if (level >= 1) {
                heading(element, text, level);
            } else {
                otherParagraph(element, text);
            }
            // Comes after the heading was handled, so pictures in a heading float at its own new
            // branch.
            floatingPictures(element);
        }
        linkConnections();
        for (auto note = m_noteTexts.constBegin(); note != m_noteTexts.constEnd(); ++note)
            note.key()->setText(note->text);
        return m_document;
    }

private:
    void readStyles()
    {
        UTOfficePackagePart* styles = m_reader.relatedPartOfType(m_documentPart, UTOfficeConstants::RelationshipType_Styles);
        // Reached when the document has no relationship to a styles part. Without such a part at
        // the fixed path either, the map stays empty and style ids are taken as written.
        if (!styles) styles = IXWordDocument::wordStylesPart(m_package);
        if (styles) m_styleIds = builtInStyleIds(m_reader.partXML(*styles, nullptr, 1'000'000));
    }

    // A paragraph's own outline level makes it a heading of that level, else its style's.
    static int headingLevel(const PLXMLElement& paragraph, const QString& style)
    {
        const int own = outlineLevel(firstChild(paragraph, "w:pPr"));
        return own > 0 ? own : IXWordDocument::branchLevelFromHeadingStyle(style);
    }

    QString styleOf(const PLXMLElement& paragraph) const
    {
        const QString style = IXWordParagraph::styleName(paragraph).value_or(QString());
        // An id that is not in the map is its own answer.
        return m_styleIds.value(style, style);
    }

    PLAttributedString styledText(const PLXMLElement& paragraph)
    {
        return IXWordParagraphText::styledText(paragraph, m_bookmarks, [this](const QString& id) {
            return m_reader.relationshipTarget(m_documentPart, id);
        });
    }

    // The reader of the notes our export writes as paragraphs, made for the first of them.
    IXWordNoteReader& noteReader()
    {
        if (m_noteReader) return *m_noteReader;
        UTOfficePackagePart* numbering
            = m_reader.relatedPartOfType(m_documentPart, UTOfficeConstants::RelationshipType_Numbering);
        // Without a numbering part the reader is given an empty document.
        if (numbering) m_numberingXML = m_reader.partXML(*numbering);
        m_noteReader = std::make_unique<IXWordNoteReader>(
            m_numberingXML, [this](const QString& id) { return m_reader.relationshipTarget(m_documentPart, id); },
            [this](const PLXMLElement& pic) -> PLTextAttachmentPtr {
                const std::optional<Picture> found = picture(pic);
                // The export names a note's picture by its file in the description.
                return found ? PLTextAttachment::make(found->description.isEmpty() ? found->name : found->description,
                                                      found->data)
                             : nullptr;
            });
        return *m_noteReader;
    }

    // A picture whose bytes come from the part and decode; nothing otherwise.
    std::optional<Picture> pictureFromRelationship(const QString& relationshipId)
    {
        UTOfficePackagePart* part = m_reader.relatedPart(m_documentPart, relationshipId);
        const std::optional<QByteArray> data = part ? m_reader.partData(*part) : std::nullopt;
        if (!data) return std::nullopt;
        Picture picture;
        picture.image = PLImage::decodedImage(*data);
        if (picture.image.isNull()) return std::nullopt;
        picture.data = *data;
        picture.format = extensionOfBytes(picture.data);
        return picture;
    }

    std::optional<Picture> picture(const PLXMLElement& pic)
    {
        const PLXMLElement blip = firstChild(firstChild(pic, "pic:blipFill"), "a:blip");
        std::optional<Picture> picture = pictureFromRelationship(blip.namespacedAttribute("r:embed"));
        const PLXMLElement properties = firstChild(firstChild(pic, "pic:nvPicPr"), "pic:cNvPr");
        const QString name = properties.namespacedAttribute("name");
        const QString description = properties.namespacedAttribute("descr");
        if (picture) {
            picture->name = name.isNull() ? QString() : name;
            // A missing description falls back to the name, but one that is present and empty
            // stays empty; the note reader's callback tests for that itself.
            picture->description = description.isNull() ? picture->name : description;
        }
        return picture;
    }

    // The bytes go under the node's id and the picture's extension: names in files repeat.
    static void setPictureData(IXPictureNode& node, const Picture& picture)
    {
        // The name's extension wins over the one read from the bytes: "Photo.JPG" gives ".jpg",
        // while "Picture 1" with PNG bytes gives ".png". With neither, the bare id is the name.
        QString suffix = QFileInfo(picture.name).suffix().toLower();
        if (suffix.isEmpty()) suffix = picture.format;
        node.addPictureData(picture.data, suffix.isEmpty() ? node.uniqueId() : node.uniqueId() + QLatin1Char('.') + suffix);
    }

    void rootPicture(IXBranchNode& root, const PLXMLElement& imageParagraph)
    {
        const QList<PLXMLElement> pics = descendants(imageParagraph, "pic:pic");
        std::optional<Picture> found;
        if (!pics.isEmpty()) {
            found = picture(pics.first());
        } else {
            // Pictures in the older VML markup have no "pic:pic"; their relationship id stands on
            // the image data. Such a picture brings no name, so the title set below is empty.
            const PLXMLNode id = PLXMLXPath::lastNode(imageParagraph, "(w:r/w:pict/v:shape/v:imagedata/@r:id)[1]");
            if (id) found = pictureFromRelationship(id.text());
        }
        if (!found) return;
        const std::shared_ptr<IXPictureNode> node = root.addPicture();
        setPictureData(*node, *found);
        node->setTitle(found->name);
    }

    std::shared_ptr<IXCommentNode> newNote(const PLAttributedString& text)
    {
        const std::shared_ptr<IXCommentNode> note = m_current->addTextnote();
        const QString title = startOfText(text.string());
        note->setTitle(title);
        // The node gets only its title here; the text waits in the map so that later paragraphs
        // can be added to it, and run() sets it at the end.
        m_noteTexts.insert(note.get(), {text, !title.isEmpty()});
        return note;
    }

    // The text of the current branch's last text note, or null.
    NoteText* lastNote()
    {
        if (m_current->textnotes().isEmpty()) return nullptr;
        // The pointer leads into the hash, so it must not be used after newNote, which inserts and
        // may move the entries.
        const auto found = m_noteTexts.find(m_current->textnotes().last().get());
        return found == m_noteTexts.end() ? nullptr : &found.value();
    }

    void heading(const PLXMLElement& element, const QString& text, int level)
    {
        auto branch = std::make_shared<IXBranchNode>();
        branch->setTitle(text);
        // Nested by the headings' levels, not the branches' depths: a heading that skips levels
        // sits one branch deeper, and the next heading of its level is its sibling.
        IXBranchNode* parent = m_current.get();
        while (parent->parentBranch() && level <= m_headingLevels.value(parent, 0)) parent = parent->parentBranch();
        parent->insertBranch(branch, -1);
        m_headingLevels.insert(branch.get(), level);
        const QString name = m_bookmarks.firstName(element);
        // Creates the entry if no connection has named this bookmark yet, else completes it.
        if (name.startsWith(QLatin1String("brt"))) m_links[name].branch = branch;
        // The last run style and comment reference of the runs (one walk, no query per heading).
        QString runStyle, commentId;
        for (PLXMLElement run = element.firstChildElement(); run; run = run.nextSiblingElement()) {
            if (!run.hasNamespacedName("w:r")) continue;
            for (PLXMLElement child = run.firstChildElement(); child; child = child.nextSiblingElement()) {
                if (child.hasNamespacedName("w:commentReference")) {
                    const QString id = child.namespacedAttribute("w:id");
                    if (!id.isNull()) commentId = id;
                } else if (child.hasNamespacedName("w:rPr")) {
                    const QString style = lastChild(child, "w:rStyle").namespacedAttribute("w:val");
                    if (!style.isNull()) runStyle = style;
                }
            }
        }
        // The style alone is enough to call, but without an id comment() returns at once.
        if (runStyle == QLatin1String("CommentReference") || !commentId.isNull()) comment(*branch, commentId);
        m_current = branch;
    }

    void comment(IXBranchNode& branch, const QString& id)
    {
        if (id.isNull()) return;
        // Read for the first heading with a comment id, so other documents never open the part.
        if (!m_commentsRead) readComments();
        const auto found = m_comments.constFind(id);
        if (found == m_comments.constEnd()) return;
        const PLXMLElement last = lastChild(*found, "w:p");
        // An index of its own, because m_bookmarks knows only nodes of the main document. The
        // paragraph itself is the root, which is enough to judge the runs inside it.
        const IXWordBookmarkIndex none(last, {}, QStringLiteral("txt_noimp"));
        const QString text = IXWordParagraphText::styledText(last, none, {}).string();
        (branch.comment() ? branch.comment() : branch.addComment())->setTitle(text);
    }

    void readComments()
    {
        // Set before the look-up, so a missing or unreadable part is not tried again for each
        // heading.
        m_commentsRead = true;
        UTOfficePackagePart* part
            = m_reader.relatedPartOfType(m_documentPart, UTOfficeConstants::RelationshipType_Comments);
        if (!part) part = m_package.partForPath(QStringLiteral("/word/comments.xml"));
        if (!part) return;
        m_commentsXML = m_reader.partXML(*part);
        if (!m_commentsXML) return;
        for (PLXMLElement comment = m_commentsXML.rootElement().firstChildElement(); comment;
             comment = comment.nextSiblingElement()) {
            if (comment.hasNamespacedName("w:comment"))
                m_comments.insert(comment.namespacedAttribute("w:id"), comment);
        }
    }

    // The name of the first bookmark around the paragraph decides what it becomes. A name with
    // none of the prefixes tested here still goes to connection(), since a "cnt_br" bookmark may
    // be around the paragraph without being the first.
    void otherParagraph(const PLXMLElement& element, const QString& text)
    {
        const QString name = m_bookmarks.firstName(element);
        if (name.isEmpty()) {
            plainParagraph(element);
        } else if (name.startsWith(QLatin1String("cmt_fl"))) {
            auto comment = std::make_shared<IXCommentNode>();
            comment->setPlainText(true);
            comment->setTitle(text);
            m_document->addComment(comment);
            comment->setFloatingTargetNode(m_current);
            comment->style()->setValue(IXStyle::FloatingTargetOffset, point(IXWordDocument::offsetFromBookmark(name)));
        } else if (name.startsWith(QLatin1String("hlnk_at"))) {
            // The visible text gives only the title; where the link leads is read from its tip.
            attachment(withoutFolderAndExtension(text), IXWordParagraph::hyperlinkTip(element).value_or(QString()),
                       false);
        } else if (name.startsWith(QLatin1String("btn_at"))) {
            attachment(withoutFolderAndExtension(text), IXWordParagraph::hyperlinkTip(element).value_or(QString()),
                       true);
        } else if (!connection(element, text)) {
            plainParagraph(element);
        }
    }

    static PLPoint point(QPointF p) { return PLPoint(float(p.x()), float(p.y())); }

    // A paragraph tagged "cnt_br" is a connection when its field names a target, else
    // dropped; false without the tag.
    bool connection(const PLXMLElement& element, const QString& title)
    {
        const QString tag = m_bookmarks.firstNameWithPrefix(element, QStringLiteral("cnt_br"));
        if (tag.isEmpty()) return false;
        const QString target = IXWordParagraph::connectionTargetUid(element).value_or(QString());
        if (target.startsWith(QLatin1String("brt")))
            addConnection(target, title, IXWordDocument::offsetFromBookmark(tag),
                          IXWordDocument::offset2FromBookmark(tag));
        // True even when no target was found, so the caller does not import the text as a note.
        return true;
    }

    void addConnection(const QString& target, const QString& title, QPointF offset1, QPointF offset2)
    {
        // The connection has no target node yet; it waits under the bookmark name for
        // linkConnections.
        const std::shared_ptr<IXConnectionNode> connection = m_current->addConnection();
        connection->setTitle(title);
        if (const std::shared_ptr<IXStyleNode> style = connection->style()) {
            style->setValue(IXStyle::ConnectionOffset1, point(offset1));
            style->setValue(IXStyle::ConnectionOffset2, point(offset2));
        }
        m_links[target].connections.append(connection);
    }

    // The attachment of a link or button: the target as the tip gives it.
    std::shared_ptr<IXReferenceNode> attachment(const QString& title, const QString& target, bool button)
    {
        const int subtype = IXIEOffice::hyperlinkType(target);
        const int location = subtype == 4 ? IXReferenceNode::LocationMail
            : subtype == 3                ? IXReferenceNode::LocationWeb
                                          : IXReferenceNode::LocationFile;
        QString reference = target;
        const qsizetype scheme = reference.indexOf(QLatin1String("://"));
        // A web target is a whole URL here; other targets keep what follows "://".
        if (!button && location != IXReferenceNode::LocationWeb && scheme >= 0 && scheme + 3 < reference.size())
            reference = reference.mid(scheme + 3);
        const std::shared_ptr<IXReferenceNode> link = m_current->addAttachment();
        link->setType(IXReferenceNode::TypeLink);
        link->setSubtype(subtype);
        link->setTitle(title);
        // Web targets go in as they are, the others are combined with their location.
        link->setTargetRef(location == IXReferenceNode::LocationWeb ? reference
                                                                    : IXReferenceNode::targetRefWithLocation(location, reference));
        if (button) link->setHtmlShowAsButton(true);
        return link;
    }

    QList<PLAttributedString> chunks(const PLXMLElement& element)
    {
        // The element may be a "w:altChunk" itself or hold some as children; deeper ones are not
        // looked for. A chunk that cannot be read or converted is passed over without a warning.
        QList<PLXMLElement> altChunks;
        if (element.hasNamespacedName("w:altChunk")) {
            altChunks.append(element);
        } else {
            for (PLXMLElement child = element.firstChildElement(); child; child = child.nextSiblingElement())
                if (child.hasNamespacedName("w:altChunk")) altChunks.append(child);
        }
        QList<PLAttributedString> texts;
        for (const PLXMLElement& chunk : std::as_const(altChunks)) {
            UTOfficePackagePart* part = m_reader.relatedPart(m_documentPart, chunk.namespacedAttribute("r:id"));
            const std::optional<QByteArray> data = part ? m_reader.partData(*part) : std::nullopt;
            if (!data) continue;
            if (std::optional<PLAttributedString> text = IXWordRTFConverter::attributedStringFromWordRTFData(*data))
                texts.append(*text);
        }
        return texts;
    }

    void chunkNotes(const PLXMLElement& element)
    {
        for (const PLAttributedString& text : chunks(element)) newNote(text);
    }

    void plainParagraph(const PLXMLElement& element)
    {
        const QString target = IXWordParagraph::connectionTargetUid(element).value_or(QString());
        // A link to a heading counts as a connection even without a "cnt_br" tag, then with both
        // offsets zero.
        if (target.startsWith(QLatin1String("brt"))) {
            addConnection(target, IXWordParagraphText::plainText(element, m_bookmarks), {}, {});
            return;
        }
        const QList<PLAttributedString> texts = chunks(element);
        for (const PLAttributedString& text : texts) newNote(text);
        // Each chunk makes a note of its own, and the paragraph's styled text is added only when
        // there was none.
        if (texts.isEmpty()) appendToNote(styledText(element));
    }

    // Text of a plain paragraph: a line more of the current branch's last note, or its first.
    void appendToNote(const PLAttributedString& text)
    {
        // After a heading the new branch has no note, so its first text starts one instead of
        // continuing that of the branch before.
        if (NoteText* last = lastNote()) {
            last->text.append(QStringLiteral("\n"), {});
            last->text.append(text);
        } else {
            newNote(text);
        }
    }

    void floatingPictures(const PLXMLElement& element)
    {
        // Pictures in a paragraph with text get no offset, unlike the "img_fl" ones in emptyText.
        for (const PLXMLElement& pic : descendants(element, "pic:pic")) {
            const std::optional<Picture> found = picture(pic);
            if (!found) {
                skipped();
                continue;
            }
            auto node = std::make_shared<IXPictureNode>();
            m_document->addPicture(node);
            setPictureData(*node, *found);
            node->setFloatingTargetNode(m_current);
        }
    }

    void skipped() { m_current->warning(IXWarningMessage(QStringLiteral("ImportEmbeddedObjectSkipped"))); }

    void emptyText(const PLXMLElement& element)
    {
        const QString name = m_bookmarks.firstName(element);
        // An untitled connection: nothing to read but its tag and field.
        if (element.hasNamespacedName("w:p") && connection(element, QString())) return;
        // Reached only without a connection tag: a tagged paragraph was done with above, whether
        // it holds pictures or not.
        const QList<PLXMLElement> pics = descendants(element, "pic:pic");
        // Chunks are still read here; with "img_noimp" only the pictures are left out.
        if (pics.isEmpty() || name.contains(QLatin1String("img_noimp"))) {
            chunkNotes(element);
            return;
        }
        for (const PLXMLElement& pic : pics) {
            const std::optional<Picture> found = picture(pic);
            // Handled before the test for a missing picture, because an attachment is made even
            // then, from the name alone.
            if (name.contains(QLatin1String("img_at"))) {
                attachedPicture(found, pic);
                continue;
            }
            if (!found) {
                skipped();
                continue;
            }
            // One bookmark name covers all pictures of the paragraph: with "img_br" they belong to
            // the branch, with "img_fl" they float at the offset in the name, and otherwise they
            // go into the note text.
            if (name.contains(QLatin1String("img_br"))) {
                const std::shared_ptr<IXPictureNode> node = m_current->addPicture();
                setPictureData(*node, *found);
                node->setTitle(found->description);
            } else if (name.contains(QLatin1String("img_fl"))) {
                auto node = std::make_shared<IXPictureNode>();
                m_document->addPicture(node);
                setPictureData(*node, *found);
                node->setFloatingTargetNode(m_current);
                node->setTitle(found->description);
                node->style()->setValue(IXStyle::FloatingTargetOffset, point(IXWordDocument::offsetFromBookmark(name)));
            } else {
                notePicture(*found);
            }
        }
    }

    void notePicture(const Picture& picture)
    {
        // The picture is encoded anew, so that name and bytes match whatever format the document
        // held.
        const auto [bytes, fileName] = noteAttachmentData(picture.image, picture.name);
        const PLAttributedString attachment
            = PLAttributedString::fromAttachment(PLTextAttachment::make(fileName, bytes));
        NoteText* note = lastNote();
        if (!note) {
            newNote(attachment);
            return;
        }
        note->text.append(attachment);
        // A note that began with a picture may have no title, as startOfText drops the picture's
        // placeholder character; it is tried again with the grown text.
        if (!note->titled) {
            const QString title = startOfText(note->text.string());
            m_current->textnotes().last()->setTitle(title);
            note->titled = !title.isEmpty();
        }
    }

    // An attachment is made in each case. A picture that does not decode leaves its name as the
    // target and a warning that it was skipped; a written one leaves the file's path and a message
    // that it was saved; a failed write leaves the skip warning and whatever path came back.
    void attachedPicture(const std::optional<Picture>& found, const PLXMLElement& pic)
    {
        const PLXMLElement properties = firstChild(firstChild(pic, "pic:nvPicPr"), "pic:cNvPr");
        QString name = properties.namespacedAttribute("name");
        QString description = properties.namespacedAttribute("descr");
        if (description.isNull()) description = name;
        QString target;
        if (!found) {
            skipped();
            target = name;
        } else {
            // An empty folder means that it could not be made or leads through a link; nothing is
            // written then.
            const QString folder = attachedFilesFolder();
            bool written = false;
            QString path;
            if (!folder.isEmpty())
                path = UTEmbeddedFiles(folder, QStringLiteral("picture"))
                           .write(found->data, name.mid(name.lastIndexOf(QLatin1Char('/')) + 1), &written);
            if (written)
                m_current->warning(IXWarningMessage(QStringLiteral("ImportEmbeddedObjectSaved")).arg(path));
            else
                skipped();
            target = QStringLiteral("file://") + path;
        }
        attachment(description, target, false);
    }

    void linkConnections()
    {
        for (auto link = m_links.constBegin(); link != m_links.constEnd(); ++link) {
            // The list walked is the one in m_links, so removing a connection from its owner does
            // not disturb the loop.
            for (const std::shared_ptr<IXConnectionNode>& connection : link->connections) {
                if (link->branch) {
                    connection->setTargetNode(link->branch);
                } else if (auto* owner = dynamic_cast<IXBranchNode*>(connection->parentNode())) {
                    // No heading carried the bookmark, so the connection is taken out of its
                    // branch again.
                    owner->removeReference(connection);
                }
            }
        }
    }

    UTOfficePackage& m_package;
    IXWordPackageReader& m_reader;
    UTOfficePackagePart& m_documentPart;
    PLXMLElement m_root;
    // Must stay declared after m_root, because members are initialised in the order of declaration
    // and this one reads m_root.
    IXWordBookmarkIndex m_bookmarks;
    std::shared_ptr<IXDocumentNode> m_document;
    std::shared_ptr<IXBranchNode> m_current;
    QHash<QString, QString> m_styleIds;
    // The heading level each heading's branch was made for (the root: 0).
    QHash<const IXBranchNode*, int> m_headingLevels;
    QHash<QString, Link> m_links;
    // The texts of the notes made, set once at the end (appending stays linear).
    QHash<IXCommentNode*, NoteText> m_noteTexts;
    PLXMLDocument m_numberingXML;
    std::unique_ptr<IXWordNoteReader> m_noteReader;
    bool m_commentsRead = false;
    // Kept beside m_comments, which holds elements of its tree.
    PLXMLDocument m_commentsXML;
    QHash<QString, PLXMLElement> m_comments;
};

IXWordDocumentImporter::IXWordDocumentImporter() = default;
IXWordDocumentImporter::~IXWordDocumentImporter() = default;

std::unique_ptr<IXWordDocumentImporter> IXWordDocumentImporter::importerWithWordXMLDocumentData(const QByteArray& data,
                                                                                              PLError* error)
{
    // The steps build on each other, from the package to its reader, its main part and the parsed
    // XML. Each failure sets the error and returns null, so an importer that is returned has all
    // four.
    std::unique_ptr<IXWordDocumentImporter> importer(new IXWordDocumentImporter);
    PLError zipError;
    importer->m_package = UTOfficePackage::fromData(data, &zipError);
    if (!importer->m_package) {
        // A Word document of the older binary format under this name is told as what it is: it
        // opens under its own extension.
        if (UTOfficeCompoundFile::stream(data, u"WordDocument"))
            zipError = UTErrors::errorWithFailureReason(PLLocalizedStrings::string(QStringLiteral(
                "The file is a Word document of the older format (\u201c.doc\u201d), not of the one its name says. "
                "Give it the extension \u201c.doc\u201d and open it again.")));
        PLSetError(error, failure(zipError.failureReason().isEmpty() ? QStringLiteral("the file is no zip archive")
                                                                     : zipError.failureReason()));
        return nullptr;
    }
    importer->m_reader = std::make_unique<IXWordPackageReader>(*importer->m_package, InflateBudget);
    // Found by content type, not by path, so a main part stored elsewhere than
    // "/word/document.xml" is read too.
    importer->m_documentPart = importer->m_package->mainPart(UTOfficeConstants::WordprocessingMainContentTypes);
    if (!importer->m_documentPart) {
        PLSetError(error, failure(QStringLiteral("the package holds no WordprocessingML main document")));
        return nullptr;
    }
    QString words;
    importer->m_document = importer->m_reader->partXML(*importer->m_documentPart, &words);
    if (!importer->m_document) {
        PLSetError(error, failure(words));
        return nullptr;
    }
    const PLXMLNode root(importer->m_document.rootElement());
    // Compared by namespace and local name, so the prefix the file uses for the namespace plays no
    // part.
    if (root.localName() != QLatin1String("document") || root.namespaceURI().toUtf8() != MainNamespace) {
        PLSetError(error, failure(QStringLiteral("the main part is no WordprocessingML document: its root is {%1}%2")
                                      .arg(root.namespaceURI(), root.localName())));
        return nullptr;
    }
    return importer;
}

void IXWordDocumentImporter::install()
{
    IXDocumentImporters::install(IXDocumentTypes::Word2007, [](const QByteArray& data, PLError* error) {
        return std::unique_ptr<IXDocumentImporter>(importerWithWordXMLDocumentData(data, error));
    });
}

QString IXWordDocumentImporter::attachedFilesFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) return QString();
    const QString relative = QStringLiteral("Ideaflux/WordImport/Root");
    const QString folder = QDir(documents).filePath(relative);
    // The folder must exist before the check below, as canonicalFilePath gives an empty text for a
    // path that does not.
    if (!QDir().mkpath(folder)) return QString();
    // Nothing on the way may be a link that leads elsewhere.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The documents folder itself may be reached through a link, since its resolved path is the
    // base here; a link in one of the folders below it makes the two paths differ.
    const QString expected = QDir(QFileInfo(documents).canonicalFilePath()).filePath(relative);
    return canonical == expected ? canonical : QString();
}

QString IXWordDocumentImporter::startOfText(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size()) {
        const QChar c = text[end];
        if (c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029)) {
            ++end;
            break;
        }
        if (c == QLatin1Char('\r')) {
            // "\r\n" is one break of two characters; a lone "\r", also at the very end, is one of
            // a single character.
            end += end + 1 < text.size() && text[end + 1] == QLatin1Char('\n') ? 2 : 1;
            break;
        }
        ++end;
    }
    // Attached files have no text to show.
    QString line = text.left(end);
    line.remove(QChar::ObjectReplacementCharacter);
    // Cut after the placeholders are gone, so they do not count towards the 50.
    line.truncate(50);
    // The break is still part of the line and becomes a blank: "Plan\nDetails" gives "Plan ".
    for (QChar& c : line)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    return line;
}

std::shared_ptr<IXDocumentNode> IXWordDocumentImporter::getMacDocumentNode(PLError*)
{
    // The flag guards against a second call while one is running.
    PL_ASSERT(!m_building);
    m_building = true;
    // Clears the flag however the function is left, also by an exception.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done {m_building};
    // Made anew for each call, so no branch, link or note text carries over; the package, the
    // reader and the parsed XML are shared.
    Build build(*m_package, *m_reader, *m_documentPart, m_document);
    return build.run();
}
