#pragma once

#include "Platform/Text/PLAttributedString.h"
#include "Platform/Text/PLFont.h"
#include "Platform/Text/PLParagraphStyle.h"
#include "Platform/Drawing/PLSize.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class PLTextLayout;
struct IXStyleTextAttributes;

// What the map's texts need to know of a laid-out text without keeping its layout: the
// rounded-up sizes of the union of its used and of its full line fragments in a container.
struct IXTextMeasurement {
    PLSize usedSize;
    PLSize fullSize;
};

// The process-wide cache of text measurements, keyed by the text, the attributes that change
// its lines (font and paragraph alignment, as the text carries them) and the container size.
// Title cells ask it instead of laying out, so that rebuilding or re-laying out a large map
// after one edit measures only the texts whose text, attributes or box changed. Only texts of
// one run whose paragraph style sets at most the alignment (as attributedString makes them) are
// kept; others are laid out at every call. Bounded: when it holds `capacity()` measurements it
// starts over. Main thread only.
class IXTextMeasurements {
public:
    static IXTextMeasurements& shared();

    // The text of a map cell with the style's attributes (colours included, for drawing; black
    // when the style gives none).
    static PLAttributedString attributedString(const QString& text, const IXStyleTextAttributes& attributes);
    // Those attributes alone, for texts that share them.
    static PLTextAttributes textAttributes(const IXStyleTextAttributes& attributes);
    // The measurement of the text in a container.
    IXTextMeasurement measure(const PLAttributedString& text, PLSize container);
    // The kept measurement, without laying out.
    std::optional<IXTextMeasurement> cached(const PLAttributedString& text, PLSize container) const;
    // Keeps a measurement made elsewhere (by `layOut`, on any thread) as if measure() had made it.
    void insertMeasured(const PLAttributedString& text, PLSize container, const IXTextMeasurement& measurement);
    // What of a text's key its attributes make, read once for the many texts that share them
    // (a map's titles share a few sets); none for a text that is never kept. Good until the
    // cache is cleared.
    struct StyleKey {
        std::uint32_t style = 0;
        std::uint64_t clears = 0;
    };
    std::optional<StyleKey> styleKeyFor(const PLAttributedString& text);
    // insertMeasured for a text whose attributes (or an equal set) gave the key, with the
    // qHash of its string (its low 32 bits do): neither is read again. A key from before a clear
    // is not trusted.
    void insertMeasured(const PLAttributedString& text, StyleKey key, std::size_t stringHash, PLSize container,
                        const IXTextMeasurement& measurement);
    // Starts fetching the slot where that insertMeasured looks first, for a caller that inserts
    // many texts (each slot lies elsewhere in a table too large for the caches).
    void prefetchSlot(StyleKey key, std::size_t stringHash, PLSize container) const;
    // Counts measurements made elsewhere that are not kept, as misses.
    void countMeasured(qsizetype count) { m_layouts += std::uint64_t(count); }
    // Makes room for that many more measurements at once (within the capacity).
    void reserveMore(qsizetype count);

    // Lays the text out in the container with the layout given (the thread's own, made a
    // layout for measuring only): what measure() keeps.
    static IXTextMeasurement layOut(PLTextLayout& layout, const PLAttributedString& text, PLSize container);

    void clear();
    qsizetype count() const { return qsizetype(m_entries.size()); }
    static constexpr qsizetype capacity() { return 1 << 18; }

private:
    // Tests and benchmarks read m_layouts.
    friend class IXTextMeasurementsProbe;

    // What of a text's attributes changes where its lines break and how high they are. A map
    // has a few of these for all its titles: each is kept once and entries name it by index.
    struct Style {
        std::optional<PLFont> font;
        std::optional<PLParagraphStyle::Alignment> alignment;
        bool operator==(const Style&) const = default;
    };
    friend size_t qHash(const Style& style, size_t seed) noexcept
    {
        seed = qHashMulti(seed, style.alignment ? int(*style.alignment) : -1);
        return style.font ? qHashMulti(seed, style.font->family, style.font->pointSize, style.font->bold, style.font->italic)
                          : seed;
    }
    // A kept measurement: the text (shared with the cell's, not copied), the index of its
    // style and the container, with the hash they make together.
    struct Entry {
        QString text;
        IXTextMeasurement measurement;
        float width;
        float height;
        std::uint32_t hash;
        std::uint32_t style;
    };
    // A text that can be kept, as looked for: its string, style and container.
    struct Probe {
        const QString* text;
        Style style;
        float width;
        float height;
    };
    // The probe of a text that can be kept, else nothing.
    static std::optional<Probe> probeFor(const PLAttributedString& text, PLSize container);
    // The index of the style in m_styles (-1 when unknown), and one made when unknown.
    std::int64_t findStyle(const Style& style) const;
    std::uint32_t makeStyle(const Style& style);
    static std::uint32_t hashOf(std::size_t stringHash, std::uint32_t style, float width, float height);
    const Entry* find(const Probe& probe) const;
    void insertProbed(const Probe& probe, const IXTextMeasurement& measurement);
    // Keeps the measurement under the key (there is room: the caller starts over when full).
    void insert(const QString& string, std::size_t stringHash, std::uint32_t style, float width, float height,
                const IXTextMeasurement& measurement);
    // Makes the slots at least twice the entries that can be held without growing.
    void growSlots(size_t entries);

    // Entries in the order kept; slots hold 1 + an entry's index (0 for empty), open
    // addressing by the entry's hash, a power of two at least twice the entries.
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_slots;
    std::vector<Style> m_styles;
    QHash<Style, std::uint32_t> m_styleIndex;
    mutable std::uint32_t m_lastStyle = 0;  // the style found last (most titles share their neighbour's)
    std::uint64_t m_clears = 0;
    // Texts laid out since the start (misses, here or elsewhere).
    std::uint64_t m_layouts = 0;

public:
    // Room for that many more measurements, made on any thread (the cache is not touched there)
    // while the main thread does other work, then adopted: an empty cache that takes a large
    // map's titles does not wait for the fresh memory of its entries and slots.
    class Room {
        friend class IXTextMeasurements;
        std::vector<Entry> m_entries;  // room only, its memory written
        std::vector<std::uint32_t> m_slots;
    };
    static Room makeRoom(qsizetype count);
    // Takes the room if the cache is empty and the room larger; makes room for the count as
    // reserveMore does in any case.
    void adoptRoom(Room room, qsizetype count);
};
