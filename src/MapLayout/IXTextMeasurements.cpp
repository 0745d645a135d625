/*
 * Keeps the sizes of laid-out texts in a hash table, so that the same text, style and container is
 * laid out once. A lookup reduces the text to a probe, turns its style into an index, hashes both
 * with the container and walks the slots to an entry. A miss goes through layOut and is then
 * inserted. Inserting into a full table clears everything first, which makes style indexes handed
 * out earlier invalid; the clear count tells callers holding a StyleKey so. Texts whose attributes
 * the key cannot express bypass the table but still count as layouts.
 */
#include "MapLayout/IXTextMeasurements.h"

#include "DocumentModel/IXStyleTextAttributes.h"
#include "Platform/Text/PLFont.h"
#include "Platform/Text/PLParagraphStyle.h"
#include "Platform/Text/PLTextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// The first flag that matches wins, in the order justified, centre, right, left. Vertical flags
// match none of them, so an alignment with only those gives Natural.
PLParagraphStyle::Alignment alignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignJustify) return PLParagraphStyle::Alignment::Justified;
    if (alignment & Qt::AlignHCenter) return PLParagraphStyle::Alignment::Center;
    if (alignment & Qt::AlignRight) return PLParagraphStyle::Alignment::Right;
    if (alignment & Qt::AlignLeft) return PLParagraphStyle::Alignment::Left;
    return PLParagraphStyle::Alignment::Natural;
}

// Each side is rounded up by itself, so the text still fits: 41.2 x 17 becomes 42 x 17.
PLSize roundedUp(const QRectF& rect)
{
    return PLSize(float(std::ceil(rect.width())), float(std::ceil(rect.height())));
}

}  // namespace

IXTextMeasurements& IXTextMeasurements::shared()
{
    static IXTextMeasurements measurements;
    return measurements;
}

PLAttributedString IXTextMeasurements::attributedString(const QString& text, const IXStyleTextAttributes& attributes)
{
    return PLAttributedString(text, textAttributes(attributes));
}

PLTextAttributes IXTextMeasurements::textAttributes(const IXStyleTextAttributes& attributes)
{
    PLTextAttributes textAttributes;
    // Without a font the attribute stays unset, and the cache key then holds no font either.
    if (attributes.font) textAttributes.font = PLFont::fromQFont(*attributes.font);
    if (attributes.paragraphStyle) {
        PLParagraphStyle paragraph;
        paragraph.alignment = alignmentOf(attributes.paragraphStyle->alignment());
        textAttributes.paragraphStyle = paragraph;
    }
    // Texts without a colour are black, whatever pen the painter holds.
    textAttributes.foregroundColor =
        attributes.foregroundColor.isNull() ? QColor(Qt::black) : attributes.foregroundColor.toQColor();
    if (!attributes.backgroundColor.isNull()) textAttributes.backgroundColor = attributes.backgroundColor.toQColor();
    return textAttributes;
}

// The probe points at the text's own string, so it must not outlive the text. A text without runs
// keeps the empty style and can still be cached.
std::optional<IXTextMeasurements::Probe> IXTextMeasurements::probeFor(const PLAttributedString& text, PLSize container)
{
    Probe probe{&text.string(), {}, container.width, container.height};
    if (text.runCount() > 1) return std::nullopt;
    if (text.runCount() == 1) {
        // Colours do not move glyphs; any paragraph setting but the alignment might.
        const PLTextAttributes& attributes = text.runAttributes(0);
        if (attributes.paragraphStyle) {
            // With the alignment neutralised, a paragraph style that still differs from the
            // default holds a setting the key does not carry; caching it would mix up texts of
            // different layouts.
            PLParagraphStyle rest = *attributes.paragraphStyle;
            rest.alignment = PLParagraphStyle::Alignment::Natural;
            if (!rest.isDefault()) return std::nullopt;
            probe.style.alignment = attributes.paragraphStyle->alignment;
        }
        // These can change the lines' size but are not in the key either.
        if (attributes.attachment || attributes.superscript || attributes.baselineOffset) return std::nullopt;
        probe.style.font = attributes.font;
    }
    return probe;
}

// Tries the style found last before hashing. The size check matters after a clear, when
// m_lastStyle is 0 and there are no styles.
std::int64_t IXTextMeasurements::findStyle(const Style& style) const
{
    if (m_lastStyle < m_styles.size() && m_styles[m_lastStyle] == style) return m_lastStyle;
    const auto found = m_styleIndex.constFind(style);
    if (found == m_styleIndex.cend()) return -1;
    m_lastStyle = *found;
    return *found;
}

