#include "HTMLExport/IXEHTButtonsDrawer.h"

#include "HTMLExport/IXTemplateAttributes.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/System/PLResources.h"
#include "Platform/Text/PLFontSubstitutions.h"
#include "Platform/Text/PLTextLayout.h"
#include "Utilities/UTConversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMinimumLines = 8;
constexpr int kFirstPictureLine = 7;
constexpr int kMinimumPoints = 6;
constexpr int kNarrowestMiddle = 20;
// Button pictures are small: a larger one is no state picture, so that no button drawn is
// larger than 10,000 x 1,024 pixels.
constexpr int kMaximumPictureSide = 1024;
// Style files are small; anything larger is no style.
constexpr qint64 kMaximumFileBytes = 64 * 1024;

// A picture named by a style: a plain file name within the folder, never a path that leaves it.
QImage statePicture(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')))
        return {};
    const QString path = QDir(folder).filePath(name);
    if (!QFileInfo(path).isFile()) return {};
    const QImage image = PLImage::decodedFile(path);
    // A picture larger than any button is no state picture.
    if (image.isNull() || image.width() > kMaximumPictureSide || image.height() > kMaximumPictureSide) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

IXEHTButtonsDrawer& IXEHTButtonsDrawer::sharedButtonsDrawer()
{
    static IXEHTButtonsDrawer drawer(QDir(PLResources::directory()).filePath(QStringLiteral("Html/Buttons")));
    return drawer;
}

IXEHTButtonsDrawer::IXEHTButtonsDrawer(QString folder)
    : m_folder(std::move(folder))
{
}

QStringList IXEHTButtonsDrawer::buttonNames() const
{
    load();
    return m_buttons.keys();  // a map's keys are sorted
}

int IXEHTButtonsDrawer::numberOfStatesForButton(const QString& name) const
{
    const Style* found = style(name);
    return found ? int(found->images.size()) : 0;
}

const IXEHTButtonsDrawer::Style* IXEHTButtonsDrawer::style(const QString& name) const
{
    load();
    const auto found = m_buttons.constFind(name);
    return found == m_buttons.cend() ? nullptr : &*found;
}

void IXEHTButtonsDrawer::load() const
{
    if (m_loaded) return;
    m_loaded = true;
    const QDir folder(m_folder);
    for (const QFileInfo& info : folder.entryInfoList({QStringLiteral("*.btn")}, QDir::Files, QDir::Name)) {
        if (info.size() > kMaximumFileBytes) continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        QString text = QString::fromUtf8(file.readAll());
        text.remove(QLatin1Char('\r'));
        if (auto parsed = styleFromLines(text.split(QLatin1Char('\n')), m_folder))
            m_buttons.insert(info.completeBaseName(), std::move(*parsed));
    }
}

std::optional<IXEHTButtonsDrawer::Style> IXEHTButtonsDrawer::styleFromLines(const QStringList& lines,
                                                                            const QString& folder)
{
    if (lines.size() < kMinimumLines) return std::nullopt;
    Style style;
    style.font = fontFromLine(lines[0]);
    style.color = UTConversions::colorFromHexRGB(QStringView(lines[2]).mid(1, 6));
    if (style.color.isNull()) style.color = PLColor::black();
    // The gaps as a rectangle: x the left cap, y the top margin, width the right cap, height
    // the bottom margin.
    // Read from the first number on, past the braces of the rectangle's text form.
    std::array<float, 4> gaps {};
    const QByteArray rect = lines[3].toLatin1();
    const qsizetype first = std::min(rect.size(), qsizetype(std::strcspn(rect.constData(), "0123456789.+-")));
    UTConversions::parseFloats(QByteArrayView(rect).sliced(first), gaps, 0);
    const auto gap = [](float value) { return IXTemplateAttributes::clampPixels(qint64(value)); };
    style.leftCap = gap(gaps[0]);
    style.topMargin = gap(gaps[1]);
    style.rightCap = gap(gaps[2]);
    style.bottomMargin = gap(gaps[3]);
    for (qsizetype i = kFirstPictureLine; i < lines.size(); ++i) {
        const QImage image = statePicture(folder, lines[i].trimmed());
        if (!image.isNull()) style.images.append(image);
    }
    return style;
}

std::optional<PLFont> IXEHTButtonsDrawer::fontFromLine(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() < 3) return std::nullopt;
    const qint64 size = qint64(fields[1].trimmed().toInt()) + 2;
    if (size < kMinimumPoints) return std::nullopt;
    PLFont font = PLFont::fromName(fields[0].trimmed(), double(IXTemplateAttributes::clampPoints(size)));
    // A face that is neither installed nor pinned falls back to the default family.
    if (PLFontSubstitutions::availableFamily(font.family).compare(font.family, Qt::CaseInsensitive) != 0)
        font.family.clear();
    const int flags = fields[2].trimmed().toInt();
    font.bold = font.bold || (flags & 1);
    font.italic = font.italic || (flags & 2);
    return font;
}

QImage IXEHTButtonsDrawer::drawButton(const QString& name, const QString& title, int width, int state) const
{
    const Style* found = style(name);
    if (!found || state < 0 || state >= found->images.size()) return {};
    const QImage& picture = found->images[state];
    const int pictureWidth = picture.width();
    const int height = picture.height();

    PLTextAttributes attributes;
    attributes.font = found->font.value_or(PLFont(QString(), 12));
    attributes.foregroundColor = found->color.toQColor();
    PLTextLayout caption;
    caption.setContainerSize(
        PLSize(float(IXTemplateAttributes::MaximumPixels), float(IXTemplateAttributes::MaximumPixels)));
    caption.setText(PLAttributedString(title, attributes));
    const QRectF used = caption.usedRect();
    const int textWidth = int(std::ceil(used.width() + 1));
    const int textHeight = int(std::ceil(used.height()));

    // Caps no wider than the picture; the middle no wider than any page.
    const int left = std::min(found->leftCap, pictureWidth);
    const int right = std::min(found->rightCap, pictureWidth - left);
    const int middle = std::clamp(width < kNarrowestMiddle ? textWidth : width, 0,
                                  IXTemplateAttributes::MaximumPixels - left - right);
    QImage button(left + middle + right, height, QImage::Format_ARGB32_Premultiplied);
    button.fill(Qt::transparent);
    {
        QPainter painter(&button);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRect(0, 0, left, height), picture, QRect(0, 0, left, height));
        // The middle part repeated, the last copy cut; caps that meet leave it empty.
        const int tile = pictureWidth - right - left;
        for (int x = left; tile > 0 && x < left + middle; x += tile) {
            const int piece = std::min(tile, left + middle - x);
            painter.drawImage(QRect(x, 0, piece, height), picture, QRect(left, 0, piece, height));
        }
        painter.drawImage(QRect(left + middle, 0, right, height), picture,
                          QRect(pictureWidth - right, 0, right, height));

        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const int x = middle > textWidth ? left + (middle - textWidth) / 2 : left;
        const int room = height - found->topMargin - found->bottomMargin;
        const int bottom = room > textHeight ? (room - textHeight) / 2 + found->bottomMargin : found->bottomMargin;
        // The caption is placed y-up from the picture's bottom edge.
        painter.translate(0, height);
        painter.scale(1, -1);
        caption.draw(painter, PLPoint(float(x), float(bottom + textHeight)));
    }
    return button;
}
