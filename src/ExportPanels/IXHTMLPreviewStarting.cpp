/*
 * Holds the preview's place with a message in a stacked layout until setView supplies the real
 * view. Before that, requests are only remembered; afterwards they go straight to the view, whose
 * loaded, refused and alert reports are passed on through this object's own handlers. The holder
 * widget stays the same throughout, so the surrounding layout need not change.
 */
#include "ExportPanels/IXHTMLPreviewStarting.h"

#include "Platform/System/PLLocalizedStrings.h"

#include <QLabel>
#include <QStackedLayout>
#include <QWidget>

#include <utility>

IXHTMLPreviewStarting::IXHTMLPreviewStarting(QWidget* parent, std::function<void(IXHTMLPreviewStarting*)> gone)
    : m_holder(new QWidget(parent))
    , m_stack(new QStackedLayout(m_holder))
    , m_message(new QLabel(m_holder))
    , m_gone(std::move(gone))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setText(PLLocalizedStrings::string(QStringLiteral("Starting the preview\u2026")));
    m_stack->addWidget(m_message);
}

IXHTMLPreviewStarting::~IXHTMLPreviewStarting()
{
    // The widgets belong to the parent, which may be gone already.
    if (m_gone) m_gone(this);
}

QWidget* IXHTMLPreviewStarting::widget() const
{
    return m_holder;
}

void IXHTMLPreviewStarting::loadPage(const QUrl& url)
{
    if (m_view) return m_view->loadPage(url);
    m_page = url;
    // The later request wins, so a page asked for after an error cancels that error.
    m_showsError = false;
}

void IXHTMLPreviewStarting::showError(const QString& text)
{
    if (m_view) return m_view->showError(text);
    m_error = text;
    m_showsError = true;
}

QImage IXHTMLPreviewStarting::picture() const
{
    return m_view ? m_view->picture() : QImage();
}

void IXHTMLPreviewStarting::setView(std::unique_ptr<IXHTMLPreviewView> view)
{
    // Only the first view is taken; a null or second one is dropped without touching what is
    // shown.
    if (!view || m_view) return;
    m_view = std::move(view);
    // The handlers must be in place before the replay below, because a view may report from inside
    // loadPage, as IXHTMLPreviewNotice does.
    m_view->setLoadedHandler([this](bool ok) { loaded(ok); });
    m_view->setRefusedHandler([this](const QUrl& url) { refused(url); });
    m_view->setAlertHandler([this](const QString& message) { alerted(message); });
    m_stack->addWidget(m_view->widget());
    m_stack->setCurrentWidget(m_view->widget());
    // Removing a widget from a layout neither hides nor deletes it; the label remains a child of
    // the holder, so it is hidden explicitly.
    m_stack->removeWidget(m_message);
    m_message->hide();
    if (m_showsError)
        m_view->showError(m_error);
    else if (!m_page.isEmpty())
        m_view->loadPage(m_page);
}
