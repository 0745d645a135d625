/*
 * Serves a template grid from a list fixed at construction, so an index keeps its meaning between
 * calls. File names convert to indexes and back, and an index outside the list yields an empty
 * value. Pictures are looked up at each request; the class keeps none.
 */
#include "ExportPanels/IXExportTemplateSource.h"

#include "Platform/Drawing/PLImage.h"
#include "Platform/System/PLResources.h"

#include <QFileInfo>

IXExportTemplateSource::IXExportTemplateSource(QList<IXOfficeExportTemplate> templates, QString defaultImageName)
    : m_templates(std::move(templates))
    , m_defaultImageName(std::move(defaultImageName))
{
}

int IXExportTemplateSource::indexOfFileName(const QString& fileName) const
{
    // A name not found gives a negative index, raised to 0; with an empty list, fileNameAt(0) is
    // then empty.
    return std::max(0, IXOfficeExportTemplates::indexOfExportTemplateByFileName(m_templates, fileName));
}

QString IXExportTemplateSource::fileNameAt(int index) const
{
    return index >= 0 && index < m_templates.size() ? m_templates[index].fileName : QString();
}

int IXExportTemplateSource::numberOfItemsGridImageView(IXGridImageView*)
{
    return int(m_templates.size());
}

QImage IXExportTemplateSource::objectValueForIndex(IXGridImageView*, int index)
{
    if (index < 0 || index >= m_templates.size()) return {};
    const QString& name = m_templates[index].previewImageFileName;
    QImage image = name.isEmpty() ? QImage() : officeImage(name);
    // The default also steps in when the named picture is missing or cannot be decoded.
    return image.isNull() ? officeImage(m_defaultImageName + QStringLiteral(".png")) : image;
}

QString IXExportTemplateSource::titleForIndex(IXGridImageView*, int index)
{
    return index >= 0 && index < m_templates.size() ? m_templates[index].templateName : QString();
}

QString IXExportTemplateSource::infoForIndex(IXGridImageView*, int)
{
    return {};
}

QImage IXExportTemplateSource::officeImage(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString doubled = PLResources::pathFor(
        info.completeBaseName() + QStringLiteral("@2x.") + info.suffix(), QStringLiteral("Office"));
    if (!doubled.isEmpty()) {
        QImage image = PLImage::decodedFile(doubled);
        if (!image.isNull()) {
            // Without the ratio, a picture 200 pixels wide would draw 200 units wide instead of
            // 100.
            image.setDevicePixelRatio(2);
            return image;
        }
    }
    const QString plain = PLResources::pathFor(fileName, QStringLiteral("Office"));
    return plain.isEmpty() ? QImage() : PLImage::decodedFile(plain);
}
