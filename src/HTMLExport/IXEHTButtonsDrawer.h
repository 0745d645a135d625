#pragma once

#include "Platform/Drawing/PLColor.h"
#include "Platform/Text/PLFont.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Draws the picture buttons of exported pages. The styles are the ".btn" files of a folder
// (the shipped "Html/Buttons" for the shared drawer), read on first use: each names its
// caption font and colour, the widths of its left and right caps and the caption's margins,
// and its state pictures (normal, hovered, pressed ...), which must lie in that folder.
// A button is the left cap, the picture's middle repeated to the width asked for, the right
// cap, and the caption over them. Main thread only.
class IXEHTButtonsDrawer {
public:
    // A style file's meaning: caption font (none below 6 points) and colour, the gaps (caps
    // and caption margins, in pixels) and the readable state pictures in file order.
    struct Style {
        std::optional<PLFont> font;
        PLColor color;
        int leftCap = 0;
        int rightCap = 0;
        int topMargin = 0;
        int bottomMargin = 0;
        QList<QImage> images;
    };

    // The drawer of the shipped styles, made on first call.
    static IXEHTButtonsDrawer& sharedButtonsDrawer();
    // A drawer of the styles in a folder.
    explicit IXEHTButtonsDrawer(QString folder);

    // The style names (file names without ".btn"), sorted.
    QStringList buttonNames() const;
    // The number of state pictures of a style; 0 for a name that is no style.
    int numberOfStatesForButton(const QString& name) const;
    // The button of a style with the caption, the middle width (the caption's own below 20)
    // and the state's picture; a null image for a name that is no style or a state it lacks.
    QImage drawButton(const QString& name, const QString& title, int width, int state) const;
    // The style, or nothing.
    const Style* style(const QString& name) const;

    // The meaning of a style file's lines (fewer than 8: nothing); pictures are found in the
    // folder and never outside it.
    static std::optional<Style> styleFromLines(const QStringList& lines, const QString& folder);
    // The caption font of the first line ("face<TAB>size<TAB>flags"): size + 2 points, bit 0
    // of the flags bold, bit 1 italic; the face's family when it is installed or pinned, else
    // the default family; nothing below 6 points or with fewer than three fields.
    static std::optional<PLFont> fontFromLine(const QString& line);

private:
    void load() const;

    QString m_folder;
    mutable bool m_loaded = false;
    mutable QMap<QString, Style> m_buttons;
};
