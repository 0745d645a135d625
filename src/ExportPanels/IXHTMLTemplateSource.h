#pragma once

#include "DocumentWindow/Templates/IXGridImageViewDataSource.h"
#include "ExportPanels/IXHTMLTemplateCatalogue.h"

#include <functional>
#include <memory>
#include <vector>

class QMenu;

// The HTML pane's template grid items: the records of the selected category, each shown by
// its thumbnail and readable name. A user template's item has a menu "HTML User Template"
// with "Delete", which hands the record to the delete handler; other items have none. Keeps
// the records it shows and the last menu it made.
class IXHTMLTemplateSource : public IXGridImageViewDataSource {
public:
    using Record = IXHTMLTemplateCatalogue::Record;
    IXHTMLTemplateSource();
    ~IXHTMLTemplateSource() override;

    void setRecords(std::vector<std::shared_ptr<Record>> records) { m_records = std::move(records); }
    const std::vector<std::shared_ptr<Record>>& records() const { return m_records; }
    std::shared_ptr<Record> recordAt(int index) const;
    void setDeleteHandler(std::function<void(const std::shared_ptr<Record>&)> handler)
    {
        m_delete = std::move(handler);
    }

    int numberOfItemsGridImageView(IXGridImageView* view) override;
    QImage objectValueForIndex(IXGridImageView* view, int index) override;
    QString titleForIndex(IXGridImageView* view, int index) override;
    QString infoForIndex(IXGridImageView* view, int index) override;
    QMenu* menuForIndex(IXGridImageView* view, int index) override;

private:
    std::vector<std::shared_ptr<Record>> m_records;
    std::function<void(const std::shared_ptr<Record>&)> m_delete;
    std::unique_ptr<QMenu> m_menu;
};
