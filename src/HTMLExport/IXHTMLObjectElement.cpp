/*
 * Turns one map object into the HTML for its place in a page. Comments and pictures get their
 * markup in html itself, other objects in referenceText, and all of it then takes the same last
 * steps: parsing into a fragment, dropping unsuitable targets and scaling pictures to the width.
 * Pictures and files enter the site through the IXHTMLExport passed in, which answers with the
 * address to write; an empty address leads to simpler output. No state is kept here between calls.
 */
#include "HTMLExport/IXHTMLObjectElement.h"

#include "HTMLExport/IXContentAreaDef.h"
#include "HTMLExport/IXEHTButtonsDrawer.h"
#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLHelper.h"

#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/Drawing/PLMoviePoster.h"
#include "Platform/XML/PLHTMLFragment.h"

#include <QImage>
#include <QUrl>

namespace {

const QString kEmptyParagraph = QStringLiteral("<p></p>");

QString schemeOf(const QString& target)
{
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    const qsizetype slash = target.indexOf(QLatin1Char('/'));
    if (colon <= 0 || (slash >= 0 && slash < colon)) return QString();
    return target.left(colon).trimmed().toLower();
}

// A target a page may carry: a web or mail address, a place in the page, or a relative path
// into the site as the export writes them.
bool isSiteSafe(const QString& target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('#'))) return true;
    if (PLHTMLFragment::isScriptTarget(target)) return false;
    const QString scheme = schemeOf(target);
    // Anything else before a colon is refused, such as "file:" or the drive letter of "C:\x",
    // which reads as the scheme "c".
    if (!scheme.isEmpty())
        return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")
            || scheme == QLatin1String("mailto");
    if (target.startsWith(QLatin1Char('/')) || target.startsWith(QLatin1Char('\\'))) return false;
    // Decoding comes before the split so that "a/%2E%2E/b" is seen as "a/../b" and refused. Whole
    // segments are compared, so a name like "a..b" passes.
    const QString path = QUrl::fromPercentEncoding(target.toUtf8());
    return !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// Only the address is escaped here: size must be ready attributes, and title must already be
// escaped by the caller.
QString embed(const QString& size, const QString& address, const QString& title)
{
    return QStringLiteral("<div><embed ") + size + QStringLiteral(" autostart=\"false\" src=\"")
        + IXHTMLHelper::escaped(address) + QStringLiteral("\"><br>") + title + QStringLiteral("</div>");
}

}  // namespace

QString IXHTMLObjectElement::makeButtonWithText(IXHTMLExport& htmlExport, IXContentAreaDef& area, const QString& title)
{
    const IXEHTButtonsDrawer& drawer = IXEHTButtonsDrawer::sharedButtonsDrawer();
    QString style = area.btnFile();
    // A style without states is replaced by the drawer's first one; value(0) gives an empty name
    // if there are none. If that has no states either, the empty result makes referenceText show
    // the title as text.
    if (drawer.numberOfStatesForButton(style) == 0) style = drawer.buttonNames().value(0);
    const int states = drawer.numberOfStatesForButton(style);
    if (states == 0) return QString();
    // Each state stored under its own key, so that hovering shows the hovered picture.
    const auto picture = [&](int state, const char* suffix) {
        const QString name = title + QLatin1String(suffix);
        return htmlExport.addImage(drawer.drawButton(style, title, 0, state), name,
                                   QStringLiteral("button\n") + style + QLatin1Char('\n') + name, IXHTMLExport::ImagesFolder);
    };
    const auto src = [](const QString& address) { return IXHTMLHelper::escaped(address); };
    // Hovering needs both pictures, so failing to store either gives up the button. The pressed
    // picture is optional: without it only the mouse-down and mouse-up handlers are left out.
    if (states == 2 || states == 3) {
        const QString normal = picture(0, "_n");
        const QString hovered = picture(1, "_h");
        if (normal.isEmpty() || hovered.isEmpty()) return QString();
        QString html = QStringLiteral("<img style=\"cursor: pointer;\" alt=\"") + IXHTMLHelper::escaped(title)
            + QStringLiteral("\" src=\"") + src(normal) + QStringLiteral("\" onmouseover=\"src='") + src(hovered)
            + QStringLiteral("'\" onmouseout=\"src='") + src(normal) + QStringLiteral("'\"");
        if (states == 3) {
            const QString pressed = picture(2, "_a");
            if (!pressed.isEmpty())
                html += QStringLiteral(" onmousedown=\"src='") + src(pressed) + QStringLiteral("'\" onmouseup=\"src='")
                    + src(normal) + QStringLiteral("'\"");
        }
        return html + QStringLiteral(">");
    }
    const QString normal = picture(0, "");
    if (normal.isEmpty()) return QString();
    return QStringLiteral("<img style=\"cursor: pointer;\" alt=\"") + IXHTMLHelper::escaped(title)
        + QStringLiteral("\" src=\"") + src(normal) + QStringLiteral("\">");
}

