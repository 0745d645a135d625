/*
 * Renders a button as a link around a picture that is drawn here and stored through the export.
 * For each of the three states statePicture stretches the template's picture, paints the caption
 * on it and hands it to the export, which returns an address; getHTMLAsString then joins the
 * addresses into mouse handlers. The margins come either from a named style, whose rule
 * getStyleBlocksAsString builds once, or from an inline style when no name was set.
 */
#include "HTMLExport/IXHTMLButton.h"

#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLHelper.h"

#include "Platform/Drawing/PLImage.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

void IXHTMLButton::usePredefinedStyle(const QString& styleId)
{
    // The name goes unescaped into a CSS selector and a class attribute, so it is reduced to an
    // identifier first. Dropping the old rule makes the next getStyleBlocksAsString build one for
    // the new name.
    m_styleId = IXHTMLHelper::safeIdentifier(styleId);
    m_styleBlocks.clear();
}

QString IXHTMLButton::getStyleBlocksAsString()
{
    // Without a name there is no rule and the result is empty. A built rule is kept, so the gaps
    // have to be set before the first call: later ones do not reach it until usePredefinedStyle is
    // called again.
    if (m_styleId.isEmpty() || !m_styleBlocks.isEmpty()) return m_styleBlocks;
    m_styleBlocks = QStringLiteral("\nIMG.%1 {\n MARGIN: %2px %3px 0px 0px;\n PADDING-RIGHT: 0px;\n PADDING-LEFT: 0px;\n"
                                   " PADDING-BOTTOM: 0px;\n PADDING-TOP: 0px;\n BORDER-TOP-STYLE: none;\n"
                                   " BORDER-RIGHT-STYLE: none;\n BORDER-LEFT-STYLE: none;\n BORDER-BOTTOM-STYLE: none;\n}\n")
                        .arg(m_styleId)
                        .arg(m_yGap)
                        .arg(m_xGap);
    return m_styleBlocks;
}

QImage IXHTMLButton::stretched(const QImage& source, int width, int height)
{
    if (source.isNull() || source.width() == 0 || source.height() == 0 || width <= 0 || height <= 0) return QImage();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The caps keep their width and the middle takes the rest: a source 40 wide drawn 100 wide has
    // caps of 10, and its middle 20 are stretched to 80. The height is stretched in all three
    // slices.
    const int cap = int(source.width() * 0.25);
    const int sourceHeight = source.height();
    painter.drawImage(QRectF(0, 0, cap, height), source, QRectF(0, 0, cap, sourceHeight));
    painter.drawImage(QRectF(cap, 0, width - 2 * cap, height), source,
                      QRectF(cap, 0, source.width() - 2 * cap, sourceHeight));
    painter.drawImage(QRectF(width - cap, 0, cap, height), source,
                      QRectF(source.width() - cap, 0, cap, sourceHeight));
    return image;
}

