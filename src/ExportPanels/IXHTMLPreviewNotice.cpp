/*
 * Shows a single word-wrapped label where a rendered page would be; the reason is kept in m_reason
 * so that each page request can show it again, followed by the local path of the page.
 */
#include "ExportPanels/IXHTMLPreviewNotice.h"

#include "Platform/System/PLLocalizedStrings.h"

#include <QLabel>

IXHTMLPreviewNotice::IXHTMLPreviewNotice(QWidget* parent, const QString& reason)
    : m_label(new QLabel(parent))
    , m_reason(reason.isEmpty() ? PLLocalizedStrings::string(QStringLiteral("This program shows no page previews."))
                                : reason)
{
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setText(m_reason);
}

QWidget* IXHTMLPreviewNotice::widget() const
{
    return m_label;
}

void IXHTMLPreviewNotice::loadPage(const QUrl& url)
{
    // Built from m_reason, not from the label's present text, so repeated calls do not pile up
    // paths and an earlier error is replaced.
    m_label->setText(m_reason + QLatin1Char(' ')
                     + PLLocalizedStrings::string(QStringLiteral("The preview was written to:")) + QLatin1Char('\n')
                     + url.toLocalFile());
    // Nothing is rendered, but a loaded handler still gets its answer, here before loadPage
    // returns.
    loaded(true);
}

void IXHTMLPreviewNotice::showError(const QString& text)
{
    m_label->setText(text);
}
