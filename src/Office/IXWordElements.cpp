/*
 * Builds the WordprocessingML elements of a Word document, the small ones node by node and the
 * larger ones from XML templates. Template-based methods fill placeholders through filledTemplate,
 * and elementFromTemplate parses the result, picks one element and adopts it into the caller's
 * node factory. Each method returns its element for the caller to place in the document. Picture
 * and drawing ids come from process-wide counters here, bookmark ids from IXIEOffice.
 */
#include "Office/IXWordElements.h"

#include "Office/IXExportXMLTemplateManager.h"
#include "Office/IXIEOffice.h"
#include "Platform/XML/PLXMLXPath.h"

#include <atomic>
#include <cmath>

namespace {
// Incremented before use, so the first picture gets 1001. The counters are not reset between
// documents, and being atomic they give concurrent exports different ids.
std::atomic<int> g_lastPictureId {1000};
std::atomic<int> g_lastDrawingId {1000};

// Character data for a placeholder: escaped, without the characters XML forbids.
QString escaped(const QString& text)
{
    // Cleaning comes before escaping so that only legal characters reach the markup. toHtmlEscaped
    // also turns double quotes into entities but leaves apostrophes, so a placeholder inside an
    // attribute needs double quotes around the value.
    QString clean = QString::fromUtf8(PLXMLElement::xmlSafeUtf8(text));
    return clean.toHtmlEscaped();
}
}  // namespace

// The instruction is stored as given; text put inside its quoted arguments has to go through
// fieldArgument first. A dirty field tells Word that its stored result is out of date.
PLXMLElement IXWordElements::fldSimple(PLXMLNodeFactory& nodes, const QString& instruction, bool dirty)
{
    PLXMLElement field = nodes.createElement("w:fldSimple");
    field.setAttribute("w:instr", instruction);
    field.setAttribute("w:dirty", dirty ? u"true" : u"false");
    return field;
}

PLXMLElement IXWordElements::paragraph(PLXMLNodeFactory& nodes, const QString& style, const QList<PLXMLNode>& contents)
{
    PLXMLElement paragraph = nodes.createElement("w:p");
    // The schema wants w:pPr as the first child of w:p, so the style is added before the contents.
    // With an empty style there is no w:pPr and the document's default paragraph style applies.
    if (!style.isEmpty()) paragraph.addChildElement("w:pPr").addChildElement("w:pStyle").setAttribute("w:val", style);
    for (const PLXMLNode& node : contents) PLXMLNode(paragraph).appendChild(node);
    return paragraph;
}

PLXMLElement IXWordElements::run(PLXMLNodeFactory& nodes, PLXMLNode content)
{
    PLXMLElement run = nodes.createElement("w:r");
    PLXMLNode(run).appendChild(content);
    return run;
}

PLXMLElement IXWordElements::text(PLXMLNodeFactory& nodes, const QString& string)
{
    PLXMLElement text = nodes.createElement("w:t");
    // Without this, spaces at the start and end of the string would be lost when Word reads the
    // run.
    text.setAttribute("xml:space", u"preserve");
    text.setText(string);
    return text;
}

PLXMLElement IXWordElements::pageBreakParagraph(PLXMLNodeFactory& nodes)
{
    PLXMLElement page = nodes.createElement("w:br");
    page.setAttribute("w:type", u"page");
    return paragraph(nodes, QString(), {run(nodes, page)});
}

// Holds only a reference: the content to embed lives in another part, which relationshipId must
// name among the relationships of the part that receives this element.
PLXMLElement IXWordElements::altChunk(PLXMLNodeFactory& nodes, const QString& relationshipId)
{
    PLXMLElement chunk = nodes.createElement("w:altChunk");
    chunk.setAttribute("r:id", relationshipId);
    return chunk;
}

namespace {
PLXMLElement withId(PLXMLNodeFactory& nodes, QByteArrayView name, int id)
{
    PLXMLElement element = nodes.createElement(name);
    element.setAttribute("w:id", QString::number(id));
    return element;
}
}  // namespace

// The range start, the range end and the reference run belong to one comment only when all three
// carry the same id.
PLXMLElement IXWordElements::commentRangeStart(PLXMLNodeFactory& nodes, int id)
{
    return withId(nodes, "w:commentRangeStart", id);
}

