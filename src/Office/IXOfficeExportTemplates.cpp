/*
 * Turns the records of a property list into template lists, one for each kind of document. Each of
 * the two lists is built on its first request and shared by reference from then on, so a file that
 * could not be read at that moment leaves the list empty for the rest of the run.
 */
#include "Office/IXOfficeExportTemplates.h"

#include "Office/IXOfficeResources.h"
#include "Platform/XML/PLPropertyList.h"

#include <QFile>

const QList<IXOfficeExportTemplate>& IXOfficeExportTemplates::wordExportTemplates()
{
    static const QList<IXOfficeExportTemplate> list = exportTemplatesForKey(QStringLiteral("IXWordExportTemplates"));
    return list;
}

const QList<IXOfficeExportTemplate>& IXOfficeExportTemplates::powerPointExportTemplates()
{
    static const QList<IXOfficeExportTemplate> list
        = exportTemplatesForKey(QStringLiteral("IXPowerPointExportTemplates"));
    return list;
}

QList<IXOfficeExportTemplate> IXOfficeExportTemplates::exportTemplatesForKey(const QString& key)
{
    QFile file(IXOfficeResources::pathFor(QStringLiteral("OfficeExport.plist")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QVariantMap root = PLPropertyList::read(file.readAll()).toMap();
    QList<IXOfficeExportTemplate> list;
    // A missing key, or a value that is no list, gives no records; a string missing from a record
    // becomes an empty field.
    for (const QVariant& entry : root.value(key).toList()) {
        const QVariantMap record = entry.toMap();
        list.append({record.value(QStringLiteral("TemplateName")).toString(),
                     record.value(QStringLiteral("FileName")).toString(),
                     record.value(QStringLiteral("PreviewImageFileName")).toString()});
    }
    return list;
}

int IXOfficeExportTemplates::indexOfExportTemplateByFileName(const QList<IXOfficeExportTemplate>& list,
                                                             const QString& fileName)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].fileName == fileName) return int(i);
    }
    return -1;
}
