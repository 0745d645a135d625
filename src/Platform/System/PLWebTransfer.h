#pragma once

#include "Platform/System/PLWebTransferFunctions.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// One POST to a web address, sent by the network module (ideaflux-network.so, found by
// PLLoadedModule) so that Qt's network library and what it stands on are loaded when the
// first transfer starts, not at every start. Deleting a transfer that runs cancels it. Main
// thread only.
class PLWebTransfer {
public:
    // The whole reply, or nothing when the transfer failed. It may delete the transfer.
    using Finished = std::function<void(std::optional<QByteArray> reply)>;

    // Starts the transfer; null with the reason when the module cannot be loaded from the
    // folders (finished is then never called).
    static std::unique_ptr<PLWebTransfer> post(const PLWebTransferRequest& request, Finished finished,
                                               const QStringList& moduleFolders, QString* failure = nullptr);

    ~PLWebTransfer();
    PLWebTransfer(const PLWebTransfer&) = delete;
    PLWebTransfer& operator=(const PLWebTransfer&) = delete;

    bool isRunning() const { return m_transfer; }

private:
    PLWebTransfer(const PLWebTransferFunctions& module, Finished finished);
    static void transferFinished(void* context, bool succeeded, const QByteArray& reply);

    const PLWebTransferFunctions& m_module;
    Finished m_finished;
    void* m_transfer = nullptr;
};
