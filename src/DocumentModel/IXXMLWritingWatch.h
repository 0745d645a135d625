#pragma once

#include <functional>

// Lets the caller of a long writing of the node tree as XML (a large map's document XML)
// report progress and answer Cancel meanwhile. While one lives, each branch written on its
// thread asks goesOn() as it starts, which asks the watch's goOn every AskEvery branches;
// once goOn has answered false, branches write nothing below their own element and stopped()
// tells the caller to drop what was written. Lives on the stack of the thread that writes;
// watches may nest (the innermost is asked), and goOn is only ever asked on that thread.
class IXXMLWritingWatch {
public:
    static constexpr int AskEvery = 256;

    explicit IXXMLWritingWatch(std::function<bool()> goOn);
    ~IXXMLWritingWatch();
    IXXMLWritingWatch(const IXXMLWritingWatch&) = delete;
    IXXMLWritingWatch& operator=(const IXXMLWritingWatch&) = delete;

    bool stopped() const { return m_stopped; }
    // Whether the branch about to be written on this thread goes on (true without a watch).
    static bool goesOn();

private:
    std::function<bool()> m_goOn;
    IXXMLWritingWatch* m_outer;
    int m_untilAsked = AskEvery;
    bool m_stopped = false;
};
