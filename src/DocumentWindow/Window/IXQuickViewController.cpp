/*
 * Shows one picture at a time in a window that is built on first use and reused after closing.
 * Both ways of showing end in show(), which picks the scale, sets the slider to match and lays the
 * picture out through update(). Moving the slider or resizing the window leads back to update(),
 * the one place that computes geometry. The current picture, path and scale are the shared state,
 * and they must be set before update() runs.
 */
#include "DocumentWindow/Window/IXQuickViewController.h"

#include "DocumentModel/IXApplicationServices.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Cleared by the controller's destructor, so a later request makes a new one instead of using a
// deleted object.
IXQuickViewController* s_shared = nullptr;

// No picture file of a map is larger.
constexpr qint64 MaximumPictureFileSize = qint64(256) << 20;

// Draws the picture scaled to the view.
class PictureView : public QWidget {
public:
    using QWidget::QWidget;
    void setImage(const QImage& image)
    {
        m_image = image;
        QWidget::update();
    }

protected:
    // The picture fills the whole widget, so its scale on screen is set purely by the geometry
    // that update() gives this view. The handler catches everything because exceptions must not
    // pass through Qt's event delivery.
    void paintEvent(QPaintEvent*) override
    try {
        if (m_image.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), m_image);
    } catch (...) {
        PLExceptionBoundary::caught();
    }

private:
    QImage m_image;
};

// The quick view's window tells its controller about resizing and closing.
class QuickViewWindow : public QWidget {
public:
    explicit QuickViewWindow(IXQuickViewController* controller)
        : QWidget(nullptr, Qt::Window)
        , m_controller(controller)
    {
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    try {
        QWidget::resizeEvent(event);
        // The visible area has changed, so the picture has to be centred again.
        m_controller->windowChanged();
    } catch (...) {
        PLExceptionBoundary::caught();
    }
    void closeEvent(QCloseEvent* event) override
    try {
        m_controller->windowWillClose();
        event->accept();
    } catch (...) {
        PLExceptionBoundary::caught();
    }
    // Escape and the desktop's close keys close it, as they do a box: without a window manager
    // there is no other way, and the map's menus, whose Close it would take, are not in it. The
    // keys reach the window when none of its controls took them. The application hands the
    // keyboard back to the map's window as this one hides.
    void keyPressEvent(QKeyEvent* event) override
    try {
        // Escape counts only without modifiers, so combinations with it go on to the default
        // handling.
        const bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
        if (!escape && !isCloseKey(event)) {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        close();
    } catch (...) {
        PLExceptionBoundary::caught();
    }

private:
    static bool isCloseKey(const QKeyEvent* event)
    {
        const QKeySequence pressed(event->keyCombination());
        // Ctrl+W closes the window even where the platform's own close bindings do not list it.
        return pressed == QKeySequence(Qt::CTRL | Qt::Key_W) || QKeySequence::keyBindings(QKeySequence::Close).contains(pressed);
    }

    // Not owned; the controller deletes this window in its destructor, so the pointer outlives its
    // use.
    IXQuickViewController* m_controller;
};

}  // namespace

IXQuickViewController::IXQuickViewController() = default;

IXQuickViewController::~IXQuickViewController()
{
    // Uninstalled only if this controller is the installed one, so destroying another instance
    // leaves the installed one in place.
    if (IXQuickViewControlling::sharedController() == this) IXQuickViewControlling::install(nullptr);
    // The window has no parent, so nothing else deletes it; the guarded pointer is null if it was
    // never built or is already gone.
    delete m_window.data();
    if (s_shared == this) s_shared = nullptr;
}

IXQuickViewController& IXQuickViewController::sharedController()
{
    if (!s_shared) {
        s_shared = new IXQuickViewController;
        // As a child of the application object, the shared controller is deleted with it.
        s_shared->setParent(qApp);
    }
    return *s_shared;
}

QWidget* IXQuickViewController::window()
{
    if (!m_window) loadWindow();
    return m_window;
}

void IXQuickViewController::loadWindow()
{
    auto* window = new QuickViewWindow(this);
    window->setObjectName(QStringLiteral("QuickView"));
    window->setWindowTitle(PLLocalizedStrings::string(QStringLiteral("Quick View")));
    m_window = window;
    m_scroll = new QScrollArea(window);
    // The area must not resize its document, because update() sets that size itself.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto* document = new QWidget;
    m_imageView = new PictureView(document);
    m_scroll->setWidget(document);

    m_scaleControl = new QSlider(Qt::Horizontal, window);
    m_scaleControl->setRange(0, ScaleSteps);
    PLExceptionBoundary::connect(m_scaleControl, &QSlider::valueChanged, this, [this](int value) {
        const double scale = double(value) / ScaleSteps;
        // Ignores the signal caused by show() setting the slider. A scale of 0.4567 puts the
        // slider at 457; the signal brings back 457, which matches, so the exact scale is kept
        // instead of becoming 0.457.
        if (std::lround(m_scale * ScaleSteps) != value) changeScale(scale);
    });
    m_saveButton = new QPushButton(PLLocalizedStrings::string(QStringLiteral("Show in Folder")), window);
    PLExceptionBoundary::connect(m_saveButton, &QPushButton::clicked, this, [this] { openInFinder(); });

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_scaleControl, 1);
    controls->addWidget(m_saveButton);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(controls);
    window->resize(560, 460);
}

