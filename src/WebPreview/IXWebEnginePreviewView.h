#pragma once

#include "ExportPanels/IXHTMLPreviewView.h"

#include <QPointer>
#include <QString>

class IXPreviewPage;
class QLabel;
class QStackedWidget;
class QWebEngineView;

// The HTML pane's preview through the web engine's own view: the page the preview export
// wrote, with its scripts and style sheets, in a view whose profile keeps nothing on disk and
// that loads nothing but the files of the page's folder (IXPreviewSites): no link, picture,
// frame or script of the page reaches the network or another file.
// An error is shown as text in the view's place until the next page; a page's alert is handed
// on as text, never shown in the engine's own box. install() makes it the pane's preview view.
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
    QPointer<IXPreviewPage> m_page;  // the view's (widgets may outlive this object)
    QLabel* m_error;
    QString m_site;  // the folder of the page shown, held in IXPreviewSites
};
