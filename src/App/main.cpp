// Starts the editor: the application object, the shared services, the start-up sequence of
// the application delegate, and the map files named on the command line.
//
// IX_SCREENSHOT=<file.png> saves a picture of the front document window once it has been shown
// for IX_SCREENSHOT_DELAY milliseconds (default 1000), prints the file of the document it shows
// and quits: a way to look at the window without a display (QT_QPA_PLATFORM=offscreen).
#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Application/IXShellServices.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Documents/IXDocumentReadAhead.h"
#include "DocumentWindow/Templates/IXTemplateStorage.h"
#include "DocumentWindow/Window/IXQuickViewController.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "DocumentWindow/Window/IXWindowToolbar.h"
#include "ExportPanels/IXExportPanelController.h"
#include "ExportPanels/IXHTMLPreviewModule.h"
#include "ExportPanels/IXWebEngineStart.h"
#include "MapLayout/IXInfoTagPresenting.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXStartupServices.h"
#include "MediaCatalog/IXMCStorage.h"
#include "MediaLibrary/IXMCMediaBrowser.h"
#include "Office/IXOfficeExporters.h"
#include "Office/IXPPTDocumentImporter.h"
#include "Office/IXWordBinaryDocumentImporter.h"
#include "Office/IXWordDocumentImporter.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLExitGuard.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/System/PLOutput.h"
#include "Platform/Text/PLSpellChecker.h"
#include "Utilities/UTStartupTrace.h"
#include "UtilityWidgets/UTInfoTag.h"
#include "UtilityWidgets/UTInfoTagWindow.h"
#include "WindowsProject/Import/IXWINDocumentImporter.h"
#include "WindowsProject/PackAndGo/IXWindowsProjectExporters.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstdio>


namespace {

// IX_STARTUP_TRACE=1 prints the wall-clock time (ms since the epoch) of the start-up's
// milestones (UTStartupTrace), among them when the splash and the first map view are first
// painted, and quits after the map's frame: the start-up benchmark (bench/startup.sh) reads
// these lines.
class StartupTrace : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    try {
        if (event->type() != QEvent::Paint) return false;
        const char* name = watched->metaObject()->className();
        if (!m_splash && watched == IXAppController::sharedController().splashWindow()) {
            m_splash = true;
            UTStartupTrace::mark("splash-painted");
        } else if (!m_map && qstrcmp(name, "IXMapView") == 0) {
            m_map = true;
            UTStartupTrace::mark("map-paint-start");
            // After this paint has run.
            QTimer::singleShot(0, PLExceptionBoundary::guard([] {
                UTStartupTrace::mark("map-painted");
                QCoreApplication::exit(0);
            }));
        }
        return false;
    } catch (...) {
        PLExceptionBoundary::caught();
        return false;
    }

private:
    bool m_splash = false;
    bool m_map = false;
};

void scheduleScreenshot(IXApplication& application)
{
    const QString path = qEnvironmentVariable("IX_SCREENSHOT");
    if (path.isEmpty()) return;
    bool ok = false;
    int delay = qEnvironmentVariableIntValue("IX_SCREENSHOT_DELAY", &ok);
    if (!ok) delay = 1000;
    auto* poll = new QTimer(&application);
    poll->setInterval(50);
    PLExceptionBoundary::connect(poll, &QTimer::timeout, &application, [poll, path, delay, &application] {
        IXDocument* document = IXDocumentController::shared().documents().value(0);
        QWidget* window = document ? document->window() : nullptr;
        if (!window || !window->isVisible()) return;
        poll->stop();
        QTimer::singleShot(delay, &application, PLExceptionBoundary::guard([path, &application] {
            IXDocument* front = IXDocumentController::shared().documents().value(0);
            QWidget* shown = front ? front->window() : nullptr;
            const QByteArray picture
                = shown ? PLImage::fromQImage(shown->grab().toImage()).PNGRepresentation() : QByteArray();
            const bool saved = !picture.isEmpty() && PLOutput::write(path, picture);
            if (!saved) std::fprintf(stderr, "ideaflux: the screenshot could not be saved to %s\n", qPrintable(path));
            // Which document the picture shows: its file, or an empty line for an untitled one.
            if (saved) std::printf("%s\n", qPrintable(front->fileName()));
            application.exit(saved ? 0 : 1);
        }));
    });
    poll->start();
}

}  // namespace

