#pragma once

#include <QString>
#include <QStringList>

// What the web engine needs before it starts in this process, and whether it can start at all.
// The engine ends the whole process where it cannot start (its sandbox refuses root, a
// kernel without the namespaces the sandbox needs, a graphics stack it cannot use), so the
// program asks a probe process first: itself started with ProbeArgument, which loads the
// preview module and shows one page. Main thread only.
class IXWebEngineStart {
public:
    static constexpr const char* ProbeArgument = "--web-preview-probe";

    // As root the engine runs without its sandbox: the preview loads only the local files of
    // the site the program wrote, never the network (the preview's profile refuses remote
    // addresses). Environment the user set is kept.
    static void prepareEnvironment(bool asRoot);
    // Runs the probe command; true when it showed its page within the time allowed, else false
    // with the reason. When the engine fails only for want of a graphics processor, the
    // engine is told to draw without one (in the environment this process starts it from).
    static bool probe(const QStringList& command, QString* failure);
    // The probe process: an application, the module from its usual folders, one page.
    // Returns the process's exit status.
    static int probeMain(int argc, char** argv);
};
