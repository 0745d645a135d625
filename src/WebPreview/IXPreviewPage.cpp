/*
 * Decides on a page's navigations, new windows and script alerts, and passes word of them to two
 * callbacks. Either callback may be empty: a refusal then still holds, but nobody is told.
 */
#include "WebPreview/IXPreviewPage.h"

#include "Platform/Core/PLExceptionBoundary.h"
#include "WebPreview/IXPreviewSites.h"

#include <utility>

IXPreviewPage::IXPreviewPage(QWebEngineProfile* profile, QObject* parent, std::function<void(const QUrl&)> refused,
                             std::function<void(const QString&)> alert)
    : QWebEnginePage(profile, parent)
    , m_refused(std::move(refused))
    , m_alert(std::move(alert))
{
}

bool IXPreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool)
try {
    if (IXPreviewSites::shared().allows(url)) return true;
    if (m_refused) m_refused(url);
    return false;
} catch (...) {
    PLExceptionBoundary::caught();
    // An exception counts as a refusal, also one thrown by the callback.
    return false;
}

QWebEnginePage* IXPreviewPage::createWindow(WebWindowType)
try {
    // The address is not known here: the window is what is refused.
    if (m_refused) m_refused({});
    // Without a page to load into, the engine opens no window.
    return nullptr;
} catch (...) {
    PLExceptionBoundary::caught();
    return nullptr;
}

void IXPreviewPage::javaScriptAlert(const QUrl&, const QString& message)
try {
    if (m_alert) m_alert(message);
} catch (...) {
    PLExceptionBoundary::caught();
}
