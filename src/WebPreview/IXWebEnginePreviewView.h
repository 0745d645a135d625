#pragma once

#include "ExportPanels/IXHTMLPreviewView.h"

class QLabel;
class QStackedWidget;
class QWebEngineView;

// The HTML pane's preview through the web engine's own view: the page the preview export
// wrote, with its scripts and style sheets, in a view whose profile keeps nothing on disk.
// An error is shown as text in the view's place until the next page. install() makes it the
// pane's preview view.
class IXWebEnginePreviewView : public IXHTMLPreviewView {
public:
    explicit IXWebEnginePreviewView(QWidget* parent);
    ~IXWebEnginePreviewView() override;

    static void install();

    QWidget* widget() const override;
    void loadPage(const QUrl& url) override;
    void showError(const QString& text) override;
    QImage picture() const override;

    QWebEngineView* webView() const { return m_view; }

private:
    QStackedWidget* m_stack;
    QWebEngineView* m_view;
    QLabel* m_error;
};
