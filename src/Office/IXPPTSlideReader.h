#pragma once

#include "Office/UTOfficeRelationshipList.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLWorkerThread.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QList>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

class UTOfficePackage;
class UTOfficePackagePart;

// Reads the slides of a presentation ahead of the import on worker threads: each slide's XML,
// its relationships and the XML of the notes slide they lead to, parsed as the caller would
// parse them on its own thread. The caller takes the slides in order; a slide no worker has
// started (or one a worker failed on) is read by the caller. At most MaximumSlidesAhead
// slides, holding at most about MaximumBytesAhead bytes of XML, are read ahead of the one the
// caller takes next. Slides handed back once used are freed by the workers too. Workers only
// read the package's archive and, once listed, its part index: while the reader lives, the
// caller must not add or remove parts or give them bytes, and the package's parts must be
// listed. The reader stops and joins its workers when destroyed (a worker in the middle of a
// slide finishes it first).
class IXPPTSlideReader {
public:
    struct Slide {
        // Null when the slide has no bytes or they do not parse; the error tells why, empty
        // only when the package has no entry for the slide.
        PLXMLDocument xml;
        PLError error;
        UTOfficeRelationshipList relationships;
        // The speaker notes of the notes slide the relationships lead to (notesText); empty
        // when there is none, it holds none or it does not parse.
        QString notes;
    };
    static constexpr qint64 MaximumBytesAhead = 16 << 20;
    // Far enough ahead that a worker the system pauses for a while seldom holds up the caller.
    static constexpr size_t MaximumSlidesAhead = 128;
    // Workers that found no room wait until this many slides may start, and slides given back
    // reach them this many at a time: woken for each slide, a worker cost the caller a system
    // call and a lock handed over for every slide it took.
    static constexpr size_t Batch = 32;

    // Starts up to workers threads (none: the caller reads every slide). Each part is read with
    // at most maximumElements elements.
    IXPPTSlideReader(UTOfficePackage& package, QList<UTOfficePackagePart*> slides, qint64 maximumElements,
                     size_t workers);
    ~IXPPTSlideReader();
    IXPPTSlideReader(const IXPPTSlideReader&) = delete;
    IXPPTSlideReader& operator=(const IXPPTSlideReader&) = delete;

    // The slide at index, the one after the slide taken last (the first to begin with).
    Slide take(qsizetype index);
    // A slide taken and used, to be freed on a worker (with others given back, a batch at a time).
    void giveBack(Slide slide);
    // The workers a reader of so many slides starts on this machine.
    static size_t workersFor(qsizetype slides);
    // The speaker notes of a notes slide's bytes, trimmed: the text of the body placeholder
    // of the slide's first shape tree; without one (other programs write plain text boxes),
    // of its first text that is no header, footer, number or date. Empty when the bytes do
    // not parse (with at most maximumElements elements). Read as a stream, one shape at a
    // time: the notes are one text, not worth a tree.
    static QString notesText(QByteArrayView data, qint64 maximumElements);

private:
    enum class State { Waiting, Reading, Read, Failed };
    struct Entry {
        State state = State::Waiting;
        qint64 bytes = 0;
        std::optional<Slide> slide;
    };
    // A slide's bytes and its notes slide's, its relationships already read.
    struct Fetched {
        std::optional<QByteArray> slide;
        PLError slideError;  // why the slide has no bytes, when its entry could not be inflated
        UTOfficeRelationshipList relationships;
        std::optional<QByteArray> notes;
        qint64 size() const { return (slide ? slide->size() : 0) + (notes ? notes->size() : 0); }
    };

    void work();
    // The entry of a slide in flight: the slides from the one taken last to the last one a
    // worker may start share a ring (an entry for every slide was most of a large import's
    // memory touched before its first slide).
    Entry& entryOf(size_t index) { return m_entries[index % m_entries.size()]; }
    // Whether waiting workers may go on: a batch of slides (or all that are left) may start.
    bool batchMayStart() const;
    Fetched fetched(size_t index) const;
    Slide parsed(Fetched fetched) const;

    UTOfficePackage& m_package;
    const QList<UTOfficePackagePart*> m_slides;
    const qint64 m_maximumElements;
    std::mutex m_mutex;
    // Workers wait on m_room for a slide to read or room for its XML; the caller waits on
    // m_read for the slide it takes.
    std::condition_variable m_room;
    std::condition_variable m_read;
    size_t m_workersWaiting = 0;
    size_t m_workersWaitingForBytes = 0;
    bool m_callerWaiting = false;
    std::vector<Entry> m_entries;
    std::vector<Slide> m_givenBack;
    // Slides the caller gave back that are not yet in m_givenBack (the caller's alone).
    std::vector<Slide> m_givingBack;
    const size_t m_slideCount;
    size_t m_nextToStart = 0;
    size_t m_nextToTake = 0;
    // XML bytes of the slides read or being parsed and not yet taken.
    qint64 m_bytesAhead = 0;
    bool m_stop = false;
    std::vector<PLWorkerThread> m_workers;
};