// Tries a connection first, then a file, then a link address, and returns from whichever applies.
// The result is empty for an object that is no reference, and for a type that fits none of the
// three.
QString IXHTMLObjectElement::referenceText(IXHTMLExport& htmlExport, IXContentAreaDef& area, IXNode& object)
{
    auto* reference = dynamic_cast<IXReferenceNode*>(&object);
    if (!reference) return QString();
    const int type = reference->type();
    const int subtype = reference->subtype();
    const QString title = reference->title();
    const bool asButton = reference->htmlShowAsButton()
        || (area.placeSoundOnButtons() && type == IXReferenceNode::TypeLink && subtype == IXReferenceNode::SubtypeSound)
        || (area.placeTextDocumentsOnButtons() && type == IXReferenceNode::TypeLink && subtype == IXReferenceNode::SubtypeText)
        || (area.placeBranchConnectionsOnButtons() && type == IXReferenceNode::TypeConnection);
    // From here on face is finished HTML, an image tag or the escaped title, and must not be
    // escaped again.
    QString face = asButton ? makeButtonWithText(htmlExport, area, title) : QString();
    if (face.isEmpty()) face = IXHTMLHelper::escaped(title);

    if (type == IXReferenceNode::TypeConnection) {
        const auto* connection = dynamic_cast<IXConnectionNode*>(reference);
        const auto target = connection ? connection->targetNode() : nullptr;
        // The link needs an entry for the target in the file name dictionary; otherwise the face
        // stands alone instead of leading nowhere.
        if (!target || !htmlExport.getFileNameDictionary().contains(target->uniqueId())) return face;
        return QStringLiteral("<a href=\"") + IXHTMLHelper::escaped(htmlExport.pageAddress(target->uniqueId()))
            + QStringLiteral("\">") + face + QStringLiteral("</a>");
    }
    const int location = reference->targetLocation();
    const bool picture = type == IXReferenceNode::TypePicture
        || (type == IXReferenceNode::TypeLink && subtype == IXReferenceNode::SubtypePicture);
    if (location == IXReferenceNode::LocationFile && (type == IXReferenceNode::TypeLink || picture)) {
        const QString path = reference->locateFileWithPath(reference->targetValue().text());
        const QString address = htmlExport.addResourceToCopyToResourceFolder(IXHTMLExport::RootFolder, path);
        if (address.isEmpty()) return face;
        QString inner = face;
        if (picture) {
            // The file is decoded for its size, which fitPictures needs in order to scale it. If
            // decoding fails, the face remains as the link to the file.
            const QImage image = PLImage::decodedFile(path);
            if (!image.isNull())
                inner = QStringLiteral("<img width=\"%1\" height=\"%2\" alt=\"").arg(image.width()).arg(image.height())
                    + IXHTMLHelper::escaped(title) + QStringLiteral("\" src=\"") + IXHTMLHelper::escaped(address)
                    + QStringLiteral("\">");
        } else if (type == IXReferenceNode::TypeLink && subtype == IXReferenceNode::SubtypeVideo) {
            // The poster's size with the player's controls below it; without a poster, the
            // controls alone.
            const QImage poster = PLMoviePoster::posterFrame(path);
            const QString size = poster.isNull()
                ? QStringLiteral("width=\"200\" height=\"20\"")
                : QStringLiteral("width=\"%1\" height=\"%2\"").arg(poster.width()).arg(poster.height() + 20);
            inner = embed(size, address, IXHTMLHelper::escaped(title));
        } else if (type == IXReferenceNode::TypeLink && subtype == IXReferenceNode::SubtypeSound) {
            // asButton only says that a button was wanted. A face equal to the escaped title means
            // that none was made, and the sound then gets its player.
            if (!asButton || face == IXHTMLHelper::escaped(title))
                inner = embed(QStringLiteral("width=\"200\" height=\"20\""), address, IXHTMLHelper::escaped(title));
        } else if (type == IXReferenceNode::TypeLink && subtype == IXReferenceNode::SubtypeFlash) {
            inner = embed(QStringLiteral("width=\"200\" height=\"200\""), address, IXHTMLHelper::escaped(title));
        }
        return QStringLiteral("<a href=\"") + IXHTMLHelper::escaped(address) + QStringLiteral("\">") + inner
            + QStringLiteral("</a>");
    }
    if (type != IXReferenceNode::TypeLink) return QString();
    const QString shown = title.isEmpty() ? QStringLiteral("link") : face;
    QString target = reference->targetRef();
    if (target.isEmpty() && title.startsWith(QLatin1String("http:"))) target = title;
    // Script and data targets, and places outside the site, are written as text.
    if (target.isEmpty() || !isSiteSafe(target) || schemeOf(target).isEmpty())
        return QStringLiteral("<a>") + shown + QStringLiteral("</a>");
    // A target such as "page.htm" or "#top" passes isSiteSafe but has no scheme, so it was already
    // written above without an address.
    return QStringLiteral("<a href=\"") + IXHTMLHelper::escaped(target) + QStringLiteral("\">") + shown
        + QStringLiteral("</a>");
}