std::uint32_t IXTextMeasurements::makeStyle(const Style& style)
{
    if (const std::int64_t known = findStyle(style); known >= 0) return std::uint32_t(known);
    // The index is the position the style is about to take, so it is read before the push.
    m_lastStyle = std::uint32_t(m_styles.size());
    m_styles.push_back(style);
    m_styleIndex.insert(style, m_lastStyle);
    return m_lastStyle;
}

std::uint32_t IXTextMeasurements::hashOf(std::size_t stringHash, std::uint32_t style, float width, float height)
{
    // + 0.0f makes -0 and 0, which compare equal, hash alike. The string's hash is cut to the 32
    // bits that callers keep of it.
    return std::uint32_t(qHashMulti(std::uint32_t(stringHash), style, width + 0.0f, height + 0.0f));
}

const IXTextMeasurements::Entry* IXTextMeasurements::find(const Probe& probe) const
{
    // Before the first insertion there may be no slots, and the mask below would wrap around.
    if (m_entries.empty()) return nullptr;
    const std::int64_t style = findStyle(probe.style);
    if (style < 0) return nullptr;
    const std::uint32_t hash = hashOf(qHash(*probe.text), std::uint32_t(style), probe.width, probe.height);
    const size_t mask = m_slots.size() - 1;
    // With 16 slots, a hash of 21 starts at slot 5 and goes on to 6, 7 and so forth. At least half
    // the slots are empty, so the walk ends.
    for (size_t at = hash & mask; m_slots[at] != 0; at = (at + 1) & mask) {
        const Entry& entry = m_entries[m_slots[at] - 1];
        // The cheap comparisons come first; the strings are compared only when all else agrees,
        // since different keys can share a hash.
        if (entry.hash == hash && entry.style == std::uint32_t(style) && entry.width == probe.width &&
            entry.height == probe.height && entry.text == *probe.text)
            return &entry;
    }
    return nullptr;
}

void IXTextMeasurements::growSlots(size_t entries)
{
    size_t slotCount = std::max<size_t>(m_slots.size(), 16);
    while (slotCount < 2 * entries) slotCount *= 2;
    // Slots only grow: 8 entries fit in 16, a ninth needs 32.
    if (slotCount == m_slots.size()) return;
    m_slots.assign(slotCount, 0);
    const size_t mask = slotCount - 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Places depend on the mask, so every entry is placed anew, from its stored hash and
        // without reading its string.
        size_t at = m_entries[i].hash & mask;
        while (m_slots[at] != 0) at = (at + 1) & mask;
        m_slots[at] = std::uint32_t(i + 1);
    }
}

void IXTextMeasurements::insert(const QString& string, std::size_t stringHash, std::uint32_t style, float width,
                                float height, const IXTextMeasurement& measurement)
{
    const std::uint32_t hash = hashOf(stringHash, style, width, height);
    // Growing moves the slots, so it has to come before the mask and the walk.
    growSlots(m_entries.size() + 1);
    const size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    for (; m_slots[at] != 0; at = (at + 1) & mask) {
        Entry& entry = m_entries[m_slots[at] - 1];
        if (entry.hash == hash && entry.style == style && entry.width == width && entry.height == height &&
            entry.text == string) {
            // A key already held gets the new measurement in place, keeping one entry per key.
            entry.measurement = measurement;
            return;
        }
    }
    // The size before the push is the new entry's index; one is added because 0 marks an empty
    // slot.
    m_slots[at] = std::uint32_t(m_entries.size() + 1);
    m_entries.push_back(Entry{string, measurement, width, height, hash, style});
}

// Touches nothing of the cache, so threads can call it at once, each with its own layout.
IXTextMeasurement IXTextMeasurements::layOut(PLTextLayout& layout, const PLAttributedString& text, PLSize container)
{
    layout.setForMeasuringOnly(true);
    layout.setText(text);
    layout.setContainerSize(container);
    return IXTextMeasurement{roundedUp(layout.usedRect()), roundedUp(layout.fullRect())};
}

