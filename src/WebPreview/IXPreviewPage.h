#pragma once

#include <QWebEnginePage>

#include <functional>

// A preview's page: it opens no window and goes to no address IXPreviewSites refuses, so a
// click on a link out of the site leaves the page shown as it is. Each refusal is told.
class IXPreviewPage : public QWebEnginePage {
public:
    IXPreviewPage(QWebEngineProfile* profile, QObject* parent, std::function<void(const QUrl&)> refused);

    // No more telling (the one told is going).
    void forgetRefused() { m_refused = {}; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    std::function<void(const QUrl&)> m_refused;
};
