#pragma once

#include "TestSupport/IXSavedRenders.h"
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

// A widget's picture, kept for a person to look at where IX_SAVE_RENDERS says.
inline QImage saveScreenshot(QWidget* widget, const QString& name)
{
    const QImage image = widget->grab().toImage();
    IXSavedRenders::save(image, name + QStringLiteral(".png"));
    return image;
}
