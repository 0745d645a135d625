#pragma once

#include <QString>

#include <memory>

class IXDocumentNode;

// A map file read on a worker thread ahead of its opening: `main` starts it for the first map
// named on the command line as soon as the readers' services are in place, so that the package
// is read while the window system, the shell's services and the splash start. Opening the same
// file as the same type takes the node (IXDocument::fromFile), waiting for the worker if it is
// still reading; a read that failed is not handed over, so the file is read again where it is
// opened and fails there with its usual error. Only native maps are read ahead (importers may
// need the main thread). One read at a time, taken at most once; start, take and discard are
// for the main thread.
class IXDocumentReadAhead {
public:
    // Begins reading the file at the absolute path (a read begun before and not taken is
    // dropped first). Other types than the native one are left to be read at their opening.
    static void start(const QString& path, const QString& typeName);
    // The node read ahead for the path and type, its working path set and its content
    // validated, or null when none was begun for them or the read failed; the read is over
    // afterwards either way when it was for them.
    static std::shared_ptr<IXDocumentNode> take(const QString& path, const QString& typeName);
    // Waits for a read that was not taken and drops it.
    static void discard();
};
