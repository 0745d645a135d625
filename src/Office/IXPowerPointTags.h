#pragma once

#include "Platform/Drawing/PLPoint.h"
#include "Platform/Drawing/PLSize.h"

#include <QString>

// The shape-name tags the PowerPoint export writes for the import to read back:
// "_IX_<uid>_branch_<w>_<h>", "_IX_<uid>_floating_<x>_<y>_<width>_10",
// "_IX_<uid>_Comment_<x>_<y>_<width>_10" and "_IX_Button<n>". A name that does not begin
// with "_IX_" gives nothing, a zero size or a zero point; numbers that do not read are 0.
class IXPowerPointTags {
public:
    // The uid (or the button's number).
    static QString nameFromIXExportTag(const QString& name);
    static PLSize sizeFromIXExportTag(const QString& name);
    static PLPoint offsetFromIXExportTag(const QString& name);
};
