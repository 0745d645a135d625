#pragma once

#include <QScrollArea>

class IXGridImageView;
class IXGridImageViewDataSource;

// The scrolling frame of an export pane's template grid: 128 point wide thumbnails on the
// panes' grey-blue ground, whole titles wrapped under the pictures (the slots at least 146
// points tall and as tall as the longest title needs), a yellow selection, one item always
// selected (the first at the start), every row shown whole up to a few. The data source is not
// owned.
class IXTemplateGridFrame : public QScrollArea {
    Q_OBJECT
public:
    IXTemplateGridFrame(IXGridImageViewDataSource* source, QWidget* parent = nullptr);

    IXGridImageView* grid() const { return m_grid; }
    // Sizes the slots to the titles the data source has now and reloads the grid.
    void reloadData();
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Every row shows whole, up to a few rows (more scroll): the frame's least height follows
    // the rows its width leaves.
    void fitRows();

    IXGridImageView* m_grid;
};
