#include "Platform/System/PLWorkspace.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QProcess>
#include <QSet>
#include <QUrl>

#include <memory>

namespace {

QStringList& installedOpener()
{
    static QStringList command;
    return command;
}

// The openers still running. Never freed: one still running at exit stays reachable, not a
// leak, and is left to run.
QSet<QProcess*>& runningOpeners()
{
    static auto* running = new QSet<QProcess*>;
    return *running;
}

void openerEnded(QProcess* process)
{
    runningOpeners().remove(process);
    process->deleteLater();
}

}  // namespace

QStringList PLWorkspace::opener()
{
    const QStringList& command = installedOpener();
    return command.isEmpty() ? QStringList {QStringLiteral("xdg-open")} : command;
}

void PLWorkspace::setOpener(const QStringList& command)
{
    installedOpener() = command;
}

int PLWorkspace::openersRunning()
{
    return int(runningOpeners().size());
}

void PLWorkspace::openURL(const QUrl& url, std::function<void()> failed)
{
    QStringList arguments = opener();
    const QString program = arguments.takeFirst();
    arguments.append(url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded));

    // Not owned by anything that ends with the application: deleting a running QProcess kills
    // it, and the browser with it.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto report = std::make_shared<std::function<void()>>(std::move(failed));
    // Queued: a start may fail before start() returns, and the caller hears of it later.
    PLExceptionBoundary::connect(
        process, &QProcess::errorOccurred, process,
        [process, report](QProcess::ProcessError error) {
            // A crash also ends in finished(); only a start that failed ends here.
            if (error != QProcess::FailedToStart) return;
            openerEnded(process);
            if (*report) (*report)();
        },
        Qt::QueuedConnection);
    PLExceptionBoundary::connect(process, &QProcess::finished, process,
                                 [process, report](int code, QProcess::ExitStatus status) {
                                     openerEnded(process);
                                     if ((status != QProcess::NormalExit || code != 0) && *report) (*report)();
                                 });
    runningOpeners().insert(process);
    process->start();
}
