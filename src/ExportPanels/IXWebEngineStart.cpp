#include "ExportPanels/IXWebEngineStart.h"

#include "ExportPanels/IXHTMLPreviewModule.h"

#include <QApplication>
#include <QProcess>

#include <cstdio>

namespace {

constexpr const char* FlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
// A first start of the engine reads its resources from a cold disk: generous, but a probe that
// hangs must not hold the window for ever.
constexpr int ProbeMilliseconds = 30000;

bool runProbe(const QStringList& command, QString* failure)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.value(0), command.mid(1));
    if (!process.waitForStarted()) {
        *failure = process.errorString();
        return false;
    }
    if (!process.waitForFinished(ProbeMilliseconds)) {
        process.kill();
        process.waitForFinished();
        *failure = QStringLiteral("no page within %1 s").arg(ProbeMilliseconds / 1000);
        return false;
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
    // The engine's own last words say why (a fatal check names its cause).
    const QList<QByteArray> lines = process.readAll().trimmed().split('\n');
    *failure = QString::fromLocal8Bit(lines.value(lines.size() - 1)).trimmed();
    if (failure->isEmpty()) *failure = QStringLiteral("the engine ended with status %1").arg(process.exitCode());
    return false;
}

}  // namespace

void IXWebEngineStart::prepareEnvironment(bool asRoot)
{
    if (asRoot && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

bool IXWebEngineStart::probe(const QStringList& command, QString* failure)
{
    QString reason;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool started = runProbe(command, &reason);
    const QByteArray flags = qgetenv(FlagsVariable);
    if (!started && !flags.contains("--disable-gpu")) {
        // Without a usable graphics processor the engine gives up; it can draw without one.
        const QByteArray withoutGpu = (flags + " --disable-gpu").trimmed();
        qputenv(FlagsVariable, withoutGpu);
        QString second;
        started = runProbe(command, &second);
        if (!started && flags.isEmpty())
            qunsetenv(FlagsVariable);
        else if (!started)
            qputenv(FlagsVariable, flags);
    }
    QApplication::restoreOverrideCursor();
    if (failure) *failure = started ? QString() : reason;
    return started;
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
