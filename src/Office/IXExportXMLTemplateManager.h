#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The process-wide cache of the XML fragments the Office exporters fill in: each is read
// once from the Office resources; a file that cannot be read gives nothing and is tried
// again next time. Main thread only.
class IXExportXMLTemplateManager {
public:
    static IXExportXMLTemplateManager& sharedManager();
    // A manager over another folder (tests).
    explicit IXExportXMLTemplateManager(QString templatesFolderPath);

    std::optional<QString> templateNamed(const QString& name);
    // How many reads of files were made (tests count them).
    int filesRead() const { return m_filesRead; }

private:
    QString m_templatesFolderPath;
    QHash<QString, QString> m_templatesCache;
    int m_filesRead = 0;
};