void IXHTMLObjectElement::fitPictures(PLHTMLFragment& fragment, int pixelWidth, int* height)
{
    int tallest = 0;
    for (qsizetype i = 0; i < fragment.imageCount(); ++i) {
        bool widthOK = false;
        bool heightOK = false;
        qint64 w = fragment.imageAttribute(i, "width").toLongLong(&widthOK);
        qint64 h = fragment.imageAttribute(i, "height").toLongLong(&heightOK);
        // A picture whose width or height is absent or no whole number, such as "50%", keeps its
        // attributes and does not count toward the height.
        if (!widthOK || !heightOK || w < 0 || h < 0) continue;
        // The height is worked out first because it needs the old width: 800 by 600 in a width of
        // 400 becomes 600 * 400 / 800 = 300 high. The test for w > 0 prevents a division by zero
        // when pixelWidth is negative.
        if (w > pixelWidth && w > 0) {
            h = h * pixelWidth / w;
            w = pixelWidth;
            fragment.setImageAttribute(i, "width", QString::number(w));
            fragment.setImageAttribute(i, "height", QString::number(h));
        }
        // The reported height is capped at 1 << 20, or 1,048,576, so that it fits an int; the
        // attribute itself is not capped.
        tallest = int(std::max<qint64>(tallest, std::min<qint64>(h, 1 << 20)));
    }
    *height = tallest;
}

// An unsuitable link loses just its target, while an unsuitable picture is removed. A mail address
// is fine for a link but cannot be a picture's source, hence the extra test; a null source leaves
// the picture alone.
void IXHTMLObjectElement::dropOutsideTargets(PLHTMLFragment& fragment)
{
    for (qsizetype i = 0; i < fragment.linkCount(); ++i)
        if (!isSiteSafe(fragment.linkTarget(i))) fragment.removeLinkTarget(i);
    for (qsizetype i = 0; i < fragment.imageCount(); ++i) {
        const QString src = fragment.imageAttribute(i, "src");
        // A picture needs a source: never an empty one.
        if (!src.isNull() && (src.isEmpty() || !isSiteSafe(src) || schemeOf(src) == QLatin1String("mailto")))
            fragment.removeImage(i);
    }
}

QString IXHTMLObjectElement::html(IXHTMLExport& htmlExport, IXContentAreaDef& area, IXNode* object, int pixelWidth,
                                  int* height)
{
    *height = 0;
    if (!object) return kEmptyParagraph;
    QString text;
    QList<std::shared_ptr<const PLTextAttachment>> attachments;
    if (auto* comment = dynamic_cast<IXCommentNode*>(object)) {
        const PLAttributedString rich = comment->text();
        text = IXHTMLHelper::htmlString(rich, false, true);
        attachments = rich.attachments();
    } else if (auto* picture = dynamic_cast<IXPictureNode*>(object)) {
        const QImage image = picture->image();
        if (image.isNull()) return kEmptyParagraph;
        const QString address = htmlExport.addImage(image, picture->title(), picture->uniqueId(), IXHTMLExport::ImagesFolder);
        if (address.isEmpty()) return kEmptyParagraph;
        // These are the node's dimensions cut to whole numbers, not the pixel size of the stored
        // image; fitPictures scales by them.
        const PLSize size = picture->imageSize();
        text = QStringLiteral("<img alt=\"") + IXHTMLHelper::escaped(picture->title())
            + QStringLiteral("\" width=\"%1\" height=\"%2\" src=\"").arg(int(size.width)).arg(int(size.height))
            + IXHTMLHelper::escaped(address) + QStringLiteral("\">");
    } else {
        text = referenceText(htmlExport, area, *object);
    }
    PLHTMLFragment fragment(text);
    // Markup that cannot be parsed is shown as escaped text. It skips all steps below, and the
    // height stays 0.
    if (!fragment.isValid()) return QStringLiteral("<div>") + IXHTMLHelper::escaped(text) + QStringLiteral("</div>");
    // A comment's pictures are its attachments, named by file.
    for (qsizetype i = 0; i < fragment.imageCount() && !attachments.isEmpty(); ++i) {
        const QString src = fragment.imageAttribute(i, "src");
        QString name;
        if (src.startsWith(QLatin1String("file:///")))
            name = src.mid(8);
        else if (src.startsWith(QLatin1Char('/')))
            name = src.mid(1);
        else
            continue;
        name = QUrl::fromPercentEncoding(name.toUtf8());
        for (const auto& attachment : std::as_const(attachments)) {
            // The first attachment of that name wins. If none matches, the source stays as it was
            // and dropOutsideTargets removes the picture, since it accepts neither "file:" nor a
            // leading slash.
            if (!attachment || attachment->fileName() != name) continue;
            const QString address = htmlExport.addImage(attachment->image(), name, QString(), IXHTMLExport::ImagesFolder);
            if (address.isEmpty())
                fragment.removeImage(i);
            else
                fragment.setImageAttribute(i, "src", address);
            break;
        }
    }
    // This must follow the loop above, which replaces local attachment sources with site
    // addresses; run earlier, it would drop those pictures. Scaling comes last so that dropped
    // pictures do not count toward the height.
    dropOutsideTargets(fragment);
    fitPictures(fragment, pixelWidth, height);
    return QString::fromUtf8(fragment.html("div"));
}
