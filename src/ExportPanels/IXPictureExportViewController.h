#pragma once

#include "ExportPanels/IXExportViewController.h"

#include <QByteArray>
#include <QSize>

#include <memory>

class IXLayoutNode;
class QComboBox;
class QLabel;
class QSlider;

// The picture export's pane over a working copy of "export.picture": the format pop-up, the
// JPEG quality slider (enabled for JPEG only, through "IXIsJPGPictureFormatTransformer"),
// the five include boxes and a live preview of the map drawn for the copy at the preview's
// size (a PDF previewed as a PNG of that size). Every change of the seven options redraws
// the preview on the next turn of the event loop, once however many changes came in that
// turn (a slider drag).
class IXPictureExportViewController : public IXExportViewController {
    Q_OBJECT
public:
    // The export panel's type code of the picture export.
    static constexpr int ExportType = 5;
    static constexpr QSize PreviewSize {240, 180};

    // A loaded pane over a copy of the options for the window's map in the layout (null:
    // the window's mind map).
    static std::unique_ptr<IXPictureExportViewController> make(const QVariantMap& exportOptions,
                                                               IXWindowControlling* windowController,
                                                               std::shared_ptr<IXLayoutNode> layout = nullptr);

    // The bytes the preview shows (in the chosen format), and how often it was drawn.
    const QByteArray& previewData() const { return m_previewData; }
    int previewCount() const { return m_previewCount; }

    QComboBox* formatPopUp() const { return m_format; }
    QSlider* qualitySlider() const { return m_quality; }

protected:
    void viewWillLoad() override;
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    IXPictureExportViewController(const QVariantMap& exportOptions, IXWindowControlling* windowController,
                                  std::shared_ptr<IXLayoutNode> layout);
    void showQuality();
    void schedulePreview();
    void updatePicturePreview();

    std::shared_ptr<IXLayoutNode> m_layout;
    QComboBox* m_format = nullptr;
    QSlider* m_quality = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_preview = nullptr;
    QByteArray m_previewData;
    int m_previewCount = 0;
};
