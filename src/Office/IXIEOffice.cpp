/*
 * Converts lengths, areas and sizes between centimetres, pixels and EMU, hands out bookmark ids
 * and sorts link targets into number codes. The EMU conversions from centimetres go through
 * pixels, so the resolution must not be zero.
 */
#include "Office/IXIEOffice.h"

#include "DocumentModel/IXReferenceTypeManager.h"

#include <QFileInfo>

#include <atomic>

namespace {
std::atomic<int> g_bookmarkId {1000};
}  // namespace

float IXIEOffice::pixelFromSm(float centimetres, float dpi)
{
    return centimetres / 2.54f * dpi;
}

float IXIEOffice::emuFromPixel(float pixels, float dpi)
{
    // 96 pixels at 96 dpi are one inch: 360000 / 96 * 2.54 * 96 = 914400.
    return 360000.0f / dpi * 2.54f * pixels;
}

float IXIEOffice::emuFromSm(float centimetres, float dpi)
{
    // The resolution cancels out apart from float rounding: 2.54 cm give about 914400 at 96 dpi as
    // at 72.
    return emuFromPixel(pixelFromSm(centimetres, dpi), dpi);
}

float IXIEOffice::areaPixelFromAreaSm(float squareCentimetres, float dpi)
{
    // An area scales with the square of the factor: 6.4516 square centimetres at 96 dpi are 96 *
    // 96 = 9216 pixels.
    const float perCentimetre = dpi / 2.54f;
    return perCentimetre * perCentimetre * squareCentimetres;
}

PLSize IXIEOffice::sizePixelFromSizeSm(PLSize centimetres, float dpi)
{
    return PLSize(float(centimetres.width) * 0.39370078f * dpi, float(centimetres.height) * 0.39370078f * dpi);
}

PLSize IXIEOffice::sizeEMUFromSizeSm(PLSize centimetres, float dpi)
{
    return PLSize(emuFromSm(float(centimetres.width), dpi), emuFromSm(float(centimetres.height), dpi));
}

int IXIEOffice::generateBookmarkId()
{
    // The atomic increment gives concurrent callers different ids.
    return ++g_bookmarkId;
}

int IXIEOffice::hyperlinkType(const QString& target)
{
    const bool drivePath = target.indexOf(QLatin1String(":\\")) == 1;
    if (target.startsWith(QLatin1String("file:")) || drivePath) {
        const QString path = target.mid(target.indexOf(QLatin1Char(':')) + 1);
        if (QFileInfo(path).isDir()) return 1;
        return IXReferenceTypeManager::referenceTypeForFileType(QFileInfo(path).suffix());
    }
    if (target.startsWith(QLatin1String("mailto:"))) return 4;
    if (target.contains(QLatin1String("://"))) return 3;
    return 0;
}
