/*
 * Runs one update check at a time as a small state machine. checkAvailaibleUpdate posts the
 * request and keeps the transfer; its callback goes to connectionDidFinishLoading or
 * connectionDidFail, and both finish in endCheck, which makes the object ready for the next check
 * and emits checkFinished. Failures found before anything is sent take the same connectionDidFail
 * path, so a started check has one way out. m_needsFeedback carries the caller's choice of a
 * requested or silent check through to the alerts.
 */
#include "DocumentWindow/Application/IXUpdateCheck.h"

#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Application/IXShellServices.h"
#include "Platform/Core/PLLog.h"
#include "Platform/System/PLLoadedModule.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLWebTransfer.h"

#include <QPointer>

#include <algorithm>

const QString IXUpdateCheck::EndpointAddress = QStringLiteral("https://ideaflux.example.org/update-check");
const QString IXUpdateCheck::ProductIdentifier = QStringLiteral("Ideaflux");

namespace {

// A reply longer than this is no address.
constexpr qint64 MaximumReplySize = 64 * 1024;

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.isRelative() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

IXUpdateCheck::IXUpdateCheck(QObject* parent)
    : QObject(parent)
    , m_moduleFolders(PLLoadedModule::defaultFolders())
{
}

// A transfer still running is cancelled.
IXUpdateCheck::~IXUpdateCheck() = default;

// An address given to setEndpoint wins while it is valid; otherwise the table is read again on
// each call, with EndpointAddress itself as the key.
QUrl IXUpdateCheck::endpoint() const
{
    if (m_endpoint.isValid()) return m_endpoint;
    return QUrl(PLLocalizedStrings::string(EndpointAddress, QStringLiteral("urls")).trimmed());
}

QByteArray IXUpdateCheck::requestBody(const QString& product, const QString& build, int language)
{
    // Product "Ideaflux", build "120" and language 0 give
    // "ProgName=Ideaflux&Build=120&Language=0". Encoding turns an "&" inside a value into "%26",
    // so it cannot start a new field.
    return "ProgName=" + QUrl::toPercentEncoding(product) + "&Build=" + QUrl::toPercentEncoding(build)
        + "&Language=" + QByteArray::number(language);
}

std::optional<QUrl> IXUpdateCheck::downloadPageFromReply(const QByteArray& reply)
{
    // The cast matters where char is signed: byte 0xC3 would be negative there and pass the
    // comparison with 0x80.
    if (std::any_of(reply.begin(), reply.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == 0; }))
        return std::nullopt;
    const QString text = QString::fromLatin1(reply).trimmed();
    if (text == QLatin1String("OK")) return std::nullopt;
    // Strict parsing makes a malformed address invalid instead of repairing it. A plain word such
    // as "Hello" parses as a relative URL and falls to isWebAddress.
    const QUrl url(text, QUrl::StrictMode);
    if (!isWebAddress(url)) return std::nullopt;
    return url;
}

void IXUpdateCheck::checkAvailaibleUpdate(bool requested)
{
    // Leaving before m_needsFeedback is written keeps the running check in its own mode, requested
    // or silent.
    if (m_checkingForUpdate) return;
    m_checkingForUpdate = true;
    m_needsFeedback = requested;
    const QUrl address = endpoint();
    // The check speaks to a web service only: a table entry naming a file or anything else
    // is refused as a failed connection.
    if (!isWebAddress(address)) {
        PLLog::write(QStringLiteral("Update check: the endpoint '%1' is not a web address.").arg(address.toString()));
        connectionDidFail();
        return;
    }
    PLWebTransferRequest request;
    request.address = address;
    request.contentType = QByteArrayLiteral("application/x-www-form-urlencoded");
    request.body = requestBody(ProductIdentifier, QString::number(IXPreferences::bundleBuildNumber()), LanguageCode);
    request.timeoutMilliseconds = m_transferTimeout;
    request.maximumReplySize = MaximumReplySize;
    QString failure;
    m_transfer = PLWebTransfer::post(
        request,
        [this](std::optional<QByteArray> reply) {
            if (reply)
                connectionDidFinishLoading(*reply);
            else
                connectionDidFail();
        },
        m_moduleFolders, &failure);
    if (!m_transfer) {
        PLLog::write(QStringLiteral("Update check: the network module cannot be loaded: %1").arg(failure));
        connectionDidFail();
    }
}

void IXUpdateCheck::connectionDidFinishLoading(const QByteArray& reply)
{
    // An update found clears the feedback flag, or the "not available" alert below would follow
    // the offer. endCheck comes last, so another check asked for while an alert is open is still
    // dropped.
    if (const std::optional<QUrl> page = downloadPageFromReply(reply)) {
        m_needsFeedback = false;
        showUpdateMessage(*page);
    }
    if (m_needsFeedback) alert("UpdatesNotAvailableTitle", "UpdatesNotAvailableMsg");
    endCheck();
}

void IXUpdateCheck::connectionDidFail()
{
    if (m_needsFeedback) alert("UpdateErrorConnectionTitle", "UpdateErrorConnectionMsg");
    endCheck();
}

void IXUpdateCheck::endCheck()
{
    // All state is reset before the signal: a slot that starts a new check is not turned away, and
    // the transfer it creates is not reset here.
    m_checkingForUpdate = false;
    m_needsFeedback = false;
    // Ended (or never started): the transfer is done with.
    m_transfer.reset();
    emit checkFinished();
}

void IXUpdateCheck::showUpdateMessage(const QUrl& url)
{
    IXDialogs::Alert message;
    message.title = PLLocalizedStrings::string(QStringLiteral("UpdatesAvailableTitle"));
    message.message = PLLocalizedStrings::string(QStringLiteral("UpdatesAvailableMsg"));
    message.buttons
        = {PLLocalizedStrings::string(QStringLiteral("OK")), PLLocalizedStrings::string(QStringLiteral("Cancel"))};
    // An index into buttons: 1 is "Cancel", while the result 0 tested below is "OK".
    message.cancelButton = 1;
    message.style = IXDialogs::AlertStyle::Informational;
    if (IXDialogs::shared().runAlert(message, nullptr) != 0 || !url.isValid()) return;
    // The opener may report failure after this object is gone; the QPointer is then null and no
    // alert is shown.
    IXShellServices().openURL(url, [self = QPointer<IXUpdateCheck>(this)] {
        if (self) self->alert("WebBrowserNotFoundTitle", "WebBrowserNotFoundMsg");
    });
}

void IXUpdateCheck::alert(const char* titleKey, const char* messageKey)
{
    IXDialogs::Alert message;
    message.title = PLLocalizedStrings::string(QString::fromLatin1(titleKey));
    message.message = PLLocalizedStrings::string(QString::fromLatin1(messageKey));
    message.buttons = {PLLocalizedStrings::string(QStringLiteral("OK"))};
    message.cancelButton = 0;
    message.style = IXDialogs::AlertStyle::Informational;
    IXDialogs::shared().runAlert(message, nullptr);
}
