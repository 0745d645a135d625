#pragma once

#include <QWebEnginePage>

#include <functional>

// A preview's page: it opens no window and goes to no address IXPreviewSites refuses, so a
// click on a link out of the site leaves the page shown as it is. Each refusal is told. A
// script's alert shows no box of the engine's (titled with the page's file address): its text
// is told, for the program's own box.
class IXPreviewPage : public QWebEnginePage {
public:
    IXPreviewPage(QWebEngineProfile* profile, QObject* parent, std::function<void(const QUrl&)> refused,
                  std::function<void(const QString&)> alert);

    // No more telling (the one told is going).
    void forgetTold()
    {
        m_refused = {};
        m_alert = {};
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;

private:
    std::function<void(const QUrl&)> m_refused;
    std::function<void(const QString&)> m_alert;
};
