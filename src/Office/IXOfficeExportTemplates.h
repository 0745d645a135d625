#pragma once

#include <QList>
#include <QString>

// One Word or PowerPoint export template as "OfficeExport.plist" lists it: the title shown,
// the template's file name (the value the option sets store) and its thumbnail's name.
struct IXOfficeExportTemplate {
    QString templateName;
    QString fileName;
    QString previewImageFileName;
};

// The export templates that ship, read from "OfficeExport.plist" on first use and kept.
class IXOfficeExportTemplates {
public:
    static const QList<IXOfficeExportTemplate>& wordExportTemplates();
    static const QList<IXOfficeExportTemplate>& powerPointExportTemplates();
    // The records under a key of the file, read now ("IXWordExportTemplates", ...).
    static QList<IXOfficeExportTemplate> exportTemplatesForKey(const QString& key);
    // The index of the first record of the file name, else -1.
    static int indexOfExportTemplateByFileName(const QList<IXOfficeExportTemplate>& list, const QString& fileName);
};
