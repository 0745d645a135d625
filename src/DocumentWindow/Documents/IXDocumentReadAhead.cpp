/*
 * Reads one native map on a worker thread and hands the finished node to the thread that opens it.
 * start, take and discard share a single pending record: start empties and refills it, the
 * worker's result travels through the future, and take or discard clears it again. The record has
 * no lock, so these three calls must stay on one thread.
 */
#include "DocumentWindow/Documents/IXDocumentReadAhead.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLWorkers.h"
#include "Utilities/UTStartupTrace.h"

#include <QFile>

#include <chrono>
#include <future>

namespace {

struct PendingReadAhead {
    QString path;
    QString typeName;
    std::future<std::shared_ptr<IXDocumentNode>> node;
};

PendingReadAhead& pendingReadAhead()
{
    static PendingReadAhead pending;
    return pending;
}

// Runs on the worker. Nothing escapes: a failure gives no node.
std::shared_ptr<IXDocumentNode> readAheadNode(const QString& path, const QString& typeName) noexcept
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return nullptr;
        PLError ignored;
        std::shared_ptr<IXDocumentNode> node = IXDocumentReading::documentNodeFromData(file.readAll(), typeName, path, &ignored);
        if (node) {
            // What a document does with a node it has read, up to taking it.
            node->setWorkingPath(path);
            node->validateContent();
        }
        UTStartupTrace::mark("read-ahead-done");
        return node;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

void IXDocumentReadAhead::start(const QString& path, const QString& typeName)
{
    discard();
    if (typeName != IXDocumentTypes::Native || path.isEmpty()) return;
    PendingReadAhead& pending = pendingReadAhead();
    pending.path = path;
    pending.typeName = typeName;
    // The lambda holds its own copies of the path and type, so the worker never touches the
    // pending record.
    pending.node = PLWorkers::async([path, typeName] { return readAheadNode(path, typeName); });
}

std::shared_ptr<IXDocumentNode> IXDocumentReadAhead::take(const QString& path, const QString& typeName)
{
    PendingReadAhead& pending = pendingReadAhead();
    // A mismatch leaves the pending read in place: one begun for a.ixd survives a take for b.ixd
    // and can still be taken later.
    if (!pending.node.valid() || pending.path != path || pending.typeName != typeName) return nullptr;
    // get() blocks until the worker has finished, and a failed read arrives here as a null node.
    std::shared_ptr<IXDocumentNode> node = pending.node.get();
    pending = {};
    return node;
}

void IXDocumentReadAhead::discard()
{
    PendingReadAhead& pending = pendingReadAhead();
    // A read no thread took is dropped unread.
    if (pending.node.valid() && pending.node.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
        pending.node.wait();
    pending = {};
}
