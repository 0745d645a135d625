#include "ExportPanels/IXWebEngineStart.h"

#include "ExportPanels/IXHTMLPreviewModule.h"
#include "Platform/Core/PLExceptionBoundary.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

constexpr const char* FlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

}  // namespace

IXWebEngineStart::IXWebEngineStart(QStringList command, Handler handler, int limitMilliseconds)
    : m_command(std::move(command))
    , m_handler(std::move(handler))
    , m_limitMilliseconds(limitMilliseconds)
    , m_flags(qgetenv(FlagsVariable))
    , m_flagsSet(qEnvironmentVariableIsSet(FlagsVariable))
{
    run();
}

IXWebEngineStart::~IXWebEngineStart()
{
    if (!m_process) return;
    dropProcess(true);
    // A probe ended half way leaves the engine's flags as they were.
    if (m_withoutGpu) restoreFlags();
}

void IXWebEngineStart::restoreFlags() const
{
    if (m_flagsSet)
        qputenv(FlagsVariable, m_flags);
    else
        qunsetenv(FlagsVariable);
}

void IXWebEngineStart::run()
{
    m_process = std::make_unique<QProcess>();
    m_timeout = std::make_unique<QTimer>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QProcess* process = m_process.get();
    PLExceptionBoundary::connect(process, &QProcess::finished, process,
                                 [this, process](int exitCode, QProcess::ExitStatus status) {
                                     if (status == QProcess::NormalExit && exitCode == 0) return ran(true, {});
                                     // The engine's own last words say why (a fatal check names
                                     // its cause).
                                     const QList<QByteArray> lines = process->readAll().trimmed().split('\n');
                                     QString reason = QString::fromLocal8Bit(lines.value(lines.size() - 1)).trimmed();
                                     if (reason.isEmpty())
                                         reason = QStringLiteral("the engine ended with status %1").arg(exitCode);
                                     ran(false, reason);
                                 });
    PLExceptionBoundary::connect(process, &QProcess::errorOccurred, process,
                                 [this, process](QProcess::ProcessError error) {
                                     if (error == QProcess::FailedToStart) ran(false, process->errorString());
                                 });
    m_timeout->setSingleShot(true);
    PLExceptionBoundary::connect(m_timeout.get(), &QTimer::timeout, m_timeout.get(), [this] {
        ran(false, QStringLiteral("no page within %1 s").arg(m_limitMilliseconds / 1000));
    });
    m_timeout->start(m_limitMilliseconds);
    process->start(m_command.value(0), m_command.mid(1));
}

void IXWebEngineStart::dropProcess(bool kill)
{
    QProcess* process = m_process.release();
    process->disconnect();
    if (kill && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished();
    }
    process->deleteLater();
    // Stopped now: a deletion made later waits until the event loop it was asked from turns
    // again, and a box's own loop (the export's question) may keep it waiting past the limit.
    QTimer* timeout = m_timeout.release();
    timeout->stop();
    timeout->disconnect();
    timeout->deleteLater();
}

void IXWebEngineStart::ran(bool started, const QString& reason)
{
    dropProcess(!started);
    if (!started && !m_withoutGpu && !m_flags.contains("--disable-gpu")) {
        // Without a usable graphics processor the engine gives up; it can draw without one.
        m_firstFailure = reason;
        m_withoutGpu = true;
        qputenv(FlagsVariable, (m_flags + " --disable-gpu").trimmed());
        return run();
    }
    if (!started && m_withoutGpu) restoreFlags();
    const QString failure = started ? QString() : (m_withoutGpu ? m_firstFailure : reason);
    // The handler may destroy this object: nothing here is touched after it.
    const Handler handler = std::move(m_handler);
    handler(started, failure);
}

void IXWebEngineStart::prepareEnvironment(bool asRoot)
{
    if (asRoot && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

int IXWebEngineStart::probeMain(int argc, char** argv)
{
    // As the program's own start does for the engine's views.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QString failure;
    const auto probe = reinterpret_cast<int (*)()>(
        IXHTMLPreviewModule::resolve(IXHTMLPreviewModule::defaultFolders(), "ixProbeWebPreview", &failure));
    if (!probe) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 2;
    }
    return probe();
}
