/*
 * Runs one open panel for an attachment's file. The folder stored under the subtype's user default
 * seeds the panel, and the panel's own folder is written back after a choice, so the next call
 * with that key starts there.
 */
#include "Inspectors/ObjectList/IXReferenceFileChooser.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXReferenceTypeManager.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QFileInfo>

QString IXReferenceFileChooser::choosePathForType(int subtype)
{
    IXApplicationServices* services = IXApplicationServices::shared();
    if (!services) return QString();
    const QString key = subtype == IXReferenceNode::SubtypeFile ? QStringLiteral("IXLastPictureFolder")
                                                                : QStringLiteral("IXLastResourceFolder");
    IXApplicationServices::OpenPanelOptions options;
    options.title = PLLocalizedStrings::string(QStringLiteral("Select File"));
    options.allowedFileTypes = IXReferenceTypeManager::fileTypesForReferenceType(subtype).value_or(QStringList());
    const QString lastFolder = services->userDefault(key).toString();
    // A remembered folder that no longer exists fails isDir, and the panel then gets no starting
    // folder.
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) options.directory = lastFolder;
    const std::optional<IXApplicationServices::OpenPanelResult> result = services->runOpenPanel(options);
    // Leaves before the default is written, so a cancelled panel keeps the remembered folder.
    if (!result || result->paths.isEmpty() || result->paths.first().isEmpty()) return QString();
    services->setUserDefault(key, result->directory);
    return result->paths.first();
}
