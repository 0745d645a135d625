#pragma once

#include "DocumentWindow/Templates/IXGridImageViewDataSource.h"
#include "Office/IXOfficeExportTemplates.h"

#include <QList>
#include <QString>

// The items of an export pane's template grid: the shipped Word or PowerPoint templates, each
// shown by its preview picture (the pane's default picture when it has none) and its name.
class IXExportTemplateSource : public IXGridImageViewDataSource {
public:
    IXExportTemplateSource(QList<IXOfficeExportTemplate> templates, QString defaultImageName);

    const QList<IXOfficeExportTemplate>& templates() const { return m_templates; }
    // The index of the template of the file name, else 0 (the grid always has a selection).
    int indexOfFileName(const QString& fileName) const;
    // The file name of the template at the index; empty outside the list.
    QString fileNameAt(int index) const;

    int numberOfItemsGridImageView(IXGridImageView* view) override;
    QImage objectValueForIndex(IXGridImageView* view, int index) override;
    QString titleForIndex(IXGridImageView* view, int index) override;
    QString infoForIndex(IXGridImageView* view, int index) override;

    // A picture of the Office resources by file name, at twice the pixels when there is an
    // "@2x" file; null when missing.
    static QImage officeImage(const QString& fileName);

private:
    QList<IXOfficeExportTemplate> m_templates;
    QString m_defaultImageName;
};
