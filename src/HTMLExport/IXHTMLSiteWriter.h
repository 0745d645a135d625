#pragma once

#include <QByteArray>
#include <QString>

#include "Platform/Core/PLWorkerThread.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class PLOutput;

// Streams the files of a site into a new folder beside the target (a PLOutput's hidden folder
// in the target's parent), which the caller swaps in: moveTo for a target that is absent or
// an empty folder, or keep to take the folder over. A writer destroyed before that
// (a failure or a cancel) removes its folder. The first failure is kept; later writes do
// nothing.
// writeFile hands the bytes to a worker thread, which writes them while the caller makes the
// next page (a busy disk stalls the worker, not the caller); at most QueueBytes wait, beyond
// which writeFile waits. finish waits for the written files; keep and moveTo finish first; the
// destructor drops what still waits.
class IXHTMLSiteWriter {
public:
    explicit IXHTMLSiteWriter(const QString& targetPath);
    ~IXHTMLSiteWriter();

    static constexpr qsizetype QueueBytes = 16 << 20;

    bool isValid() const;
    QString folder() const;
    QString errorString() const;

    // The path is relative to the folder, with "/" between folder and file names. False when
    // the path is refused or an earlier write failed; a failure of this write shows later
    // (isValid, finish).
    bool writeFile(const QString& relativePath, const QByteArray& bytes);
    bool copyFile(const QString& relativePath, const QString& sourcePath);
    // Waits until every file handed over is written, asking goOn (when given) every tenth of a
    // second; false when a write failed or goOn answered false (the rest is then dropped).
    bool finish(const std::function<bool()>& goOn = {});

    // The folder, no longer removed by the writer.
    QString keep();
    // Puts the folder in the place of the target it was made for (absent, or an empty folder
    // that is replaced); false
    // with the reason otherwise. Either way the folder is no longer the writer's.
    bool moveTo(const QString& targetPath, QString* problem);

    // Whether the path names nothing, or an empty folder.
    static bool isAbsentOrEmptyFolder(const QString& path);

private:
    struct Pending {
        QString relativePath;
        QString absolutePath;
        QByteArray bytes;
    };
    bool prepare(const QString& relativePath, QString* absolutePath);
    void fail(const QString& error);
    void writeNow(const Pending& pending);
    void work();
    void stopWorker();

    std::unique_ptr<PLOutput> m_output;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Pending> m_queue;
    qsizetype m_queuedBytes = 0;
    bool m_writing = false;
    bool m_stopping = false;
    QString m_error;
    PLWorkerThread m_worker;
};
