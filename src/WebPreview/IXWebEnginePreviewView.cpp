#include "WebPreview/IXWebEnginePreviewView.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QLabel>
#include <QStackedWidget>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// One profile for every preview: nothing kept on disk, local pages may use their own files.
QWebEngineProfile* previewProfile()
{
    static QWebEngineProfile* profile = [] {
        auto* made = new QWebEngineProfile;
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
    , m_view(new QWebEngineView(previewProfile(), m_stack))
    , m_error(new QLabel(m_stack))
{
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_error);
    PLExceptionBoundary::connect(m_view, &QWebEngineView::loadFinished, m_stack, [this](bool ok) { loaded(ok); });
}

IXWebEnginePreviewView::~IXWebEnginePreviewView() = default;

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
