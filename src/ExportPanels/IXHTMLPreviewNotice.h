#pragma once

#include "ExportPanels/IXHTMLPreviewView.h"

class QLabel;

// The preview view of a program without a web engine, or whose engine cannot start: it says
// so (the reason given, or that this program shows no previews) and where the preview page was
// written (or the error) instead of showing it, and has no picture.
class IXHTMLPreviewNotice : public IXHTMLPreviewView {
public:
    explicit IXHTMLPreviewNotice(QWidget* parent, const QString& reason = {});

    QWidget* widget() const override;
    void loadPage(const QUrl& url) override;
    void showError(const QString& text) override;
    QImage picture() const override { return {}; }

private:
    QLabel* m_label;
    QString m_reason;
};
