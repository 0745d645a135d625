#pragma once

#include "ExportPanels/IXHTMLPreviewView.h"

#include <functional>
#include <memory>

class QLabel;
class QStackedLayout;

// The preview's place while the web engine is being started: it says so ("Starting the
// preview…") and keeps the last page or error asked for, then shows the view it is given (the
// engine's, or the notice where the engine cannot start) in its place and hands that view
// what was asked meanwhile; from then on it passes everything to it. The widget (a holder
// for the message, then the view) belongs to the parent given. Told when it goes, so that a
// start nobody waits for any more can be ended.
class IXHTMLPreviewStarting : public IXHTMLPreviewView {
public:
    IXHTMLPreviewStarting(QWidget* parent, std::function<void(IXHTMLPreviewStarting*)> gone);
    ~IXHTMLPreviewStarting() override;

    QWidget* widget() const override;
    void loadPage(const QUrl& url) override;
    void showError(const QString& text) override;
    QImage picture() const override;

    // Shows the view in the message's place, made with holder() as its parent.
    void setView(std::unique_ptr<IXHTMLPreviewView> view);
    QWidget* holder() const { return m_holder; }
    // The view shown, null while starting.
    IXHTMLPreviewView* view() const { return m_view.get(); }
    // The message shown while starting.
    QLabel* message() const { return m_message; }

private:
    QWidget* m_holder;
    QStackedLayout* m_stack;
    QLabel* m_message;
    std::unique_ptr<IXHTMLPreviewView> m_view;
    std::function<void(IXHTMLPreviewStarting*)> m_gone;
    // What was asked while starting: a page, or an error (the later wins).
    QUrl m_page;
    QString m_error;
    bool m_showsError = false;
};
