#pragma once

#include <QByteArray>
#include <QUrl>

// One POST to a web address as the network module (ideaflux-network.so, loaded by
// PLWebTransfer) takes it.
struct PLWebTransferRequest {
    QUrl address;
    QByteArray contentType;
    QByteArray body;
    int timeoutMilliseconds = 30000;
    // A reply longer than this fails the transfer.
    qint64 maximumReplySize = 64 * 1024;
};

// What the network module gives the program: plain functions, so that the module takes
// nothing from the program and the program links nothing of Qt's network library. The
// module's entry "ixWebTransferFunctions" returns them. Main thread only.
struct PLWebTransferFunctions {
    // Called once when the transfer ends: succeeded with the whole reply, or not (no
    // connection, an HTTP error, the timeout, a reply too long).
    using Finished = void (*)(void* context, bool succeeded, const QByteArray& reply);
    // Starts the POST on the calling thread's event loop; the transfer is the module's until
    // it calls finished or is cancelled.
    void* (*post)(const PLWebTransferRequest& request, Finished finished, void* context);
    // Stops a transfer that has not finished; finished is never called for it.
    void (*cancel)(void* transfer);
};

using PLWebTransferEntry = const PLWebTransferFunctions* (*)();
