#include "ExportPanels/IXHTMLPreviewView.h"

#include "ExportPanels/IXHTMLPreviewNotice.h"

namespace {

IXHTMLPreviewView::Factory& installed()
{
    static IXHTMLPreviewView::Factory factory;
    return factory;
}

}  // namespace

IXHTMLPreviewView::~IXHTMLPreviewView() = default;

void IXHTMLPreviewView::installFactory(Factory factory)
{
    installed() = std::move(factory);
}

bool IXHTMLPreviewView::hasFactory()
{
    return bool(installed());
}

std::unique_ptr<IXHTMLPreviewView> IXHTMLPreviewView::make(QWidget* parent)
{
    if (installed())
        if (auto view = installed()(parent)) return view;
    return std::make_unique<IXHTMLPreviewNotice>(parent);
}