int main(int argc, char** argv)
{
#if IX_WEB_PREVIEW
    // The program started again to learn whether the web engine starts here (IXWebEngineStart).
    if (argc == 2 && qstrcmp(argv[1], IXWebEngineStart::ProbeArgument) == 0)
        return IXWebEngineStart::probeMain(argc, argv);
#endif
    UTStartupTrace::mark("main");
    // The spelling dictionary is read on a worker thread while the rest starts.
    PLSpellChecker::sharedChecker();
    QCoreApplication::setOrganizationName(QStringLiteral("Ideaflux"));
    QCoreApplication::setApplicationName(QStringLiteral("Ideaflux"));
#if IX_WEB_PREVIEW
    // The web engine's views share the application's graphics contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    IXApplication application(argc, argv);
    // An exit() from inside the program (Qt's X platform calls exit(1) when the display goes
    // away, in the start-up's events too) ends it at once, leaving every window as it is.
    PLExitGuard::arm();
    // The program ends when its last document closes (below), never because an alert or a
    // panel was the last window shown: a file that did not open at launch leaves only its alert.
    application.setQuitOnLastWindowClosed(false);
    StartupTrace trace;
    if (qEnvironmentVariableIsSet("IX_STARTUP_TRACE")) application.installEventFilter(&trace);
    // What the tools install too, then the shell's own services.
    IXStartupServices::install();
    // The first map named is read on a worker while the rest starts (the readers need only
    // the services above).
    const QStringList arguments = application.arguments().mid(1);
    bool readingAhead = false;
    if (!arguments.isEmpty()) {
        const QString first = QFileInfo(arguments.first()).absoluteFilePath();
        if (const auto type = IXDocumentTypes::typeForPath(first); type && QFileInfo(first).isFile()) {
            UTStartupTrace::mark("read-ahead-start");
            IXDocumentReadAhead::start(first, type->name);
            readingAhead = true;
        }
    }
    // The catalog window before the store: it must go before the store closes at quit.
    IXMCMediaBrowser::install();
    IXMCStorage::install();
    IXWINDocumentImporter::install();
    IXWordDocumentImporter::install();
    IXWordBinaryDocumentImporter::install();
    IXPPTDocumentImporter::install();
    IXOfficeExporters::install();
    IXWindowsProjectExporters::install();
    IXExportPanelController::install();
#if IX_WEB_PREVIEW
    IXHTMLPreviewModule::install(
        IXHTMLPreviewModule::defaultFolders(),
        {QCoreApplication::applicationFilePath(), QLatin1String(IXWebEngineStart::ProbeArgument)});
#endif
    IXShellServices services;
    IXApplicationServices::install(&services);
    IXInfoTagPresenting::install(UTInfoTag::sharedInstance());
    IXToolManager::sharedManager();
    IXWindowController::installAsShellControllers();
    IXQuickViewControlling::install(&IXQuickViewController::sharedController());
    IXTemplateStorage::sharedStorage();

    IXAppController& delegate = IXAppController::sharedController();
    application.setDelegate(&delegate);
    delegate.applicationWillFinishLaunching();

    // Files named on the command line open before the first document would, which then stays
    // away; failures are shown to the user by the document controller.
    // The window's pictures are read while the map is (the first window would read them), the
    // image plugins are loaded (the first menu bar's standard picture is read by a reader that
    // asks every plugin), and the font of its texts is found (the first text measured reads
    // the font configuration).
    if (readingAhead) {
        IXWindowToolbar::preparePictures();
        (void)QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        (void)QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Ideaflux"));
    }
    if (!arguments.isEmpty()) UTStartupTrace::mark("opening");
    for (const QString& argument : arguments) {
        PLError error;
        if (IXDocumentController::shared().openDocument(QFileInfo(argument).absoluteFilePath(), true, &error)) continue;
        QString text = error.localizedDescription();
        const QString why = error.userInfo().value(PLError::UnderlyingErrorKey).toString();
        if (!why.isEmpty()) text += QLatin1Char(' ') + QString(why).replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::fprintf(stderr, "ideaflux: %s: %s\n", qPrintable(argument), qPrintable(text));
        // The alert comes in a moment; the splash would stand in front of it.
        delegate.closeSplash();
    }
    // A read ahead that no opening took (the file was open already) ends here.
    IXDocumentReadAhead::discard();
    delegate.applicationDidFinishLaunching();
    scheduleScreenshot(application);

    // Closing the last document window ends the program, also while the splash is still up: the
    // list empties only when a window closes, so a start that has shown no document yet (its
    // file did not open) still gets its first map.
    PLExceptionBoundary::connect(&IXDocumentController::shared(), &IXDocumentController::documentsChanged, &application,
                                 [] {
                                     if (IXDocumentController::shared().documents().isEmpty()) QCoreApplication::quit();
                                 });

    // Again, before the statics the start-up has made.
    PLExitGuard::rearm();
    const int status = application.exec();
    delegate.applicationWillTerminate();
    if (!IXDocumentController::shared().documents().isEmpty()) {
        // Ended from outside with documents open: their changes go to recovery copies, offered
        // at the next start; the windows are not torn down after the application object.
        IXDocumentController::shared().autosaveAllDocuments();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    IXLayoutCellFactory::install(nullptr);
    PLExitGuard::disarm();
    return status;
}
