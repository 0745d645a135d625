// The entry points of the module the program loads the web engine's preview view from
// (IXHTMLPreviewModule): a view the caller owns, and the probe a separate process runs to
// learn whether the engine starts here at all (IXWebEngineStart).
#include "WebPreview/IXWebEnginePreviewView.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>

#include <memory>

extern "C" __attribute__((visibility("default"))) IXHTMLPreviewView* ixMakeWebPreviewView(QWidget* parent)
{
    return new IXWebEnginePreviewView(parent);
}

// Shows one page in a view that is never put on the screen; 0 when it loaded. Where the engine
// cannot start it ends this process, which is what the probe is for.
extern "C" __attribute__((visibility("default"))) int ixProbeWebPreview()
{
    const auto holder = std::make_unique<QWidget>();
    IXWebEnginePreviewView view(holder.get());
    holder->setAttribute(Qt::WA_DontShowOnScreen);
    holder->resize(320, 240);
    view.widget()->resize(holder->size());
    QEventLoop loop;
    bool loaded = false;
    view.setLoadedHandler([&loop, &loaded](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(25000, &loop, &QEventLoop::quit);
    holder->show();
    view.webView()->setHtml(QStringLiteral("<html><body><p>Preview</p></body></html>"));
    loop.exec();
    return loaded ? 0 : 1;
}
