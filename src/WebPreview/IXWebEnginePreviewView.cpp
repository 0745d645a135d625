#include "WebPreview/IXWebEnginePreviewView.h"

#include "Platform/Core/PLExceptionBoundary.h"
#include "WebPreview/IXPreviewPage.h"
#include "WebPreview/IXPreviewRequestInterceptor.h"
#include "WebPreview/IXPreviewSites.h"

#include <QFileInfo>
#include <QLabel>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStackedWidget>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// One profile for every preview: nothing kept on disk, local pages may use their own files,
// and no request leaves for anything but the files of the sites shown (IXPreviewSites).
QWebEngineProfile* previewProfile()
{
    static QWebEngineProfile* profile = [] {
        // The engine draws its pages in software and the views show them as pictures, before the
        // engine first starts: no OpenGL context of the engine's, nor a window of ours turned into
        // an OpenGL one, is ever made. With them, closing a document window that had shown a
        // preview could end the program inside the system's OpenGL (the software one of an X
        // server without a graphics processor); a page of a site needs no graphics processor.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        auto* made = new QWebEngineProfile;
        made->setUrlRequestInterceptor(new IXPreviewRequestInterceptor(made));
        made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        made->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        made->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        made->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        return made;
    }();
    return profile;
}

}  // namespace

IXWebEnginePreviewView::IXWebEnginePreviewView(QWidget* parent)
    : m_stack(new QStackedWidget(parent))
    , m_view(new QWebEngineView(m_stack))
    , m_error(new QLabel(m_stack))
{
    m_page = new IXPreviewPage(
        previewProfile(), m_view, [this](const QUrl& url) { refused(url); },
        [this](const QString& message) { alerted(message); });
    m_view->setPage(m_page);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_error);
    PLExceptionBoundary::connect(m_view, &QWebEngineView::loadFinished, m_stack, [this](bool ok) { loaded(ok); });
}

IXWebEnginePreviewView::~IXWebEnginePreviewView()
{
    if (m_page) m_page->forgetTold();
    IXPreviewSites::shared().release(m_site);
}

void IXWebEnginePreviewView::install()
{
    installFactory([](QWidget* parent) { return std::make_unique<IXWebEnginePreviewView>(parent); });
}

QWidget* IXWebEnginePreviewView::widget() const
{
    return m_stack;
}

void IXWebEnginePreviewView::loadPage(const QUrl& url)
{
    m_stack->setCurrentWidget(m_view);
    m_view->stop();
    // The page may use the files of its folder, its site, and nothing else.
    const QString site
        = url.isLocalFile() ? IXPreviewSites::shared().hold(QFileInfo(url.toLocalFile()).absolutePath()) : QString();
    IXPreviewSites::shared().release(m_site);
    m_site = site;
    m_view->load(url);
}

void IXWebEnginePreviewView::showError(const QString& text)
{
    m_error->setText(text);
    m_stack->setCurrentWidget(m_error);
}

QImage IXWebEnginePreviewView::picture() const
{
    if (m_stack->currentWidget() != m_view) return {};
    return m_view->grab().toImage();
}