void IXQuickViewController::showWithImage(const QImage& image)
{
    // Without a path the button is disabled and the window takes its general title.
    m_path.clear();
    show(image);
}

void IXQuickViewController::showWithPath(const QString& path)
{
    QFile file(path);
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)
        || file.size() > MaximumPictureFileSize)
        return;
    const QImage image = PLImage::decodedImage(file.readAll());
    if (image.isNull()) return;
    // Set only once decoding has succeeded; until then the picture shown before and its path stay
    // as they were.
    m_path = path;
    show(image);
}

QSize IXQuickViewController::availableSize() const
{
    if (!m_scroll) return {};
    // Room for both scroll bars is subtracted whether or not they are showing. An area 560 wide
    // with bars of 16 gives 542.
    const int scroller = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    return QSize(m_scroll->width() - (scroller + 2), m_scroll->height() - (scroller + 2));
}

void IXQuickViewController::show(const QImage& image)
{
    QWidget* window = this->window();
    m_image = image;
    static_cast<PictureView*>(m_imageView)->setImage(image);
    // The scroll area has its size only once the window is laid out.
    if (!window->isVisible()) window->layout()->activate();
    const QSize available = availableSize();
    const double ratio = std::max(1.0, image.devicePixelRatio());
    const double width = image.width() / ratio, height = image.height() / ratio;
    const double fitting
        = width > 0 && height > 0 ? std::min(available.width() / width, available.height() / height) : 1;
    // A 1080 x 400 picture in 540 x 400 of room fits at 0.5 and is shown at 0.475. A 100 x 100
    // picture would fit at 4 and is held at 1; a negative fit, from an area smaller than its
    // scroll bars, becomes 0.
    m_scale = std::clamp(0.95 * fitting, 0.0, 1.0);
    // The scale is already stored here, which is what lets the slider's handler recognise its own
    // echo.
    m_scaleControl->setValue(int(std::lround(m_scale * ScaleSteps)));
    window->setWindowTitle(m_path.isEmpty() ? PLLocalizedStrings::string(QStringLiteral("Quick View"))
                                            : QFileInfo(m_path).fileName());
    // Needed even though the slider was set, since neither an unchanged value nor an echoed one
    // lays anything out.
    update();
    window->show();
    window->raise();
    window->activateWindow();
}

void IXQuickViewController::changeScale(double scale)
{
    // The slider is not moved from here; a caller other than the slider leaves it where it was.
    m_scale = std::clamp(scale, 0.0, 1.0);
    update();
}

void IXQuickViewController::windowChanged()
{
    // The scale is kept on a resize; only the position and the document's size follow the window.
    update();
}

void IXQuickViewController::windowWillClose()
{
    // Releases the picture's memory while the window itself stays for the next showing.
    m_image = QImage();
    if (m_imageView) static_cast<PictureView*>(m_imageView)->setImage(QImage());
    m_path.clear();
}

void IXQuickViewController::update()
{
    // Builds the window if needed, so the controls used below exist.
    window();
    m_saveButton->setEnabled(!m_path.isEmpty());
    const double ratio = std::max(1.0, m_image.devicePixelRatio());
    const int width = int(std::ceil(m_image.width() / ratio * m_scale));
    const int height = int(std::ceil(m_image.height() / ratio * m_scale));
    // A side that scales to less than 20 is raised to 20, so a tiny picture remains visible.
    const QSize view(std::max(MinimumSide, width), std::max(MinimumSide, height));
    // Centred in what is visible: the room kept for scroll bars only sets the fitting scale.
    const QSize visible = m_scroll->contentsRect().size();
    QWidget* document = m_scroll->widget();
    // The document is at least as large as the visible area, which gives the room to centre in. A
    // 300 x 200 picture in 540 x 400 lies at (120, 100); one 800 wide makes the document 800 wide
    // and scrolls.
    document->resize(std::max(visible.width(), width), std::max(visible.height(), height));
    m_imageView->setGeometry(int(std::floor(0.5 * (document->width() - view.width()))),
                             int(std::floor(0.5 * (document->height() - view.height()))), view.width(), view.height());
    document->update();
}

QRect IXQuickViewController::imageViewFrame() const
{
    return m_imageView ? m_imageView->geometry() : QRect();
}

QSize IXQuickViewController::documentViewSize() const
{
    return m_scroll && m_scroll->widget() ? m_scroll->widget()->size() : QSize();
}

void IXQuickViewController::openInFinder()
{
    if (m_path.isEmpty()) return;
    const QString folder = QFileInfo(m_path).absolutePath();
    // The callback carries its own copy of the folder and looks the services up again, so it
    // depends neither on this controller nor on the pointer found here.
    if (IXApplicationServices* services = IXApplicationServices::shared())
        services->openURL(QUrl::fromLocalFile(folder), [folder] {
            if (IXApplicationServices* services = IXApplicationServices::shared()) services->alertNothingOpens(folder);
        });
}
