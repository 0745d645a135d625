// The entry point of the module the program loads the web engine's preview view from
// (IXHTMLPreviewModule): a view the caller owns.
#include "WebPreview/IXWebEnginePreviewView.h"

extern "C" __attribute__((visibility("default"))) IXHTMLPreviewView* ixMakeWebPreviewView(QWidget* parent)
{
    return new IXWebEnginePreviewView(parent);
}