PLXMLElement IXWordElements::commentRangeEnd(PLXMLNodeFactory& nodes, int id)
{
    return withId(nodes, "w:commentRangeEnd", id);
}

PLXMLElement IXWordElements::commentReferenceRun(PLXMLNodeFactory& nodes, int id)
{
    PLXMLElement reference = withId(nodes, "w:commentReference", id);
    PLXMLElement run = nodes.createElement("w:r");
    // Run properties must precede the run's content, so the style goes in before the reference is
    // appended.
    run.addChildElement("w:rPr").addChildElement("w:rStyle").setAttribute("w:val", u"CommentReference");
    PLXMLNode(run).appendChild(reference);
    return run;
}

// Only the start carries the name; bookmarkEnd is matched to it by id.
PLXMLElement IXWordElements::bookmarkStart(PLXMLNodeFactory& nodes, int id, const QString& name)
{
    PLXMLElement start = withId(nodes, "w:bookmarkStart", id);
    start.setAttribute("w:name", name);
    return start;
}

PLXMLElement IXWordElements::bookmarkEnd(PLXMLNodeFactory& nodes, int id)
{
    return withId(nodes, "w:bookmarkEnd", id);
}

QString IXWordElements::fieldArgument(const QString& text)
{
    QString argument = text;
    // Backslashes are doubled first; in the other order the backslashes added before quotes would
    // be doubled too. For example, a\b "c" becomes a\\b \"c\". The surrounding quotes are not
    // added here.
    argument.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    argument.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return argument;
}

// Path and tip are escaped twice, here for the field instruction and in filledTemplate for XML.
// The visible text needs only the XML step, so callers pass all of them unescaped.
PLXMLElement IXWordElements::hyperlinkParagraph(PLXMLNodeFactory& nodes, const QString& bookmarkName,
                                                const QString& path, const QString& tip, const QString& text)
{
    return elementFromTemplate(
        nodes, QStringLiteral("WordHyperlinkTemplate.xml"),
        {{QStringLiteral("__HYPERLINK_BOOKMARK_ID__"), QString::number(IXIEOffice::generateBookmarkId())},
         {QStringLiteral("__HYPERLINK_BOOKMARK_NAME__"), bookmarkName},
         {QStringLiteral("__HYPERLINK_PATH__"), fieldArgument(path)},
         {QStringLiteral("__HYPERLINK_TIP__"), fieldArgument(tip)},
         {QStringLiteral("__HYPERLINK_TEXT__"), text}},
        Root::Element);
}

PLXMLElement IXWordElements::branchConnection(PLXMLNodeFactory& nodes, const QString& targetUid, const QString& title,
                                              const QString& targetTitle, const QString& offset)
{
    // The first id fills two placeholders that have to agree, while the second marks the separate
    // connection bookmark. Note that title goes to the target title placeholder and targetTitle to
    // the field result.
    const QString first = QString::number(IXIEOffice::generateBookmarkId());
    const QString second = QString::number(IXIEOffice::generateBookmarkId());
    return elementFromTemplate(nodes, QStringLiteral("WordBranchConnection.xml"),
                               {{QStringLiteral("__BOOKMARK_ID__"), first},
                                {QStringLiteral("__BOOKMARK_NUMBER__"), first},
                                {QStringLiteral("__TARGET_BRANCH_UID__"), targetUid},
                                {QStringLiteral("__TARGET_BRANCH_TITLE__"), title},
                                {QStringLiteral("__REF_RESULT__"), targetTitle},
                                {QStringLiteral("__CONNECTION_BOOKMARK_ID__"), second},
                                {QStringLiteral("__CONNECTION_OFFSET__"), offset}},
                               Root::Element);
}

QSizeF IXWordElements::imageSize(QSize pixelSize, double maxImageArea, PLSize maxImageSize)
{
    double width = pixelSize.width();
    double height = pixelSize.height();
    // Also catches a default QSize, whose sides are -1, before any ratio is taken.
    if (width <= 0 || height <= 0) return QSizeF(0, 0);
    // The area limit applies only to pictures taller than wide, and zero or less turns it off.
    // With 400 x 800 and a limit of 80000, the aspect is 0.5, the width sqrt(40000) = 200 and the
    // height 400.
    if (maxImageArea > 0 && height > width && width * height > maxImageArea) {
        const double aspect = width / height;
        width = std::sqrt(maxImageArea * aspect);
        height = width / aspect;
    }
    // The larger ratio decides, so both sides fit and the proportions stay. 200 x 400 in a 100 x
    // 100 box gives max(2, 4) = 4, hence 50 x 100. Smaller pictures are never enlarged.
    const double scale = std::max(width / maxImageSize.width, height / maxImageSize.height);
    if (scale > 1) {
        width /= scale;
        height /= scale;
    }
    return QSizeF(width, height);
}

