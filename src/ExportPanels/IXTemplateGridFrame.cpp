#include "ExportPanels/IXTemplateGridFrame.h"

#include "DocumentWindow/Templates/IXGridImageView.h"
#include "DocumentWindow/Templates/IXThumbnailCell.h"

#include <QScrollBar>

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
    m_grid->setDataCell(std::move(cell));
    setWidget(m_grid);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    // One row of thumbnails shows whole.
    setMinimumHeight(int(m_grid->thumbSize().height() + 2 * m_grid->margin()) + 2 * frameWidth());
    m_grid->reloadData();
    m_grid->selectItemAtIndex(0);
}

QSize IXTemplateGridFrame::sizeHint() const
{
    return {460, minimumHeight()};
}
