#include "ExportPanels/IXTemplateGridFrame.h"

#include "DocumentWindow/Templates/IXGridImageView.h"
#include "DocumentWindow/Templates/IXThumbnailCell.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

IXTemplateGridFrame::IXTemplateGridFrame(IXGridImageViewDataSource* source, QWidget* parent)
    : QScrollArea(parent)
    , m_grid(new IXGridImageView)
{
    m_grid->setDataSource(source);
    m_grid->setThumbSize(QSizeF(128, 146));
    m_grid->setBackgroundColor(QColor(172, 178, 187));
    m_grid->setStretch(true);
    m_grid->setAllowsEmptySelection(false);
    auto cell = std::make_unique<IXThumbnailCell>();
    cell->setAlignment(Qt::AlignHCenter);
    cell->setHiQuality(true);
    cell->setSelectionColor(Qt::yellow);
    cell->setWrapsTitle(true);
    m_grid->setDataCell(std::move(cell));
    setWidget(m_grid);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    reloadData();
    m_grid->selectItemAtIndex(0);
}

void IXTemplateGridFrame::reloadData()
{
    constexpr double Width = 128;
    constexpr double ShortestSlot = 146;
    // The cell draws the title 2 points below the square picture, in the slot's last point too.
    double slot = ShortestSlot;
    IXThumbnailCell& cell = m_grid->dataCell();
    const QString shown = cell.title();
    for (int index = 0; index < m_grid->numberOfItems(); ++index) {
        cell.setTitle(m_grid->titleForIndex(index));
        slot = std::max(slot, std::ceil(Width + 3 + cell.titleHeightForWidth(Width)));
    }
    cell.setTitle(shown);
    m_grid->setThumbSize(QSizeF(Width, slot));
    // One row of thumbnails shows whole.
    setMinimumHeight(int(slot + 2 * m_grid->margin()) + 2 * frameWidth());
    m_grid->reloadData();
}

QSize IXTemplateGridFrame::sizeHint() const
{
    return {460, minimumHeight()};
}
