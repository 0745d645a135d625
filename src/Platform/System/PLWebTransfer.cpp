/*
 * Runs a POST through a table of plain functions fetched from a module loaded on demand. The
 * object passes its own address as the context, and the module's callback uses it to find the
 * object and hand on the reply. A non-null handle means that the callback is still due.
 */
#include "Platform/System/PLWebTransfer.h"

#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLoadedModule.h"

std::unique_ptr<PLWebTransfer> PLWebTransfer::post(const PLWebTransferRequest& request, Finished finished,
                                                   const QStringList& moduleFolders, QString* failure)
{
    const auto entry = reinterpret_cast<PLWebTransferEntry>(
        PLLoadedModule::entry(QStringLiteral("ideaflux-network.so"), "ixWebTransferFunctions", moduleFolders, failure));
    const PLWebTransferFunctions* module = entry ? entry() : nullptr;
    if (!module) return nullptr;
    std::unique_ptr<PLWebTransfer> transfer(new PLWebTransfer(*module, std::move(finished)));
    transfer->m_transfer = module->post(request, &PLWebTransfer::transferFinished, transfer.get());
    return transfer;
}

PLWebTransfer::PLWebTransfer(const PLWebTransferFunctions& module, Finished finished)
    : m_module(module)
    , m_finished(std::move(finished))
{
}

PLWebTransfer::~PLWebTransfer()
{
    // Cancelling keeps the module from calling back with the address of a deleted object.
    if (m_transfer) m_module.cancel(m_transfer);
}

void PLWebTransfer::transferFinished(void* context, bool succeeded, const QByteArray& reply)
{
    // Called from the module's event handling: nothing may be thrown through it.
    try {
        auto* transfer = static_cast<PLWebTransfer*>(context);
        // Cleared before the callback runs, so that deleting the transfer there does not cancel
        // one that has ended.
        transfer->m_transfer = nullptr;
        // The callee may delete the transfer.
        const Finished finished = std::move(transfer->m_finished);
        if (finished) finished(succeeded ? std::optional<QByteArray>(reply) : std::nullopt);
    } catch (...) {
        PLExceptionBoundary::caught();
    }
}
