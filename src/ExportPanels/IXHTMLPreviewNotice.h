#pragma once

#include "ExportPanels/IXHTMLPreviewView.h"

class QLabel;

// The preview view of a program without a web engine: it says where the preview page was
// written (or the error) instead of showing it, and has no picture.
class IXHTMLPreviewNotice : public IXHTMLPreviewView {
public:
    explicit IXHTMLPreviewNotice(QWidget* parent);

    QWidget* widget() const override;
    void loadPage(const QUrl& url) override;
    void showError(const QString& text) override;
    QImage picture() const override { return {}; }

private:
    QLabel* m_label;
};
