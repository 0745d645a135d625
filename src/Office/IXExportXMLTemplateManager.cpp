/*
 * Looks up a template by file name, first in the cache and then in the templates folder, and keeps
 * the decoded text for later calls.
 */
#include "Office/IXExportXMLTemplateManager.h"

#include "Office/IXOfficeResources.h"

#include <QFile>

IXExportXMLTemplateManager& IXExportXMLTemplateManager::sharedManager()
{
    static IXExportXMLTemplateManager manager(IXOfficeResources::folder());
    return manager;
}

IXExportXMLTemplateManager::IXExportXMLTemplateManager(QString templatesFolderPath)
    : m_templatesFolderPath(std::move(templatesFolderPath))
{
}

std::optional<QString> IXExportXMLTemplateManager::templateNamed(const QString& name)
{
    if (const auto found = m_templatesCache.constFind(name); found != m_templatesCache.constEnd()) return *found;
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) return std::nullopt;
    QFile file(m_templatesFolderPath + QLatin1Char('/') + name);
    // Counted before the open, so failed attempts count too, while cache hits and refused names do
    // not.
    ++m_filesRead;
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    // Only a file that opened is kept; an empty one is cached as an empty text, which differs from
    // no result.
    m_templatesCache.insert(name, text);
    return text;
}
