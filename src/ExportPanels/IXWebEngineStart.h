#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;
class QTimer;

// What the web engine needs before it starts in this process, and whether it can start at all.
// The engine ends the whole process where it cannot start (its sandbox refuses root, a
// kernel without the namespaces the sandbox needs, a graphics stack it cannot use), so the
// program asks a probe process first: itself started with ProbeArgument, which loads the
// preview module and shows one page. That takes seconds, on a slow machine most of a minute, so
// an object of this class runs the probe while the event loop goes on (the window repaints and
// answers) and tells its handler the answer once, from the event loop. Destroying it before
// then ends the probe: the process is killed and the environment left as it was. Main thread
// only.
class IXWebEngineStart {
public:
    static constexpr const char* ProbeArgument = "--web-preview-probe";
    // A first start of the engine reads its resources from a cold disk: generous, but a probe
    // that hangs must not keep the preview waiting for ever.
    static constexpr int ProbeMilliseconds = 30000;

    // Whether the engine starts, else the reason.
    using Handler = std::function<void(bool started, const QString& failure)>;

    // Starts the probe command. When the engine fails only for want of a graphics processor,
    // it is probed again told to draw without one, and the environment this process starts it
    // from keeps that. A run that gives no answer within the limit has failed. The handler may
    // destroy this object.
    IXWebEngineStart(QStringList command, Handler handler, int limitMilliseconds = ProbeMilliseconds);
    ~IXWebEngineStart();
    IXWebEngineStart(const IXWebEngineStart&) = delete;
    IXWebEngineStart& operator=(const IXWebEngineStart&) = delete;

    // The probe has not answered yet.
    bool isRunning() const { return bool(m_process); }

    // As root the engine runs without its sandbox: the preview loads only the files of the
    // site the program wrote, never the network nor another file (the preview's profile and
    // page refuse every other address). Environment the user set is kept.
    static void prepareEnvironment(bool asRoot);
    // The probe process: an application, the module from its usual folders, one page.
    // Returns the process's exit status.
    static int probeMain(int argc, char** argv);

private:
    void run();
    // One run of the command ended: started, or failed for the reason.
    void ran(bool started, const QString& reason);
    // Puts the engine's flags back as they were before the probe.
    void restoreFlags() const;
    // Lets go of the process (it is deleted later: this may be inside its signal).
    void dropProcess(bool kill);

    QStringList m_command;
    Handler m_handler;
    int m_limitMilliseconds;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTimer> m_timeout;
    QByteArray m_flags;  // the engine's flags before the probe
    bool m_flagsSet = false;
    bool m_withoutGpu = false;  // the second run, told to draw without a graphics processor
    QString m_firstFailure;
};
