#pragma once

#include <QFlags>
#include <QFont>
#include <QFontDialog>

// A font dialog that knows which of its controls the user changed last, so that a pick
// changes each selected object's own font by that much and no more (convertFont): a face
// picked keeps each font's family and size, a size keeps family and face, a family keeps face
// and size. It shows a font as the font system draws it (setPanelFont), so that a family that
// is not installed shows as the family standing in for it. Main thread only.
class UTFontPanel : public QFontDialog {
    Q_OBJECT

public:
    // What the last pick changed.
    enum Change { Family = 1, Face = 2, Size = 4 };
    Q_DECLARE_FLAGS(Changes, Change)

    explicit UTFontPanel(QWidget* parent = nullptr);

    // Shows the font without announcing it; the next pick is measured against it.
    void setPanelFont(const QFont& font);
    // The font with the last pick's changes applied; the font itself when nothing was picked.
    QFont convertFont(const QFont& font) const;
    Changes lastChanges() const { return m_changes; }

private:
    void fontPicked(const QFont& font);

    QFont m_shown;
    Changes m_changes;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(UTFontPanel::Changes)
