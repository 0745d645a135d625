#pragma once

#include <memory>

class IXWINProjectFile;

// Frees the object graphs of large imports on the background release thread
// (`PLBackgroundRelease`), so that the window showing the map need not wait for hundreds of
// thousands of frees. The graph must be referred to by nothing else (the map built from it holds
// none of its objects).
class IXWINGraphRelease {
public:
    // Graphs of fewer objects are freed at once, on the caller's thread.
    static constexpr long long BackgroundObjectCount = 20000;

    static void release(std::unique_ptr<IXWINProjectFile> file);
    // Returns once every graph handed over so far is freed.
    static void waitUntilReleased();
};
