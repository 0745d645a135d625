#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QString>

// Pictures that tests make to be looked at. They are written only when the environment's
// IX_SAVE_RENDERS names a folder (made when missing); otherwise nothing is written, so a run
// changes neither the source tree nor a shared temporary folder.
class IXSavedRenders {
public:
    // The folder, or an empty string when pictures are not kept.
    static QString folder() { return qEnvironmentVariable("IX_SAVE_RENDERS"); }
    static bool enabled() { return !folder().isEmpty(); }

    // Writes the picture as <folder>/<fileName> ("name.png"); the file's path, or an empty
    // string when pictures are not kept.
    static QString save(const QImage& picture, const QString& fileName)
    {
        if (!enabled()) return {};
        const QString path = QDir(folder()).filePath(fileName);
        QDir().mkpath(QFileInfo(path).absolutePath());
        picture.save(path);
        return path;
    }
    static QString save(const QPixmap& picture, const QString& fileName) { return save(picture.toImage(), fileName); }

    // The widget at 1x ("<name>.png") and 2x ("<name>@2x.png"), on white. Both are painted
    // even when not kept, so the test still paints at both scales.
    // (A template, so that tests without widgets can include this header.)
    template <typename Widget> static void saveWidget(Widget* widget, const QString& name)
    {
        if (!widget) return;
        save(widget->grab(), name + QStringLiteral(".png"));
        QImage twice(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
        twice.setDevicePixelRatio(2);
        twice.fill(Qt::white);
        widget->render(&twice);
        save(twice, name + QStringLiteral("@2x.png"));
    }
};
