#pragma once

#include <QScrollArea>

class IXGridImageView;
class IXGridImageViewDataSource;

// The scrolling frame of an export pane's template grid: 128 by 146 point thumbnails on the
// panes' grey-blue ground, titles under the pictures, a yellow selection, one item always
// selected (the first at the start). The data source is not owned.
class IXTemplateGridFrame : public QScrollArea {
    Q_OBJECT
public:
    IXTemplateGridFrame(IXGridImageViewDataSource* source, QWidget* parent = nullptr);

    IXGridImageView* grid() const { return m_grid; }
    QSize sizeHint() const override;

private:
    IXGridImageView* m_grid;
};
