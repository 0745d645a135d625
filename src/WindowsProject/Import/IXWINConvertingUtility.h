#pragma once

#include <QString>

// The native numbers of the Windows edition's view kinds, which its files record as storage
// labels: branch frame types (0-10), line types (0-7), document layouts (0 mind map, 1 top-
// down, 2 left-right, 4 timeline) and collapser types (0-2). An unknown or empty label gives 0.
// The tables are built once, on first use.
class IXWINConvertingUtility {
public:
    static int convertWinStorageLabelToBranchStyleFrameType(const QString& label);
    static int convertWinStorageLabelToBranchStyleLineType(const QString& label);
    static int convertWinStorageLabelToDocumentLayoutIndex(const QString& label);
    static int convertWinStorageLabelToBranchCollapserType(const QString& label);
};
