/*
 * Looks up texts in JSON tables that are loaded on first use and cached by table name, with one
 * mutex guarding the cache.
 */
#include "Platform/System/PLLocalizedStrings.h"

#include "Platform/System/PLResources.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

const QString PLLocalizedStrings::DefaultTable = QStringLiteral("Localizable");

namespace {
QHash<QString, QHash<QString, QString>>& tables()
{
    static QHash<QString, QHash<QString, QString>> cache;
    return cache;
}

QMutex& tablesLock()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, QString> readTable(const QString& table)
{
    QHash<QString, QString> entries;
    QFile file(PLResources::pathFor(table + QStringLiteral(".json"), QStringLiteral("Strings")));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) return entries;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Values that are not strings are left out, so their keys stand for themselves; invalid
        // JSON yields an empty table.
        if (it.value().isString()) entries.insert(it.key(), it.value().toString());
    }
    return entries;
}
}

QString PLLocalizedStrings::string(const QString& key, const QString& table)
{
    // Held while the file is read as well, so two threads cannot load the same table twice or
    // clear the cache under the iterator.
    const QMutexLocker locker(&tablesLock());
    auto found = tables().find(table);
    // An empty result is cached too: a missing file is looked for once, then not again until
    // clearCache().
    if (found == tables().end()) found = tables().insert(table, readTable(table));
    return found->value(key, key);
}

void PLLocalizedStrings::clearCache()
{
    const QMutexLocker locker(&tablesLock());
    tables().clear();
}
