/*
 * Answers a grid's questions about its items from a list of shared records, with the grid index
 * used directly as the list index. An index outside the list gives an empty answer, not an error.
 */
#include "ExportPanels/IXHTMLTemplateSource.h"

#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QAction>
#include <QMenu>

IXHTMLTemplateSource::IXHTMLTemplateSource() = default;
IXHTMLTemplateSource::~IXHTMLTemplateSource() = default;

std::shared_ptr<IXHTMLTemplateSource::Record> IXHTMLTemplateSource::recordAt(int index) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    return index >= 0 && size_t(index) < m_records.size() ? m_records[size_t(index)] : nullptr;
}

int IXHTMLTemplateSource::numberOfItemsGridImageView(IXGridImageView*)
{
    return int(m_records.size());
}

QImage IXHTMLTemplateSource::objectValueForIndex(IXGridImageView*, int index)
{
    const auto record = recordAt(index);
    return record ? record->previewImage : QImage();
}

QString IXHTMLTemplateSource::titleForIndex(IXGridImageView*, int index)
{
    const auto record = recordAt(index);
    return record ? record->readableName : QString();
}

QString IXHTMLTemplateSource::infoForIndex(IXGridImageView*, int index)
{
    // A template that cannot be used says why.
    const auto record = recordAt(index);
    return record ? record->loadError : QString();
}

QMenu* IXHTMLTemplateSource::menuForIndex(IXGridImageView*, int index)
{
    const auto record = recordAt(index);
    // Without a delete handler there is no menu, so the action below can call m_delete unchecked.
    if (!record || !record->userTemplate || !m_delete) return nullptr;
    // Replaces and destroys the previous menu; a pointer returned earlier must not be used after
    // this.
    m_menu = std::make_unique<QMenu>(PLLocalizedStrings::string(QStringLiteral("HTML User Template")));
    QAction* remove = m_menu->addAction(PLLocalizedStrings::string(QStringLiteral("Delete")));
    // The record itself is captured, not its index, so Delete still names the right template if
    // the list has changed since.
    PLExceptionBoundary::connect(remove, &QAction::triggered, m_menu.get(), [this, record] { m_delete(record); });
    return m_menu.get();
}