QString IXHTMLButton::statePicture(IXHTMLExport& htmlExport, int state, const QString& caption)
{
    const QString path = state == 1 ? hoveredImagePath() : state == 2 ? pressedImagePath() : defaultImagePath();
    if (path.isEmpty()) return QString();
    const QString source = getAbsoluteFilePath(path);
    const PLRect box = globalRect();
    const int width = int(box.width());
    const int height = int(box.height());
    // The state itself is not part of the key below: a hovered state with the normal state's
    // source and colour has the same key and reuses the stored picture.
    const PLColor& color = state == 1 ? hoveredTextColor() : state == 2 ? pressedTextColor() : textColor();
    // One picture per look: the same source, size, caption, font and colour are stored once.
    const QString key = QStringList {QStringLiteral("button"), source, QString::number(width), QString::number(height),
                                     caption, IXHTMLHelper::getHTMLRepresentationForColor(color), font().family,
                                     QString::number(font().pointSize), QString::number(font().cssWeight())}
                            .join(QLatin1Char('\n'));
    if (htmlExport.isResourceAdded(key)) return htmlExport.resourceAddress(key);
    // An unreadable source or an empty button size ends here with an empty address, and nothing is
    // stored.
    QImage image = stretched(PLImage::decodedFile(source), width, height);
    if (image.isNull()) return QString();
    if (!caption.isEmpty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFont qfont = font().toQFont();
        painter.setFont(qfont);
        painter.setPen(color.toQColor());
        // The caption is shortened to the button's width before it is measured, so that the
        // centring uses the text really drawn.
        const QString shown = IXHTMLHelper::getTextEllipsesForText(caption, font(), width);
        const QFontMetricsF metrics(qfont);
        const double textWidth = std::ceil(metrics.horizontalAdvance(shown) + 1);
        const double textHeight = std::ceil(metrics.height());
        // drawText takes the baseline, hence the ascent added to the top. In a button 100 by 30, a
        // text 61 by 16 starts at x 19 (39 / 2 rounded down) with its top at 8 (15 / 2 rounded
        // up).
        painter.drawText(QPointF(std::floor((width - textWidth) / 2),
                                 std::ceil((height - textHeight + 1) / 2) + metrics.ascent()),
                         shown);
    }
    const QString stem = QFileInfo(source).completeBaseName();
    // A picture without a caption differs by its size, one with a caption by its state. The
    // underscores do not reach the stored file, as the export strips ASCII punctuation from the
    // name.
    const QString name = caption.isEmpty() ? stem + QLatin1Char('_') + QString::number(width) + QLatin1Char('_') + QString::number(height)
                                           : stem + QStringLiteral("_") + QString::number(state);
    return htmlExport.addImage(image, name, key, IXHTMLExport::FilesFolder);
}

QString IXHTMLButton::getHTMLAsString(IXHTMLExport& htmlExport)
{
    getStyleBlocksAsString();
    const QString normal = statePicture(htmlExport, 0, text());
    const QString hovered = statePicture(htmlExport, 1, text());
    const QString pressed = statePicture(htmlExport, 2, text());
    const QString address = htmlExport.pageAddress(linkId());
    const QString shown = IXHTMLHelper::getTextEllipsesForText(text(), font(), globalRect().width());
    // The full caption becomes the alternative text only when the visible one was shortened;
    // otherwise it is left empty.
    const QString alt = shown != text() ? IXHTMLHelper::escaped(text()) : QString();
    QString html = QStringLiteral("\n<!-- Start Button -->\n<a href=\"") + IXHTMLHelper::escaped(address)
        + QStringLiteral("\" style=\" FLOAT: LEFT; \">");
    // A state without a picture writes no picture at all: never an empty source.
    if (!normal.isEmpty()) {
        if (m_styleId.isEmpty())
            html += QStringLiteral("<IMG style=\"PADDING-RIGHT: 0px; PADDING-LEFT: 0px; PADDING-BOTTOM: 0px; MARGIN: %1px "
                                   "%2px 0px 0px; BORDER-TOP-STYLE: none; PADDING-TOP: 0px; BORDER-RIGHT-STYLE: none; "
                                   "BORDER-LEFT-STYLE: none; BORDER-BOTTOM-STYLE: none\"")
                        .arg(m_yGap)
                        .arg(m_xGap);
        else
            html += QStringLiteral("<IMG CLASS=\"") + m_styleId + QLatin1Char('"');
        html += QStringLiteral(" alt=\"") + alt + QStringLiteral("\" src=\"") + IXHTMLHelper::escaped(normal)
            + QStringLiteral("\" width=\"%1\" align=\"middle\"").arg(qRound(frame().width()));
        // A state without a picture gets no handler, so the picture shown before simply stays.
        // Releasing the button goes back to the hovered picture, since the mouse is still over it.
        const auto swap = [](const char* event, const QString& picture) {
            return picture.isEmpty() ? QString()
                                     : QStringLiteral(" %1=\"this.src='%2'\" ")
                                           .arg(QLatin1String(event), IXHTMLHelper::escaped(picture));
        };
        html += swap("onmouseover", hovered) + swap("onmouseout", normal) + swap("onmousedown", pressed)
            + swap("onmouseup", hovered) + QStringLiteral(">");
    } else {
        // Without a normal picture the link still works: it shows the shortened caption as plain
        // text.
        html += IXHTMLHelper::escaped(shown);
    }
    return html + QStringLiteral("</a>\n<!-- End Button -->\n");
}
