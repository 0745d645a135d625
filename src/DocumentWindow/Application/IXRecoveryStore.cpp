#include "DocumentWindow/Application/IXRecoveryStore.h"

#include "DocumentWindow/Application/IXShellErrors.h"
#include "Platform/Core/PLError.h"
#include "Platform/System/PLOutput.h"
#include "Platform/XML/PLPropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QStandardPaths>
#include <QTimeZone>

#include <algorithm>
#include <map>
#include <memory>

namespace {

const QString OriginalPathKey = QStringLiteral("OriginalPath");
const QString DisplayNameKey = QStringLiteral("DisplayName");
const QString DateKey = QStringLiteral("Date");

// The locks of the copies this process holds, by id; released (their files removed) when the
// copy is removed or the process ends.
struct HeldLocks {
    QMutex mutex;
    std::map<QString, std::unique_ptr<QLockFile>> locks;
};

HeldLocks& held()
{
    static HeldLocks locks;
    return locks;
}

// Takes the copy's lock unless this process holds it already; false only when another running
// process holds it. A lock that cannot be made at all (a folder without write access) holds
// nothing back: the copy then belongs to whoever finds it, as it did before locks.
bool hold(const QString& id)
{
    HeldLocks& locks = held();
    const QMutexLocker locker(&locks.mutex);
    if (locks.locks.contains(id)) return true;
    auto lock = std::make_unique<QLockFile>(QDir(IXRecoveryStore::folder()).filePath(id + QStringLiteral(".lock")));
    // Only a holder that is gone makes a lock stale, never its age: an editor may keep a map
    // unsaved for days.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        locks.locks.emplace(id, std::move(lock));
        return true;
    }
    return lock->error() != QLockFile::LockFailedError;
}

void release(const QString& id)
{
    HeldLocks& locks = held();
    const QMutexLocker locker(&locks.mutex);
    locks.locks.erase(id);
}

} // namespace

QString IXRecoveryStore::folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Autosave"));
}

bool IXRecoveryStore::write(const QString& id, const QByteArray& data, const QString& originalPath,
                            const QString& displayName, PLError* error)
{
    const QDir dir(folder());
    QString failure;
    if (!QDir().mkpath(dir.path())) {
        failure = QCoreApplication::translate("IXDocument", "The folder “%1” cannot be created.").arg(dir.path());
    } else {
        // Property lists keep whole seconds.
        const QVariantMap info = {{OriginalPathKey, originalPath},
                                  {DisplayNameKey, displayName},
                                  {DateKey, QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), QTimeZone::utc())}};
        hold(id);
        PLError listError;
        const QByteArray description = PLPropertyList::write(info, &listError);
        if (description.isEmpty()) {
            failure = listError.localizedDescription();
        } else {
            PLError writeError;
            if (PLOutput::write(dir.filePath(id + QStringLiteral(".ixd")), data, &writeError)
                && PLOutput::write(dir.filePath(id + QStringLiteral(".plist")), description, &writeError))
                return true;
            failure = PLOutput::systemText(writeError);
        }
    }
    PLSetError(error, IXShellErrors::error(
                          QCoreApplication::translate("IXDocument", "The recovery copy of “%1” could not be written.").arg(displayName),
                          failure));
    return false;
}

QList<IXRecoveryEntry> IXRecoveryStore::entries()
{
    QList<IXRecoveryEntry> result;
    const QDir dir(folder());
    for (const QFileInfo& description : dir.entryInfoList({QStringLiteral("*.plist")}, QDir::Files)) {
        QFile file(description.filePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QVariantMap info = PLPropertyList::read(file.readAll()).toMap();
        IXRecoveryEntry entry;
        entry.id = description.completeBaseName();
        entry.copyPath = dir.filePath(entry.id + QStringLiteral(".ixd"));
        if (info.isEmpty() || !QFileInfo(entry.copyPath).isFile() || !hold(entry.id)) continue;
        entry.originalPath = info.value(OriginalPathKey).toString();
        entry.displayName = info.value(DisplayNameKey).toString();
        entry.date = info.value(DateKey).toDateTime();
        result += entry;
    }
    std::stable_sort(result.begin(), result.end(), [](const IXRecoveryEntry& a, const IXRecoveryEntry& b) { return a.date > b.date; });
    return result;
}

void IXRecoveryStore::remove(const QString& id)
{
    if (id.isEmpty()) return;
    const QDir dir(folder());
    QFile::remove(dir.filePath(id + QStringLiteral(".ixd")));
    QFile::remove(dir.filePath(id + QStringLiteral(".plist")));
    // After the files: nobody may find the copy unheld while it is still there.
    release(id);
}