PLXMLElement IXWordElements::imageParagraph(PLXMLNodeFactory& nodes, const QString& relationshipId,
                                            const QString& description, const QString& name, QSize pixelSize,
                                            double maxImageArea, PLSize maxImageSize, const QString& bookmarkName,
                                            float dpi)
{
    const QSizeF size = imageSize(pixelSize, maxImageArea, maxImageSize);
    // Sizes may be fractional after scaling, but drawing extents are whole numbers, hence the
    // rounding.
    const auto emu
        = [dpi](double pixels) { return QString::number(std::llround(IXIEOffice::emuFromPixel(float(pixels), dpi))); };
    return elementFromTemplate(
        nodes, QStringLiteral("ImageTemplate.xml"),
        {{QStringLiteral("__IMAGE_BOOKMARK_NAME__"), bookmarkName},
         {QStringLiteral("__IMAGE_NAME__"), name},
         {QStringLiteral("__IMAGE_DESCRIPTION__"), description},
         {QStringLiteral("__IMAGE_WIDTH__"), emu(size.width())},
         {QStringLiteral("__IMAGE_HEIGHT__"), emu(size.height())},
         {QStringLiteral("__IMAGE_RELATIONSHIP_ID__"), relationshipId},
         {QStringLiteral("__PICTURE_OBJECT_ID__"), QString::number(++g_lastPictureId)},
         {QStringLiteral("__DRAWING_OBJECT_ID__"), QString::number(++g_lastDrawingId)},
         {QStringLiteral("__IMAGE_BOOKMARK_ID__"), QString::number(IXIEOffice::generateBookmarkId())}},
        Root::LastBodyParagraph);
}

std::optional<QString> IXWordElements::filledTemplate(const QString& templateName,
                                                      const QHash<QString, QString>& values)
{
    std::optional<QString> text = IXExportXMLTemplateManager::sharedManager().templateNamed(templateName);
    if (!text) return std::nullopt;
    // One pass over the text: a value that holds a placeholder's name stays as it is.
    QString result;
    result.reserve(text->size() + 256);
    qsizetype at = 0;
    for (;;) {
        const qsizetype start = text->indexOf(QLatin1String("__"), at);
        if (start < 0) break;
        bool replaced = false;
        // QHash has no fixed order, so no key may be the beginning of another. Keys must also
        // start with two underscores, or the search never reaches them.
        for (auto value = values.constBegin(); value != values.constEnd(); ++value) {
            if (QStringView(*text).sliced(start).startsWith(value.key())) {
                result += QStringView(*text).sliced(at, start - at);
                result += escaped(value.value());
                at = start + value.key().size();
                replaced = true;
                break;
            }
        }
        // Moves on by a single underscore, so in "___IMAGE_NAME__" the placeholder is still found
        // at the second one. Placeholders without a value stay in the text.
        if (!replaced) {
            result += QStringView(*text).sliced(at, start + 1 - at);
            at = start + 1;
        }
    }
    result += QStringView(*text).sliced(at);
    return result;
}

// Returns a null element when the template is missing or the wanted element is not found, so
// callers must check before using it.
PLXMLElement IXWordElements::elementFromTemplate(PLXMLNodeFactory& nodes, const QString& templateName,
                                                 const QHash<QString, QString>& values, Root root)
{
    const std::optional<QString> text = filledTemplate(templateName, values);
    if (!text) return PLXMLElement();
    PLXMLDocument parsed = PLXMLDocument::fromData(text->toUtf8());
    PLXMLElement element = parsed.rootElement();
    if (root == Root::FirstChild) element = element.firstChildElement();
    // Only direct children of the body count, so paragraphs inside tables are passed over.
    if (root == Root::LastBodyParagraph) element = PLXMLXPath::lastNode(element, "/w:document/w:body/w:p").toElement();
    if (!element) return PLXMLElement();
    // The parsed document is local to this call, so the element is brought into the caller's
    // document before returning.
    return nodes.adopt(element).toElement();
}
