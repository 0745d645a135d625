#include "ExportPanels/IXHTMLPreviewView.h"

#include "ExportPanels/IXHTMLPreviewNotice.h"
#include "Platform/Core/PLExceptionBoundary.h"

#include <QDialog>
#include <QShortcut>
#include <QWidget>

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
    std::unique_ptr<IXHTMLPreviewView> view;
    if (installed()) view = installed()(parent);
    if (!view) view = std::make_unique<IXHTMLPreviewNotice>(parent);
    // The engine's page takes every key it is given, Escape too, so the dialog never sees it.
    // The shortcut serves only while the keys are in the view: a list open elsewhere in the
    // dialog closes on Escape before Qt looks shortcuts up, and a window-wide one would then
    // cancel the dialog with the same key.
    QWidget* widget = view->widget();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), widget);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    PLExceptionBoundary::connect(escape, &QShortcut::activated, widget, [widget] {
        if (auto* dialog = qobject_cast<QDialog*>(widget->window())) dialog->reject();
    });
    return view;
}
