#pragma once

#include <QString>

class IXFileHandle;

// A picture that a Windows text note's RTF names: its file handle (owned by the object
// manager) and its hyperlink.
struct IXTextNoteImageFileInfo {
    IXFileHandle* imageFileHandle = nullptr;
    QString imageHyperLink;
};
