#include "Office/IXPPTSlideReader.h"

#include "Office/IXPowerPointPackage.h"
#include "Office/IXPowerPointText.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Office/UTOfficePackagePart.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLWorkers.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <utility>

IXPPTSlideReader::IXPPTSlideReader(UTOfficePackage& package, QList<UTOfficePackagePart*> slides,
                                   qint64 maximumElements, size_t workers)
    : m_package(package)
    , m_slides(std::move(slides))
    , m_maximumElements(maximumElements)
    // The slide taken and the MaximumSlidesAhead after it.
    , m_entries(std::min(size_t(m_slides.size()), MaximumSlidesAhead + 1))
    , m_slideCount(size_t(m_slides.size()))
{
    PL_ASSERT(m_package.partsListed());
    workers = std::min(workers, m_slideCount);
    for (size_t i = 0; i < workers; ++i) {
        // Fewer workers: the caller reads what none started.
        PLWorkerThread worker = PLWorkerThread::start([this] { work(); }, PLWorkerThread::Fallback::Skip);
        if (!worker.joinable()) break;
        m_workers.push_back(std::move(worker));
    }
}

IXPPTSlideReader::~IXPPTSlideReader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_room.notify_all();
    for (PLWorkerThread& worker : m_workers) worker.join();
}

size_t IXPPTSlideReader::workersFor(qsizetype slides)
{
    // The calling thread builds the map meanwhile: past a few workers it is what takes longest.
    return std::min<size_t>({PLWorkers::cores() - 1, 4, slides > 1 ? size_t(slides - 1) : 0});
}

IXPPTSlideReader::Slide IXPPTSlideReader::take(qsizetype index)
{
    std::unique_lock lock(m_mutex);
    PL_ASSERT(size_t(index) == m_nextToTake && size_t(index) < m_slideCount);
    Entry& entry = entryOf(size_t(index));
    // The window moves on; a worker waiting for room with this slide or the next goes on.
    m_nextToTake = size_t(index) + 1;
    if (entry.state == State::Waiting) {
        m_nextToStart = size_t(index) + 1;
        entry.state = State::Failed;
    } else if (entry.state == State::Reading) {
        if (m_workersWaitingForBytes > 0) m_room.notify_all();
        m_callerWaiting = true;
        m_read.wait(lock, [&entry] { return entry.state == State::Read || entry.state == State::Failed; });
        m_callerWaiting = false;
    }
    std::optional<Slide> slide = std::exchange(entry.slide, std::nullopt);
    m_bytesAhead -= std::exchange(entry.bytes, 0);
    // Free for the slide a ring's length on.
    entry.state = State::Waiting;
    if (m_givingBack.size() >= Batch) {
        if (m_givenBack.empty()) m_givenBack.swap(m_givingBack);
        else std::move(m_givingBack.begin(), m_givingBack.end(), std::back_inserter(m_givenBack));
        m_givingBack.clear();
    }
    // Workers waiting for room for their XML go on at once; those waiting for slides to start
    // once a batch may.
    if (m_workersWaitingForBytes > 0 || (m_workersWaiting > 0 && batchMayStart())) m_room.notify_all();
    lock.unlock();
    // Not started, or a worker failed (out of memory, say): read here, where a failure is the
    // caller's to handle.
    if (!slide) return parsed(fetched(size_t(index)));
    return std::move(*slide);
}

void IXPPTSlideReader::giveBack(Slide slide)
{
    // Freed where it was made: memory a thread frees from another's goes back slowly. Handed
    // over by take, under the lock it takes anyway.
    if (m_workers.empty()) return;
    m_givingBack.push_back(std::move(slide));
}

bool IXPPTSlideReader::batchMayStart() const
{
    // A batch, or the slides left when fewer are.
    const size_t end = std::min(m_nextToTake + MaximumSlidesAhead, m_slideCount);
    return end > m_nextToStart && end - m_nextToStart >= std::min(Batch, m_slideCount - m_nextToStart);
}

void IXPPTSlideReader::work()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop && m_nextToStart < m_slideCount) {
        if (!m_givenBack.empty()) {
            std::vector<Slide> used;
            used.swap(m_givenBack);
            lock.unlock();
            used.clear();
            lock.lock();
            // The emptied list goes back with its room: grown again from nothing for every
            // batch, it was copied over and over on the caller's thread.
            if (m_givenBack.empty()) m_givenBack.swap(used);
            continue;
        }
        if (m_nextToStart >= m_nextToTake + MaximumSlidesAhead) {
            ++m_workersWaiting;
            m_room.wait(lock, [this] { return m_stop || m_nextToStart >= m_slideCount || batchMayStart(); });
            --m_workersWaiting;
            continue;
        }
        const size_t index = m_nextToStart++;
        Entry& entry = entryOf(index);
        entry.state = State::Reading;
        lock.unlock();
        qint64 counted = 0;
        try {
            Fetched bytes = fetched(index);
            const qint64 size = bytes.size();
            lock.lock();
            // Room for its XML, unless the caller needs the slide next.
            ++m_workersWaitingForBytes;
            m_room.wait(lock, [&] {
                return m_stop || index <= m_nextToTake || m_bytesAhead + size <= MaximumBytesAhead;
            });
            --m_workersWaitingForBytes;
            if (m_stop) {
                entry.state = State::Failed;
                break;
            }
            m_bytesAhead += size;
            counted = size;
            lock.unlock();
            Slide slide = parsed(std::move(bytes));
            lock.lock();
            entry.slide = std::move(slide);
            entry.bytes = counted;
            entry.state = State::Read;
        } catch (...) {
            // Read again by the caller, which then meets the failure itself.
            if (!lock.owns_lock()) lock.lock();
            m_bytesAhead -= counted;
            entry.slide.reset();
            entry.state = State::Failed;
        }
        if (m_callerWaiting && index + 1 == m_nextToTake) m_read.notify_one();
    }
}

