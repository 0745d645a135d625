#pragma once

#include <QLabel>

// A one-line label whose text, when wider than the label, is drawn cut with an ellipsis at its
// end, so a cut text never seems to run on into what stands beside it. text() stays whole;
// isElided() tells whether the shown text is cut.
class UTElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit UTElidingLabel(QWidget* parent = nullptr);

    bool isElided() const;
    // The text as drawn at the label's current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
