#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

// Where a test leaves a picture or file for a developer to look at by hand: the folder that
// IX_KEEP_GRABS names, made if need be, else nothing (an empty path), so that runs leave no
// files behind.
inline QString keptForALook(const QString& name)
{
    const QString folder = qEnvironmentVariable("IX_KEEP_GRABS");
    if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
    return QDir(folder).filePath(name);
}
