#pragma once

#include "Platform/Drawing/PLColor.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// An entry of a Windows colour list: its (normalised) name and colour; a raw value of 0 gives
// no colour.
struct IXWINColorObject {
    QString name;
    std::optional<PLColor> color;

    static IXWINColorObject colorObjectWithName(const QString& name, quint32 rawColor);
};
