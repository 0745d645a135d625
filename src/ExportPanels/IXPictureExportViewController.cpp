/*
 * Builds the picture export pane, binds its controls to the working options and keeps a drawn
 * preview in step with them. make() constructs the pane and then loads it, which registers the
 * format transformer, builds the view and draws the first preview. After that a change travels
 * from a control through the binding to its changed signal, which schedules a redraw, and the
 * redraw reads the working options afresh. The percent label stands outside this path and follows
 * the slider directly.
 */
#include "ExportPanels/IXPictureExportViewController.h"

#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXWindowControlling.h"
#include "ExportPanels/IXOptionBinding.h"
#include "ExportPanels/IXPictureFormatTransformer.h"
#include "MapLayout/IXMapPreview.h"
#include "Office/IXPictureExportOptionSet.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Set = IXPictureExportOptionSet;

QString localized(const char* text)
{
    return PLLocalizedStrings::string(QString::fromLatin1(text));
}

// Every key of the set changes the picture.
const QStringList& observedKeys()
{
    // Collected on the first use and shared by later calls, as the key names stay the same while
    // the program runs.
    static const QStringList keys = [] {
        QStringList names;
        for (const IXAnyOptionKey& key : Set::keys()) names << IXOptionSet::nameOf(key);
        return names;
    }();
    return keys;
}

}  // namespace

IXPictureExportViewController::IXPictureExportViewController(const QVariantMap& exportOptions,
                                                             IXWindowControlling* windowController,
                                                             std::shared_ptr<IXLayoutNode> layout)
    : IXExportViewController(exportOptions, ExportType, windowController)
    , m_layout(std::move(layout))
{
}

std::unique_ptr<IXPictureExportViewController> IXPictureExportViewController::make(
    const QVariantMap& exportOptions, IXWindowControlling* windowController, std::shared_ptr<IXLayoutNode> layout)
{
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    std::unique_ptr<IXPictureExportViewController> pane(
        new IXPictureExportViewController(exportOptions, windowController, std::move(layout)));
    // Loading waits until the object is complete: while the base class is still being constructed,
    // a virtual call would not reach this class's overrides of the load hooks.
    pane->load();
    return pane;
}

void IXPictureExportViewController::viewWillLoad()
{
    // Has to come before loadView(), which refers to the transformer by name when it binds the
    // quality controls. For a second pane the call finds the name taken and changes nothing.
    IXPictureFormatTransformer::registerJPGTransformers();
    IXExportViewController::viewWillLoad();
}

QWidget* IXPictureExportViewController::loadView()
{
    auto* view = new QWidget;
    auto* form = new QFormLayout;

    m_format = new QComboBox(view);
    const std::pair<const char*, int> formats[] = {{"TIFF", IXPictureExportOptions::TIFF},
                                                   {"JPEG", IXPictureExportOptions::JPEG},
                                                   {"PNG", IXPictureExportOptions::PNG},
                                                   {"PDF", IXPictureExportOptions::PDF}};
    for (const auto& [name, format] : formats) m_format->addItem(QString::fromLatin1(name), format);
    binding().bind(m_format, Set::PictureFormat);
    form->addRow(localized("Format:"), m_format);

    auto* qualityRow = new QHBoxLayout;
    m_quality = new QSlider(Qt::Horizontal, view);
    m_quality->setRange(0, 100);
    m_percent = new QLabel(view);
    // Reserves the width of the longest text, so the slider beside the label does not change its
    // length as the value goes from 5 % to 100 %.
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
    qualityRow->addWidget(m_quality, 1);
    qualityRow->addWidget(m_percent);
    binding().bind(m_quality, Set::PictureQuality);
    // The enabled state is derived from the format, not stored: slider and label both watch the
    // format key and are switched together.
    binding().bindEnabled(m_quality, Set::PictureFormat, IXPictureFormatTransformer::IsJPGName);
    binding().bindEnabled(m_percent, Set::PictureFormat, IXPictureFormatTransformer::IsJPGName);
    PLExceptionBoundary::connect(m_quality, &QSlider::valueChanged, m_percent, [this] { showQuality(); });
    form->addRow(localized("Quality:"), qualityRow);

    auto* boxes = new QVBoxLayout;
    // The keys are static members of the option set, so their addresses stay valid; each title is
    // looked up in the string table when its box is made.
    const std::pair<const char*, const IXOptionKey<bool>*> includes[] = {
        {"Branch connections", &Set::IncludeBranchConnections}, {"Floating pictures", &Set::IncludeFloatingPictures},
        {"Floating comments", &Set::IncludeFloatingComments},   {"Object indicators", &Set::IncludeObjectIndicator},
        {"Comment indicators", &Set::IncludeCommentIndicator},
    };
    for (const auto& [title, key] : includes) {
        auto* box = new QCheckBox(localized(title), view);
        binding().bind(box, *key);
        boxes->addWidget(box);
    }
    form->addRow(localized("Include:"), boxes);

    m_preview = new QLabel(view);
    m_preview->setFixedSize(PreviewSize);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);

    auto* column = new QVBoxLayout(view);
    column->addLayout(form);
    column->addWidget(m_preview, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

void IXPictureExportViewController::viewDidLoad()
{
    IXExportViewController::viewDidLoad();
    // The slider was filled with its signals blocked: its label is shown once here.
    showQuality();
    PLExceptionBoundary::connect(&binding(), &IXOptionBinding::changed, this, [this](const QString& key) {
        // Only keys of the picture set lead to a redraw; a change of another key leaves the
        // preview alone.
        if (observedKeys().contains(key)) schedulePreview();
    });
    // Drawn directly and not scheduled, so the first preview is there when this hook returns.
    updatePicturePreview();
}

void IXPictureExportViewController::schedulePreview()
{
    // However many changes one turn brings (a slider drag), one redraw on the next.
    if (PLRunLoop::isPending(this, "preview")) return;
    // Later changes neither postpone nor repeat a waiting request. They need not, as it reads the
    // options when it runs and so sees the last values of the turn.
    PLRunLoop::perform(this, "preview", [this] { updatePicturePreview(); }, {}, PLRunLoop::commonModes());
}

void IXPictureExportViewController::showQuality()
{
    m_percent->setText(QStringLiteral("%1 %").arg(m_quality->value()));
}

void IXPictureExportViewController::updatePicturePreview()
{
    // A request still waiting would draw the same options a second time, so a direct call drops
    // it.
    PLRunLoop::cancel(this, "preview");
    // A local value: replacing PDF by PNG below affects neither the working options nor the format
    // pop-up.
    IXPictureExportOptions options = Set::options(workingOptions());
    // A PDF is previewed as a picture of the preview's size, not a page of the whole map.
    if (options.format == IXPictureExportOptions::PDF) options.format = IXPictureExportOptions::PNG;
    // The size limit is in device pixels. At a ratio of 2 the 240 by 180 label allows 480 by 360
    // pixels, and giving the image the same ratio below brings it back to 240 by 180 on screen;
    // without that it would be twice too large for the label.
    const qreal ratio = m_preview->devicePixelRatioF();
    const PLSize maximum(float(PreviewSize.width() * ratio), float(PreviewSize.height() * ratio));
    const IXMapPreview preview(windowController()->documentNode(), m_layout);
    // When no picture comes back the bytes become empty, so an older preview does not linger; the
    // count still goes up.
    m_previewData = preview.pictureData(options, maximum).value_or(QByteArray());
    ++m_previewCount;
    QImage image = PLImage::decodedImage(m_previewData);
    image.setDevicePixelRatio(ratio);
    m_preview->setPixmap(QPixmap::fromImage(image));
}
