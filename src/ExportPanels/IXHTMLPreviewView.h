#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

// What the HTML pane needs of a view that shows the preview page it wrote: load a file's
// page (scripts and style sheets included), show an error in its place, tell when a page has
// loaded, when it refused to leave the site shown and what a page asked to be shown in a box
// (the view shows no box of its own), and give a picture of what it shows.
// The web engine's view is installed by the application (installFactory); without one the
// pane shows a picture-less notice. The view's widget belongs to the parent given to the
// factory.
class IXHTMLPreviewView {
public:
    using Factory = std::function<std::unique_ptr<IXHTMLPreviewView>(QWidget* parent)>;

    virtual ~IXHTMLPreviewView();

    virtual QWidget* widget() const = 0;
    // Stops any load under way and loads the page.
    virtual void loadPage(const QUrl& url) = 0;
    virtual void showError(const QString& text) = 0;
    // Told after each page has loaded, with whether it loaded.
    void setLoadedHandler(std::function<void(bool)> handler) { m_loaded = std::move(handler); }
    // Told of each page or window the view refused to open, being outside the site it shows
    // (the address, empty for a window).
    void setRefusedHandler(std::function<void(const QUrl&)> handler) { m_refused = std::move(handler); }
    // Told of each message a page's script gives to be shown in a box (its text), for the
    // program to show in a box of its own.
    void setAlertHandler(std::function<void(const QString&)> handler) { m_alert = std::move(handler); }
    // The view's picture at its size in pixels; null when it shows nothing.
    virtual QImage picture() const = 0;

    // The factory the pane uses; the application installs the web engine's.
    static void installFactory(Factory factory);
    static bool hasFactory();
    // A view from the installed factory, or the notice view. Escape while the keys are in it
    // cancels the dialog it is in, as in the dialog's other controls.
    static std::unique_ptr<IXHTMLPreviewView> make(QWidget* parent);

protected:
    void loaded(bool ok)
    {
        if (m_loaded) m_loaded(ok);
    }
    void refused(const QUrl& url)
    {
        if (m_refused) m_refused(url);
    }
    void alerted(const QString& message)
    {
        if (m_alert) m_alert(message);
    }

private:
    std::function<void(bool)> m_loaded;
    std::function<void(const QUrl&)> m_refused;
    std::function<void(const QString&)> m_alert;
};
