#pragma once

#include "Platform/Core/PLError.h"
#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLElement.h"
#include "Platform/XML/PLXSLTStyleSheet.h"

#include <QList>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Runs a style sheet over a document on a worker thread, once for each run in their order, at most Ahead results ahead of the caller that takes them: the slides of one
// part of a map are written while the next part's are made, and only a few parts are ever
// whole in memory. Owns the input, freed on the worker after the last run. The first failed
// run is the last. The destructor stops the run under way and drops what was not taken.
class IXPowerPointSlideParts {
public:
    static constexpr size_t Ahead = 2;
    // A run's parameters, and the children of one element of the input that the input holds
    // while it runs, from first to last (PLXMLSiblingsAside; the whole input when null): the
    // style sheet then walks only what the run reads, not the whole map each time.
    struct Run {
        PLXSLTStyleSheet::Parameters parameters;
        PLXMLElement first;
        PLXMLElement last;
    };

    IXPowerPointSlideParts(std::shared_ptr<const PLXSLTStyleSheet> sheet, PLXMLDocument input, QList<Run> runs);
    ~IXPowerPointSlideParts();
    IXPowerPointSlideParts(const IXPowerPointSlideParts&) = delete;
    IXPowerPointSlideParts& operator=(const IXPowerPointSlideParts&) = delete;

    // The next run's result, waited for while goOn (when given) answers true, asked every few
    // milliseconds; a null document with the run's error when it failed, without one when
    // goOn said false or every result was taken.
    PLXMLDocument next(const std::function<bool()>& goOn, PLError* error);
    // Whether every run's result was taken, none failed.
    bool finished();

private:
    struct Result {
        PLXMLDocument document;
        PLError error;
    };
    void work();

    const std::shared_ptr<const PLXSLTStyleSheet> m_sheet;
    PLXMLDocument m_input;
    const QList<Run> m_runs;
    std::mutex m_mutex;
    std::condition_variable m_resultReady;
    std::condition_variable m_resultTaken;
    std::deque<Result> m_ready;
    // Results the caller has taken.
    qsizetype m_taken = 0;
    bool m_failed = false;
    std::atomic<bool> m_stopping = false;
    std::thread m_worker;
};
