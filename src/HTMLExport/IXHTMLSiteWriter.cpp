/*
 * Builds a site in a work folder, with one worker thread writing the files that callers queue.
 * writeFile checks the path and adds to m_queue, work takes files off and writes them, and the
 * first failure, kept in m_error, stops later writes. m_mutex guards the queue, its byte count,
 * the flags and the error, and m_changed signals changes to them. A caller that wants the queued
 * files must run finish before keep; moveTo does so itself.
 */
#include "HTMLExport/IXHTMLSiteWriter.h"

#include "Platform/Core/PLWorkerThread.h"
#include "Platform/System/PLOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

IXHTMLSiteWriter::IXHTMLSiteWriter(const QString& targetPath)
{
    m_output = std::make_unique<PLOutput>(targetPath, PLOutput::Kind::Folder);
    if (!m_output->isValid())
        m_error = QStringLiteral("cannot make a folder in %1: %2")
                      .arg(QFileInfo(targetPath).absolutePath(), PLOutput::systemText(m_output->error()));
}

IXHTMLSiteWriter::~IXHTMLSiteWriter()
{
    // The worker is done with the folder before the folder goes.
    stopWorker();
}

QString IXHTMLSiteWriter::folder() const
{
    return m_output->workPath();
}

bool IXHTMLSiteWriter::isValid() const
{
    const std::lock_guard lock(m_mutex);
    return m_output->isValid() && m_error.isEmpty();
}

QString IXHTMLSiteWriter::errorString() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

// Locks m_mutex, which is not recursive, so it and writeNow, which may call it, must run with the
// lock released.
void IXHTMLSiteWriter::fail(const QString& error)
{
    const std::lock_guard lock(m_mutex);
    if (m_error.isEmpty()) m_error = error;
    m_changed.notify_all();
}

bool IXHTMLSiteWriter::prepare(const QString& relativePath, QString* absolutePath)
{
    if (!isValid()) return false;
    // Names come from the site's own naming; a path that climbs out is refused all the same.
    const QString clean = QDir::cleanPath(relativePath);
    // After cleanPath a climb shows at the front: "img/../../x" becomes "../x". The refusal is
    // recorded as the writer's error, so it fails the whole site, not just this file.
    if (clean.isEmpty() || clean.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(clean)) {
        fail(QStringLiteral("%1: not a path inside the site").arg(relativePath));
        return false;
    }
    *absolutePath = QDir(m_output->workPath()).filePath(clean);
    return true;
}

bool IXHTMLSiteWriter::writeFile(const QString& relativePath, const QByteArray& bytes)
{
    Pending file {relativePath, QString(), bytes};
    if (!prepare(relativePath, &file.absolutePath)) return false;
    std::unique_lock lock(m_mutex);
    if (!m_worker.joinable()) {
        m_stopping = false;
        m_worker = PLWorkerThread::start([this] { work(); }, PLWorkerThread::Fallback::RunAtJoin);
    }
    if (!m_worker.onWorker()) {
        // No thread to write behind the export: written here, as the thread would.
        if (!m_error.isEmpty()) return false;
        lock.unlock();
        writeNow(file);
        lock.lock();
        return m_error.isEmpty();
    }
    // One file is always taken, however large.
    m_changed.wait(lock, [this, &bytes] {
        // With 20 MiB alone in the queue the next file waits until the worker has taken it; the
        // count drops at the taking, not after the write.
        return m_queuedBytes == 0 || m_queuedBytes + bytes.size() <= QueueBytes || !m_error.isEmpty();
    });
    if (!m_error.isEmpty()) return false;
    m_queuedBytes += bytes.size();
    m_queue.push_back(std::move(file));
    m_changed.notify_all();
    return true;
}