IXTextMeasurement IXTextMeasurements::measure(const PLAttributedString& text, PLSize container)
{
    const std::optional<Probe> probe = probeFor(text, container);
    if (probe) {
        // Returned by value: a later insertion may move the entries.
        if (const Entry* found = find(*probe)) return found->measurement;
    }
    static PLTextLayout* layout = new PLTextLayout;  // kept for the process: one layout serves every miss
    const IXTextMeasurement measurement = layOut(*layout, text, container);
    ++m_layouts;
    if (probe) insertProbed(*probe, measurement);
    return measurement;
}

std::optional<IXTextMeasurement> IXTextMeasurements::cached(const PLAttributedString& text, PLSize container) const
{
    const std::optional<Probe> probe = probeFor(text, container);
    const Entry* found = probe ? find(*probe) : nullptr;
    if (!found) return std::nullopt;
    return found->measurement;
}

void IXTextMeasurements::insertMeasured(const PLAttributedString& text, PLSize container, const IXTextMeasurement& measurement)
{
    // Counted even when the text cannot be kept.
    ++m_layouts;
    if (const std::optional<Probe> probe = probeFor(text, container)) insertProbed(*probe, measurement);
}

void IXTextMeasurements::insertProbed(const Probe& probe, const IXTextMeasurement& measurement)
{
    // Full, it starts over (and forgets its styles) before the style is made.
    if (m_entries.size() >= size_t(capacity())) clear();
    const std::uint32_t style = makeStyle(probe.style);
    insert(*probe.text, qHash(*probe.text), style, probe.width, probe.height, measurement);
}

std::optional<IXTextMeasurements::StyleKey> IXTextMeasurements::styleKeyFor(const PLAttributedString& text)
{
    const std::optional<Probe> probe = probeFor(text, PLSize());
    if (!probe) return std::nullopt;
    // Only the style is used here, so the probe's container is left empty. The clear count dates
    // the index.
    return StyleKey{makeStyle(probe->style), m_clears};
}

void IXTextMeasurements::insertMeasured(const PLAttributedString& text, StyleKey key, std::size_t stringHash,
                                        PLSize container, const IXTextMeasurement& measurement)
{
    // This clear can itself outdate the key, so the key is checked after it. A stale key falls
    // back to the overload that reads the style again.
    if (m_entries.size() >= size_t(capacity())) clear();
    if (key.clears != m_clears) return insertMeasured(text, container, measurement);
    ++m_layouts;
    insert(text.string(), stringHash, key.style, container.width, container.height, measurement);
}

void IXTextMeasurements::prefetchSlot(StyleKey key, std::size_t stringHash, PLSize container) const
{
    // A hint only: skipping it, or a table that grows afterwards, costs speed and not correctness.
    if (m_slots.empty() || key.clears != m_clears) return;
    const std::uint32_t hash = hashOf(stringHash, key.style, container.width, container.height);
    __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
}

void IXTextMeasurements::reserveMore(qsizetype count)
{
    const size_t wanted = m_entries.size() + size_t(count);
    // Beyond the capacity nothing is reserved, as the cache would start over before holding that
    // many.
    if (wanted > size_t(capacity())) return;
    if (wanted > m_entries.capacity()) m_entries.reserve(wanted);
    growSlots(wanted);
}

IXTextMeasurements::Room IXTextMeasurements::makeRoom(qsizetype count)
{
    Room room;
    const size_t entries = size_t(std::clamp<qsizetype>(count, 0, capacity()));
    // Made and dropped: the room stays, its pages written.
    room.m_entries.resize(entries);
    room.m_entries.clear();
    size_t slotCount = 16;
    while (slotCount < 2 * entries) slotCount *= 2;
    // Same sizing as growSlots: 1000 entries get 2048 slots.
    room.m_slots.assign(slotCount, 0);
    return room;
}

void IXTextMeasurements::adoptRoom(Room room, qsizetype count)
{
    // Only an empty cache can swap, since slots in use would be lost with the old table.
    if (m_entries.empty()) {
        if (room.m_entries.capacity() > m_entries.capacity()) m_entries.swap(room.m_entries);
        if (room.m_slots.size() > m_slots.size()) m_slots.swap(room.m_slots);
    }
    reserveMore(count);
}

void IXTextMeasurements::clear()
{
    // Starting over keeps the entries' and slots' memory for what comes next.
    m_entries.clear();
    // Zeroed but not shrunk, so the size stays a power of two for the mask.
    std::fill(m_slots.begin(), m_slots.end(), 0);
    m_styles.clear();
    m_styleIndex.clear();
    m_lastStyle = 0;
    // Indexes start again from 0 and may name other styles, so keys made before must stop
    // matching.
    ++m_clears;
}
