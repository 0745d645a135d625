#pragma once

#include <QtGlobal>

// The rectangle, point and size records of the Windows edition's files: signed 32-bit fields,
// little-endian, in this order.
struct IXWinRect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    bool operator==(const IXWinRect&) const = default;
};

struct IXWinPoint {
    qint32 x = 0;
    qint32 y = 0;
    bool operator==(const IXWinPoint&) const = default;
};

struct IXWinSize {
    qint32 width = 0;
    qint32 height = 0;
    bool operator==(const IXWinSize&) const = default;
};
