/*
 * Finds and edits the Word parts of an office package and reads levels and offsets out of style
 * ids and bookmark names. Parts are looked up by fixed paths, elements by XPath queries on a
 * part's parsed XML. addComment fills a template and appends it to a comments part, which
 * wordCommentsPart finds or creates. The methods keep no state between calls but the process-wide
 * comment counter.
 */
#include "Office/IXWordDocument.h"

#include "Office/IXOfficeResources.h"
#include "Office/IXWordElements.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Platform/XML/PLXMLXPath.h"

#include <QDateTime>
#include <QFile>
#include <QPointF>

#include <atomic>

namespace {
// Raised before use, so the first id is 1001; atomic, so that two threads do not draw the same
// one.
std::atomic<int> g_commentId {1000};
const QString CommentsPartName = QStringLiteral("/word/comments.xml");
}  // namespace

UTOfficePackagePart* IXWordDocument::wordDocumentPart(UTOfficePackage& package)
{
    return package.partForPath(QStringLiteral("/word/document.xml"));
}

UTOfficePackagePart* IXWordDocument::wordStylesPart(UTOfficePackage& package)
{
    return package.partForPath(QStringLiteral("/word/styles.xml"));
}

UTOfficePackagePart* IXWordDocument::wordCommentsPart(UTOfficePackage& package)
{
    if (UTOfficePackagePart* part = package.partForPath(CommentsPartName)) return part;
    QFile file(IXOfficeResources::pathFor(QStringLiteral("DefaultComments.xml")));
    UTOfficePackagePart* document = wordDocumentPart(package);
    // Checked before the part is made, so a failure here leaves the package as it was.
    if (!document || !file.open(QIODevice::ReadOnly)) return nullptr;
    UTOfficePackagePart* part = package.createPart(
        CommentsPartName, UTOfficeConstants::ContentType_Wordprocessingml_Comments, file.readAll());
    // Word reaches the comments through this relationship, not by the part's path.
    document->createRelationshipForPart(*part, 0, UTOfficeConstants::RelationshipType_Comments);
    return part;
}

PLXMLElement IXWordDocument::bodyElement(const PLXMLDocument& document)
{
    return PLXMLXPath::lastNode(document.rootElement(), "/w:document/w:body").toElement();
}

PLXMLElement IXWordDocument::styleElement(const PLXMLDocument& styles, const QString& type, const QString& styleId)
{
    const QByteArray expression = "/w:styles/w:style [@w:type = " + PLXMLXPath::literal(type)
        + " and @w:styleId = " + PLXMLXPath::literal(styleId) + "]";
    return PLXMLXPath::lastNode(styles.rootElement(), expression).toElement();
}

PLXMLElement IXWordDocument::headingStyle(const PLXMLDocument& styles, int level)
{
    return styleElement(styles, QStringLiteral("paragraph"), QStringLiteral("Heading%1").arg(level));
}

void IXWordDocument::setNumberingForHeadingUpToLevel(const PLXMLDocument& styles, int level)
{
    // For level 3 this goes over Heading9 down to Heading4; a style that is missing is passed
    // over.
    for (int heading = 9; heading > level; --heading) {
        if (PLXMLElement style = headingStyle(styles, heading)) PLXMLXPath::lastNode(style, "w:pPr/w:numPr").remove();
    }
}

int IXWordDocument::addComment(UTOfficePackagePart& commentsPart, const QString& text)
{
    PLXMLDocument* comments = commentsPart.XMLPartDocument();
    const int id = ++g_commentId;
    // The id is drawn before this test, so the caller gets a fresh number even when there is no
    // XML to write to.
    if (!comments) return id;
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    PLXMLNodeFactory nodes(*comments);
    PLXMLElement comment
        = IXWordElements::elementFromTemplate(nodes, QStringLiteral("CommentTemplate.xml"),
                                              {{QStringLiteral("__COMMENT_AUTHOR__"), QString()},
                                               {QStringLiteral("__COMMENT_DATE_TIME__"), now},
                                               {QStringLiteral("__COMMENT_INITIALS__"), QString()},
                                               {QStringLiteral("__COMMENT_TEXT__"), text},
                                               {QStringLiteral("__COMMENT_ID__"), QString::number(id)}},
                                              IXWordElements::Root::FirstChild);
    if (comment) PLXMLNode(comments->rootElement()).appendChild(comment);
    return id;
}

int IXWordDocument::branchLevelFromHeadingStyle(const QString& style)
{
    if (style.size() < 8 || !style.startsWith(QLatin1String("Heading"))) return -1;
    int value = 0;
    // Stops at the first other character, and once the value reaches 100000, which keeps it inside
    // an int: "Heading2Char" gives 2, while "HeadingX" reads as 0 and so gives 9.
    for (qsizetype i = 7; i < style.size() && style[i].isDigit() && value < 100'000; ++i)
        value = value * 10 + style[i].digitValue();
    return value == 0 ? 9 : value;
}

namespace {
QPointF piecesAt(const QString& name, const QStringList& prefixes, int first)
{
    const bool tagged
        = std::any_of(prefixes.begin(), prefixes.end(), [&name](const QString& p) { return name.startsWith(p); });
    const QStringList pieces = name.split(QLatin1Char('_'));
    // Six pieces are needed because the highest index read is 5. For "cnt_br_10_20_30_40_7" index
    // 4 gives (30, 40) and index 2 gives (10, 20); a piece that is no number counts as 0.
    if (!tagged || pieces.size() < 6) return QPointF();
    return QPointF(pieces[first].toInt(), pieces[first + 1].toInt());
}
}  // namespace

QPointF IXWordDocument::offsetFromBookmark(const QString& name)
{
    return piecesAt(name,
                    {QStringLiteral("img_br"), QStringLiteral("img_fl"), QStringLiteral("img_at"),
                     QStringLiteral("cmt_fl"), QStringLiteral("cnt_br")},
                    4);
}

QPointF IXWordDocument::offset2FromBookmark(const QString& name)
{
    return piecesAt(name, {QStringLiteral("cnt_br")}, 2);
}