IXPPTSlideReader::Fetched IXPPTSlideReader::fetched(size_t index) const
{
    const UTOfficePackagePart& slide = *m_slides[qsizetype(index)];
    const UTZipArchive& archive = m_package.zipArchive();
    Fetched fetched;
    fetched.slide = archive.dataByPath(QStringView(slide.partPath()).mid(1), &fetched.slideError);
    // As the part reads them on first use.
    fetched.relationships = UTOfficeRelationshipList::fromData(archive.dataByPath(slide.relationshipsPartPath().mid(1)),
                                                               slide.partPath());
    const QList<UTOfficePackageRelationship> notes
        = fetched.relationships.forType(UTOfficeConstants::RelationshipType_PPT_NotesSlide);
    if (const UTOfficePackagePart* part = IXPowerPointPackage::relatedPartOfType(m_package, slide.partPath(), notes))
        fetched.notes = archive.dataByPath(QStringView(part->partPath()).mid(1));
    return fetched;
}

IXPPTSlideReader::Slide IXPPTSlideReader::parsed(Fetched fetched) const
{
    Slide slide;
    if (fetched.slide)
        slide.xml = PLXMLDocument::fromData(*fetched.slide, &slide.error, m_maximumElements);
    else
        slide.error = std::move(fetched.slideError);
    slide.relationships = std::move(fetched.relationships);
    if (fetched.notes) slide.notes = notesText(*fetched.notes, m_maximumElements);
    return slide;
}

namespace {
// Follows a notes slide's parse: the root's first "p:cSld", its first "p:spTree" and the
// shapes in it, each looked at when it ends and then freed with all else the parse is done with.
class IXPPTNotesShapes : public PLXMLDocument::TreeVisitor {
public:
    void started(PLXMLElement element, int depth) override
    {
        if (depth == 1 && element.hasName("p:cSld") && !m_seenSlideData) {
            m_seenSlideData = true;
            m_inSlideData = true;
        } else if (depth == 2 && m_inSlideData && element.hasName("p:spTree") && !m_seenTree) {
            m_seenTree = true;
            m_inTree = true;
        }
    }

    bool ended(PLXMLElement element, int depth) override
    {
        if (depth == 1) m_inSlideData = false;
        if (depth == 2) m_inTree = false;
        if (depth == 3 && m_inTree && !m_body && element.hasName("p:sp")) look(element);
        // A shape (and what is beside it) is done with once it ends.
        return depth <= 3;
    }

    QString text() const { return (m_body ? *m_body : m_other.value_or(QString())).trimmed(); }

private:
    void look(const PLXMLElement& shape)
    {
        static const QStringList Furniture {QStringLiteral("sldImg"), QStringLiteral("sldNum"), QStringLiteral("hdr"),
                                            QStringLiteral("ftr"), QStringLiteral("dt")};
        const QString type
            = shape.firstChildElement("p:nvSpPr").firstChildElement("p:nvPr").firstChildElement("p:ph").attribute("type");
        const PLXMLElement body = shape.firstChildElement("p:txBody");
        if (type == QLatin1String("body"))
            m_body = IXPowerPointText::drawingMLToString(body);
        else if (!m_other && body && !Furniture.contains(type))
            m_other = IXPowerPointText::drawingMLToString(body);
    }

    bool m_seenSlideData = false;
    bool m_inSlideData = false;
    bool m_seenTree = false;
    bool m_inTree = false;
    // The body placeholder's text, and the first other text's.
    std::optional<QString> m_body;
    std::optional<QString> m_other;
};
}  // namespace

QString IXPPTSlideReader::notesText(QByteArrayView data, qint64 maximumElements)
{
    // As a parse of the bytes in memory refuses them.
    if (data.isEmpty() || data.size() > INT_MAX) return QString();
    qsizetype at = 0;
    const PLXMLDocument::Reader read = [&data, &at](char* buffer, int length) {
        const int count = int(std::min<qsizetype>(length, data.size() - at));
        std::memcpy(buffer, data.data() + at, size_t(count));
        at += count;
        return count;
    };
    IXPPTNotesShapes shapes;
    return PLXMLDocument::readTrees(read, shapes, nullptr, maximumElements) ? shapes.text() : QString();
}
