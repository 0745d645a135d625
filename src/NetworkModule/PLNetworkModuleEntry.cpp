// The network module: sends the program's web transfers with Qt's network library, which the
// program loads with this module when the first transfer starts (PLWebTransfer) rather than
// at every start.
#include "Platform/System/PLWebTransferFunctions.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>

#include <memory>

namespace {

// A transfer with the manager that sends it (the reply is the manager's child).
struct NetworkModuleTransfer {
    std::unique_ptr<QNetworkAccessManager> manager = std::make_unique<QNetworkAccessManager>();
    QNetworkReply* reply = nullptr;
    QMetaObject::Connection readConnection;
    QMetaObject::Connection endConnection;
};

void* postWebTransfer(const PLWebTransferRequest& request, PLWebTransferFunctions::Finished finished, void* context)
{
    auto* transfer = new NetworkModuleTransfer;
    QNetworkRequest sent(request.address);
    sent.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    sent.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
    sent.setTransferTimeout(request.timeoutMilliseconds);
    QNetworkReply* reply = transfer->manager->post(sent, request.body);
    transfer->reply = reply;
    const qint64 maximum = request.maximumReplySize;
    // A reply is taken whole when the transfer ends: it may arrive in pieces.
    transfer->readConnection = QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, maximum] {
        if (reply->bytesAvailable() > maximum) reply->abort();
    });
    transfer->endConnection
        = QObject::connect(reply, &QNetworkReply::finished, reply, [transfer, reply, maximum, finished, context] {
              const bool succeeded = reply->error() == QNetworkReply::NoError;
              const QByteArray body = succeeded ? reply->read(maximum) : QByteArray();
              // The reply is still signalling: the manager and it go once it has returned.
              transfer->manager.release()->deleteLater();
              delete transfer;
              finished(context, succeeded, body);
          });
    return transfer;
}

void cancelWebTransfer(void* handle)
{
    auto* transfer = static_cast<NetworkModuleTransfer*>(handle);
    QObject::disconnect(transfer->readConnection);
    QObject::disconnect(transfer->endConnection);
    transfer->reply->abort();
    delete transfer;
}

}  // namespace

extern "C" Q_DECL_EXPORT const PLWebTransferFunctions* ixWebTransferFunctions()
{
    static const PLWebTransferFunctions functions{postWebTransfer, cancelWebTransfer};
    return &functions;
}
