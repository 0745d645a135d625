#include "ExportPanels/IXTemplateGridFrame.h"

#include "DocumentWindow/Templates/IXGridImageView.h"
#include "DocumentWindow/Templates/IXThumbnailCell.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
constexpr int HintedWidth = 460;
}  // namespace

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
    fitRows();
    m_grid->reloadData();
}

void IXTemplateGridFrame::fitRows()
{
    // Three rows hold the shipped templates in the narrowest pane; a long list of the user's
    // own scrolls rather than growing the window past the screen.
    constexpr int MostRowsShown = 3;
    // Until shown, the frame has no width of its own yet: the one it asks for stands in.
    const int width = isVisible() ? viewport()->width() : HintedWidth - 2 * frameWidth();
    const int columns = m_grid->columnsForWidth(width);
    const int rows = std::clamp((m_grid->numberOfItems() + columns - 1) / columns, 1, MostRowsShown);
    const int height = int(m_grid->heightForRows(rows)) + 2 * frameWidth();
    if (height != minimumHeight()) setMinimumHeight(height);
}

void IXTemplateGridFrame::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitRows();
}

QSize IXTemplateGridFrame::sizeHint() const
{
    return {HintedWidth, minimumHeight()};
}
