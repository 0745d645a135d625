#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class PLWebTransfer;

// Asks the update-check endpoint whether a newer build exists: one form-encoded POST of the
// program's name, build and language ("ProgName=…&Build=…&Language=…", values
// percent-encoded). The reply, read whole once the transfer ends, is "OK" when there is no
// newer build, else the address of the download page: only an absolute http or https
// address (white space trimmed) counts; anything else is no update.
//
// A requested check reports every outcome (an update, none, a failed connection); a silent
// one (at start-up) only an update. One request at a time: a check asked for while one runs
// is dropped. The transfer gives up after transferTimeout(). The endpoint is the "urls"
// table's entry for EndpointAddress; the program runs no such service itself, so the
// start-up check is off by default. The request is sent by the network module
// (PLWebTransfer): without it a check fails as a failed connection does. Alerts go through
// IXDialogs.
class IXUpdateCheck : public QObject {
    Q_OBJECT
public:
    static const QString EndpointAddress;
    static const QString ProductIdentifier;
    // The language code sent: the program speaks English only.
    static constexpr int LanguageCode = 0;
    static constexpr int DefaultTransferTimeoutMilliseconds = 30000;

    explicit IXUpdateCheck(QObject* parent = nullptr);
    ~IXUpdateCheck() override;

    // Starts a check unless one runs; requested checks report every outcome.
    void checkAvailaibleUpdate(bool requested);
    bool isChecking() const { return m_checkingForUpdate; }

    QUrl endpoint() const;
    void setEndpoint(const QUrl& endpoint) { m_endpoint = endpoint; }
    int transferTimeout() const { return m_transferTimeout; }
    void setTransferTimeout(int milliseconds) { m_transferTimeout = milliseconds; }
    // Where the network module is looked for (PLLoadedModule's folders by default).
    void setModuleFolders(const QStringList& folders) { m_moduleFolders = folders; }

    // The request's body.
    static QByteArray requestBody(const QString& product, const QString& build, int language);
    // The download page a reply names, or nothing ("OK", not ASCII, not an absolute http or
    // https address).
    static std::optional<QUrl> downloadPageFromReply(const QByteArray& reply);
    // Offers the download page: "OK" opens it in the browser.
    void showUpdateMessage(const QUrl& url);

signals:
    // A check ended, whatever its outcome.
    void checkFinished();

private:
    void connectionDidFinishLoading(const QByteArray& reply);
    void connectionDidFail();
    void endCheck();
    void alert(const char* titleKey, const char* messageKey);

    std::unique_ptr<PLWebTransfer> m_transfer;
    QStringList m_moduleFolders;
    QUrl m_endpoint;
    int m_transferTimeout = DefaultTransferTimeoutMilliseconds;
    bool m_checkingForUpdate = false;
    bool m_needsFeedback = false;
};