void IXHTMLSiteWriter::writeNow(const Pending& pending)
{
    // Pages lie in the site's folder itself; pictures in folders below it.
    if (QDir::cleanPath(pending.relativePath).contains(QLatin1Char('/'))) {
        const QString folder = QFileInfo(pending.absolutePath).absolutePath();
        if (!QDir().mkpath(folder)) {
            fail(QStringLiteral("cannot make the folder %1").arg(folder));
            return;
        }
    }
    QFile file(pending.absolutePath);
    // NewOnly makes a second write to the same path a failure instead of an overwrite.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(pending.bytes) != pending.bytes.size())
        fail(QStringLiteral("%1: %2").arg(pending.relativePath, file.errorString()));
}

void IXHTMLSiteWriter::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping) return;
        const Pending pending = std::move(m_queue.front());
        m_queue.pop_front();
        m_queuedBytes -= pending.bytes.size();
        // Set under the same lock as the pop, so finish cannot see an empty queue and take this
        // file for written.
        m_writing = true;
        const bool failed = !m_error.isEmpty();
        lock.unlock();
        // After a failure the rest is dropped.
        if (!failed) writeNow(pending);
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

// The lock ends before the join, since the worker needs it to see m_stopping; a file already being
// written is completed first. A second call finds nothing to join.
void IXHTMLSiteWriter::stopWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
        m_queuedBytes = 0;
        m_changed.notify_all();
    }
    if (m_worker.joinable()) m_worker.join();
}

bool IXHTMLSiteWriter::finish(const std::function<bool()>& goOn)
{
    std::unique_lock lock(m_mutex);
    const auto done = [this] { return (m_queue.empty() && !m_writing) || !m_error.isEmpty(); };
    while (!done()) {
        if (!goOn) {
            m_changed.wait(lock, done);
            break;
        }
        if (m_changed.wait_for(lock, std::chrono::milliseconds(100), done)) break;
        // goOn runs unlocked, so the worker can go on meanwhile and goOn may call the writer.
        lock.unlock();
        const bool goingOn = goOn();
        lock.lock();
        if (!goingOn) {
            m_queue.clear();
            m_queuedBytes = 0;
            // A cancel sets no error, so isValid does not show it and this result is the only
            // sign.
            return false;
        }
    }
    return m_error.isEmpty();
}

bool IXHTMLSiteWriter::copyFile(const QString& relativePath, const QString& sourcePath)
{
    QString path;
    if (!prepare(relativePath, &path)) return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("cannot make the folder %1").arg(folder));
        return false;
    }
    // Copied at once in the caller's thread, past the queue. QFile::copy does not overwrite, so an
    // existing target is a failure.
    QFile source(sourcePath);
    if (!source.copy(path)) {
        fail(QStringLiteral("%1: %2").arg(sourcePath, source.errorString()));
        return false;
    }
    return true;
}

QString IXHTMLSiteWriter::keep()
{
    // Files still waiting are dropped: the caller owns the folder from now on.
    stopWorker();
    return m_output->release();
}

bool IXHTMLSiteWriter::isAbsentOrEmptyFolder(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so isSymLink is what tells a dangling link from a missing path;
    // links are refused even when they lead to an empty folder.
    if (!info.exists() && !info.isSymLink()) return true;
    return info.isDir() && !info.isSymLink() && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// commit takes no path, so targetPath must be the one given to the constructor; here it serves the
// check and the messages. problem must not be null.
bool IXHTMLSiteWriter::moveTo(const QString& targetPath, QString* problem)
{
    finish();
    stopWorker();
    if (!isValid()) {
        const QString error = errorString();
        *problem = error.isEmpty() ? QStringLiteral("nothing was written") : error;
        return false;
    }
    if (!isAbsentOrEmptyFolder(targetPath)) {
        *problem = QStringLiteral("%1 is not empty").arg(targetPath);
        return false;
    }
    PLError error;
    if (m_output->commit(&error)) return true;
    *problem = QStringLiteral("cannot move the site to %1: %2").arg(targetPath, PLOutput::systemText(error));
    return false;
}
