#pragma once

#include "Platform/Core/PLError.h"
#include "Platform/Core/PLWorkerThread.h"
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
#include <optional>
#include <vector>

// Runs a style sheet over a document on a worker thread, once for each run in their order, at
// most Ahead results ahead of the caller that takes them: the slides of one part of a map are
// written while the next part's are made, and only a few parts are ever whole in memory. Each
// result's slides (its root's "p:sld" children) are prepared and taken into documents of their
// own (PLXMLTakenElement) on a second worker, while the first runs the sheet again: off the
// caller's way, and neither worker slower than the caller. Owns the input, freed on the first
// worker after the last run. The first failed run is the last. The destructor stops the run
// under way and drops what was not taken. Without worker threads (the system starts none) the
// caller makes each run's slides as it asks for them.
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

    // A slide of a result: its name ("p:cSld/@name") and its element in a document of its own
    // (null when the element's bytes do not parse).
    struct Slide {
        QString name;
        PLXMLDocument document;
    };
    using Slides = std::vector<Slide>;
    // Called on the worker for each slide's element before it is taken.
    using Prepare = std::function<void(PLXMLElement slide)>;

    IXPowerPointSlideParts(std::shared_ptr<const PLXSLTStyleSheet> sheet, PLXMLDocument input, QList<Run> runs,
                           Prepare prepare);
    ~IXPowerPointSlideParts();
    IXPowerPointSlideParts(const IXPowerPointSlideParts&) = delete;
    IXPowerPointSlideParts& operator=(const IXPowerPointSlideParts&) = delete;

    // The next run's slides, waited for while goOn (when given) answers true, asked every few
    // milliseconds; nothing, with the run's error when it failed, without one when goOn said
    // false or every result was taken.
    std::optional<Slides> next(const std::function<bool()>& goOn, PLError* error);
    // Whether every run's result was taken, none failed.
    bool finished();

private:
    struct Result {
        std::optional<Slides> slides;
        PLError error;
    };
    struct Made {
        PLXMLDocument document;
        PLError error;
    };
    // The first worker: the sheet's runs, their results for the second.
    void work();
    // The sheet run once (goOn asked while it transforms).
    Made made(const Run& run, const std::function<bool()>& goOn) const;
    // A run's result as the caller takes it: its slides, or its error.
    Result resultOf(Made made) const;
    // The second worker: each result's slides.
    void take();
    // The result's slides, each prepared and taken (the result keeps what else it holds).
    Slides slides(PLXMLDocument& result) const;

    const std::shared_ptr<const PLXSLTStyleSheet> m_sheet;
    PLXMLDocument m_input;
    const QList<Run> m_runs;
    const Prepare m_prepare;
    std::mutex m_mutex;
    std::condition_variable m_resultReady;
    std::condition_variable m_resultTaken;
    // The sheet's results waiting for the second worker (at most one), and its wake-up.
    std::deque<Made> m_made;
    bool m_lastMade = false;
    std::condition_variable m_madeChanged;
    std::deque<Result> m_ready;
    // Results the caller has taken.
    qsizetype m_taken = 0;
    bool m_failed = false;
    std::atomic<bool> m_stopping = false;
    PLWorkerThread m_worker;
    PLWorkerThread m_taker;
};
