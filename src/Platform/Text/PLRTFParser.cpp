/*
 * Turns RTF bytes into attributed text in one forward pass. A stack of frames holds the state of
 * the open groups: an opening brace copies the top frame, a closing brace drops it, and the top
 * frame's destination decides where text goes. Text moves from undecoded bytes through the
 * destination switch into a buffer of equally formatted characters, then into the output, where
 * paragraph styles are laid over it. Each stage has its own flush, which must run before the state
 * it depends on changes, or text gets the wrong code page, format or position.
 */
#include "Platform/Text/PLRTFParser.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace PLRTFParsing {

// Keeps the first error and drops later ones, so the result names the earliest damage. On its own
// this lets reading go on; fail() also ends the loop in run().
void PLRTFParser::report(int code, const QString& reason)
{
    if (!error) {
        const qsizetype offset = m_pos ? m_pos - m_data : 0;
        error = PLError(QStringLiteral("Ideaflux"), code,
                        {{PLError::FailureReasonKey, QStringLiteral("%1 (at byte %2)").arg(reason).arg(offset)}});
    }
}

void PLRTFParser::fail(int code, const QString& reason)
{
    report(code, reason);
    m_stopped = true;
}

PLAttributedString PLRTFParser::run()
{
    // Moving to the first brace makes pushGroup() the first step, so top() has a frame for
    // everything that follows. Without a brace the loop below does not run at all.
    m_pos = m_data;
    while (m_pos < m_end && *m_pos != '{') ++m_pos; // isRTF has checked that only white space comes first
    while (m_pos < m_end && !m_stopped && !m_done) {
        switch (*m_pos) {
        case '{':
            ++m_pos;
            pushGroup();
            break;
        case '}':
            ++m_pos;
            popGroup();
            break;
        case '\\':
            parseControl();
            break;
        case '\r':
        case '\n':
            ++m_pos;
            break;
        default:
            if (top().dest == Dest::Pict)
                handlePictBytes();
            else
                handleTextBytes();
        }
    }
    // m_done is set once the outermost group has closed, so reaching the end without it means that
    // groups are still open. finish() then saves what they hold.
    if (!m_done && !m_stopped && !m_frames.empty())
        fail(PLRTFReader::TruncatedError, QStringLiteral("The RTF data ends inside a group"));
    finish();
    return std::move(m_out);
}

void PLRTFParser::finish()
{
    // Frames are left only when the input ended or failed early, since popGroup() and skipGroup()
    // empty the stack at a regular end. The order matters because each step feeds the next: bytes
    // become text, text enters the buffer, the buffer enters the output, and the paragraph style
    // covers that output.
    if (!m_frames.empty()) {
        flushBytes();
        flushSurrogate();
        flushBuffer();
        applyParagraph();
    }
    // Every cell paragraph ends with "\n", the last one of the text too.
    if (m_deepestOpenTable > 0 && tableLevel(1).cellOpen && m_out.length() > 0
        && m_out.string().back() != QLatin1Char('\n'))
    {
        // The added newline takes the look of the last character but not its attachment, which
        // belongs to a single attachment character.
        PLTextAttributes attributes = m_out.attributesAt(m_out.length() - 1);
        attributes.attachment.reset();
        m_out.append(QStringLiteral("\n"), attributes);
    }
    // Tables close from the innermost level outwards, and applyTables() runs when none is open any
    // more.
    for (int level = m_deepestOpenTable; level >= 1; --level) closeTable(level, m_out.length());
    applyTables();
}

void PLRTFParser::pushGroup()
{
    // Waiting bytes belong to the outer group, so they are decoded before its frame is copied. The
    // count of fallback characters to skip does not carry across a brace either.
    flushBytes();
    flushSurrogate();
    m_ucSkip = 0;
    if (m_frames.empty()) {
        m_frames.emplace_back();
        return;
    }
    if (int(m_frames.size()) >= PLRTFReader::MaximumNesting || m_excessDepth > 0) {
        // Deeper groups only count their braces; their text stays in the innermost state.
        report(PLRTFReader::TooDeepError, QStringLiteral("The RTF groups are nested too deeply"));
        // popGroup() uses up this count before it pops any frame, so closing braces still pair
        // with the right opening ones.
        ++m_excessDepth;
        return;
    }
    // The new group starts with the formatting of its parent. The fields reset below describe one
    // group only and must not be inherited.
    m_frames.push_back(m_frames.back());
    Frame& frame = m_frames.back();
    frame.parentDest = frame.dest;
    frame.ignorable = false;
    frame.swallowNext = false;
    frame.nameDone = false;
    frame.destText.clear();
    frame.infoKey.clear();
    // Destinations that collect a value take it from their own level only. A group nested in a
    // picture or a name becomes Ignore, so its text is not mixed in and its closing brace does not
    // finish the value a second time.
    switch (frame.dest) {
    case Dest::Pict:
    case Dest::NeXTGraphic:
    case Dest::InfoText:
    case Dest::InfoTime:
    case Dest::LevelText:
    case Dest::LevelMarker:
    case Dest::ShapePropertyName:
    case Dest::ShapePropertyValue:
        frame.dest = Dest::Ignore;
        break;
    case Dest::ShapeProperty:
        frame.dest = Dest::ShapeGroup;
        break;
    default:
        break; // text, tables and containers pass on to their groups
    }
}

void PLRTFParser::popGroup()
{
    flushBytes();
    flushSurrogate();
    m_ucSkip = 0;
    if (m_excessDepth > 0) {
        --m_excessDepth;
        return;
    }
    if (m_frames.size() == 1) {
        // The document ends with its group: word processors put data stores, padding or other
        // bytes after it, which are no part of the text.
        flushBuffer();
        applyParagraph();
        finishGroup(m_frames.back());
        m_frames.clear();
        m_done = true;
        return;
    }
    // The frame leaves the stack before finishGroup() runs, so top() is the parent there:
    // attachments and labels are put into the parent's text. The parent's formatting applies
    // again, hence the dirty flag.
    Frame closing = std::move(m_frames.back());
    m_frames.pop_back();
    m_attributesDirty = true;
    finishGroup(closing);
}

// Stores what a destination gathered once its group ends. Lists, list levels, overrides and the
// expanded colours pass their destination on to nested groups, so those cases look at the parent:
// only the group whose parent has a different destination is the outermost one and may store the
// result.
void PLRTFParser::finishGroup(Frame& closing)
{
    switch (closing.dest) {
    case Dest::FontTable:
        // A last entry without its closing ";" is still waiting here. After a ";" the name is
        // empty, so nothing is stored twice.
        if (!m_fontName.trimmed().isEmpty()) finishFont();
        break;
    case Dest::ColorTable:
        if (m_red >= 0 || m_green >= 0 || m_blue >= 0) finishColor();
        break;
    case Dest::InfoText:
        if (!closing.infoKey.isEmpty()) documentAttributes.info.insert(closing.infoKey, closing.destText);
        break;
    case Dest::InfoTime: {
        const QDate date(m_time[0], m_time[1], m_time[2]);
        const QTime time(m_time[3], m_time[4], m_time[5]);
        // An impossible date such as 30 February is dropped, while a valid date with an impossible
        // time is kept at midnight.
        if (date.isValid() && m_time[0] > 0) {
            const QDateTime value(date, time.isValid() ? time : QTime(0, 0));
            if (closing.infoKey == QLatin1String("creatim"))
                documentAttributes.creationTime = value;
            else
                documentAttributes.modificationTime = value;
        }
        break;
    }
    case Dest::Pict:
        finishPicture();
        break;
    case Dest::NeXTGraphic:
        finishAttachmentReference(closing);
        break;
    case Dest::ListLevel:
        if (m_frames.empty() || top().dest != Dest::ListLevel) m_currentList.append(m_currentLevel);
        break;
    case Dest::LevelText:
        m_currentLevel.text = closing.destText;
        break;
    case Dest::LevelMarker:
        m_currentLevel.marker = closing.destText;
        m_currentLevel.hasMarker = true;
        break;
    case Dest::List:
        if (m_frames.empty() || top().dest != Dest::List) m_lists.insert(m_currentListId, m_currentList);
        break;
    case Dest::ListOverride:
        if (m_frames.empty() || top().dest != Dest::ListOverride) m_listOverrides.insert(m_overrideNumber, m_overrideListId);
        break;
    case Dest::ShapePropertyName:
        m_shapeName = closing.destText.trimmed();
        break;
    case Dest::ShapePropertyValue:
        m_shapeValue = closing.destText.trimmed();
        break;
    case Dest::ShapeProperty:
        finishShapeProperty(closing);
        break;
    case Dest::ListText:
        if (!m_frames.empty() && top().dest == Dest::Text) {
            // The label as list items carry it, whatever white space the writer put around it.
            const QString label = m_listLabel.trimmed();
            if (!label.isEmpty() && !closing.ch.hidden) {
                // The label goes straight to the output, so buffered text must get there first. A
                // label "1." becomes tab, "1.", tab, and it loses any link so that the link covers
                // only the item's text.
                flushBuffer();
                PLTextAttributes attributes = attributesOf(closing.ch);
                attributes.link.reset();
                m_out.append(QLatin1Char('\t') + label + QLatin1Char('\t'), attributes);
            }
        }
        break;
    case Dest::ExpandedColorTable:
        // An expanded entry without a colour leaves the 8-bit one in place, and indexes beyond the
        // shorter table are ignored.
        if (m_frames.empty() || top().dest != Dest::ExpandedColorTable) {
            // Exact components override the 8-bit ones of the ordinary table.
            for (size_t i = 0; i < m_expandedColors.size() && i < m_colors.size(); ++i)
                if (m_expandedColors[i]) m_colors[i] = m_expandedColors[i];
        }
        break;
    default:
        break;
    }
}

// Runs when a name and value pair is complete and acts on two pairs only: the fill colour of a
// background shape and the file name of a picture. Both strings are cleared afterwards, so a
// property lacking one of them cannot pick up the previous one.
void PLRTFParser::finishShapeProperty(Frame& closing)
{
    if (closing.shapePurpose == ShapePurpose::Background && m_shapeName == QLatin1String("fillColor")) {
        bool ok = false;
        // The number holds red in its lowest byte: 255 gives pure red and 16711680 (0xFF0000)
        // gives pure blue.
        const qlonglong value = m_shapeValue.toLongLong(&ok);
        if (ok && value >= 0 && value <= 0xFFFFFF)
            documentAttributes.backgroundColor = QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    } else if (closing.shapePurpose == ShapePurpose::Picture && m_shapeName == QLatin1String("wzName")) {
        m_picture.name = m_shapeValue;
    }
    m_shapeName.clear();
    m_shapeValue.clear();
}

// Expects the group's opening brace to be read and its frame to be on the stack. It drops that
// frame without finishGroup(), so nothing the group gathered is stored, and leaves m_pos just
// behind the closing brace.
void PLRTFParser::skipGroup()
{
    // Skips to the brace that closes the current group without keeping a frame per level,
    // so that skipped data may nest as deeply as it likes.
    int depth = 1;
    while (m_pos < m_end) {
        const unsigned char c = *m_pos++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                if (top().dest == Dest::Pict) m_picture = Picture();
                if (m_frames.size() == 1) {
                    // The whole document was an ignorable group: it ends here.
                    flushBuffer();
                    applyParagraph();
                    m_done = true;
                }
                m_frames.pop_back();
                m_attributesDirty = true;
                return;
            }
        } else if (c == '\\' && m_pos < m_end) {
            // An escaped brace is a character and must not change the depth.
            if (!isLetter(*m_pos)) {
                ++m_pos; // escaped brace or backslash, or another control symbol
                continue;
            }
            const unsigned char* start = m_pos;
            while (m_pos < m_end && isLetter(*m_pos)) ++m_pos;
            const bool isBin = m_pos - start == 3 && std::string_view(reinterpret_cast<const char*>(start), 3) == "bin";
            bool negative = false;
            if (m_pos < m_end && *m_pos == '-') {
                negative = true;
                ++m_pos;
            }
            qint64 value = 0;
            bool hasDigits = false;
            while (m_pos < m_end && *m_pos >= '0' && *m_pos <= '9') {
                // The cap keeps any number of digits from overflowing: ten times 2^40 still fits
                // easily into 64 bits.
                value = std::min<qint64>(value * 10 + (*m_pos - '0'), qint64(1) << 40);
                hasDigits = true;
                ++m_pos;
            }
            if (m_pos < m_end && *m_pos == ' ') ++m_pos;
            // Binary data may contain braces and backslashes, so it is jumped over by its length.
            // In "\bin3 }}}" the three braces are data and the depth stays as it was.
            if (isBin && hasDigits) {
                if (negative || value > m_end - m_pos) {
                    fail(PLRTFReader::TruncatedError, QStringLiteral("The RTF binary data runs past the end"));
                    return;
                }
                m_pos += value;
            }
        }
    }
    fail(PLRTFReader::TruncatedError, QStringLiteral("The RTF data ends inside a group"));
}

// Splits a control word into letters, an optional number and one optional space. "\fs24 x" gives
// the name "fs" and the parameter 24; the space only ends the word, so a second one would be text.
void PLRTFParser::parseControl()
{
    ++m_pos; // the backslash
    if (m_pos >= m_end) {
        fail(PLRTFReader::TruncatedError, QStringLiteral("The RTF data ends inside a control word"));
        return;
    }
    if (!isLetter(*m_pos)) {
        const unsigned char c = *m_pos++;
        handleSymbol(c);
        return;
    }
    const unsigned char* start = m_pos;
    while (m_pos < m_end && isLetter(*m_pos)) ++m_pos;
    std::string_view name(reinterpret_cast<const char*>(start), size_t(m_pos - start));
    bool hasParam = false;
    bool negative = false;
    qint64 value = 0;
    // A minus sign belongs to the word only when a digit follows. "\b-x" is the word "b" and then
    // the text "-x".
    if (m_pos < m_end && *m_pos == '-' && m_pos + 1 < m_end && m_pos[1] >= '0' && m_pos[1] <= '9') {
        negative = true;
        ++m_pos;
    }
    while (m_pos < m_end && *m_pos >= '0' && *m_pos <= '9') {
        hasParam = true;
        value = std::min<qint64>(value * 10 + (*m_pos - '0'), qint64(1) << 40);
        ++m_pos;
    }
    if (m_pos < m_end && *m_pos == ' ') ++m_pos;
    if (negative) value = -value;
    // A parameter outside the range of int becomes the nearest limit, so 99999999999 arrives as
    // INT_MAX instead of wrapping round.
    const int param = int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
    if (name.size() > 32) name = name.substr(0, 32); // longer words are unknown anyway
    handleWord(name, hasParam, param);
}

// Handles a backslash followed by a non-letter, which m_pos has already passed.
void PLRTFParser::handleSymbol(unsigned char c)
{
    if (c == '\'') {
        if (m_end - m_pos < 2) {
            fail(PLRTFReader::TruncatedError, QStringLiteral("The RTF data ends inside a hexadecimal escape"));
            return;
        }
        const int high = hexValue(m_pos[0]);
        const int low = hexValue(m_pos[1]);
        if (high < 0 || low < 0) {
            // A damaged escape is dropped with the two characters that should have been its
            // digits, unless they belong to the structure; the rest of the text still counts.
            for (int i = 0; i < 2 && m_pos < m_end && *m_pos != '\\' && *m_pos != '{' && *m_pos != '}'; ++i) ++m_pos;
            return;
        }
        m_pos += 2;
        // A hexadecimal escape counts as one fallback character of a preceding Unicode escape and
        // is then left out.
        if (m_ucSkip > 0) {
            --m_ucSkip;
            return;
        }
        // The byte is not decoded yet, because a character of a double-byte code page can be
        // spread over two escapes. "\'82\'a0" puts 0x82 and 0xA0 next to each other here, and
        // flushBytes() decodes them together.
        m_pendingBytes.append(char(high << 4 | low));
        return;
    }
    flushBytes();
    // "\*" marks the group and stands for no character, so it is obeyed even while fallback
    // characters are being skipped.
    if (m_ucSkip > 0 && c != '*') {
        --m_ucSkip;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}':
        m_pendingBytes.append(char(c));
        break;
    case '~': emitCharacter(0x00A0); break;
    case '-': emitCharacter(0x00AD); break;
    case '_': emitCharacter(0x2011); break;
    // A backslash before a line break ends the paragraph. Of a CR LF pair only the CR is taken
    // here; run() skips the LF, so one paragraph ends and not two.
    case '\n':
    case '\r': endParagraph(); break;
    case '\t': emitCharacter('\t'); break;
    case '*': top().ignorable = true; break;
    default: break; // \: \| and other symbols carry nothing the text keeps
    }
}

// Takes count raw bytes, appending them to the array or merely passing over them when it is null.
// A negative count or one beyond the end consumes nothing and stops the parser.
bool PLRTFParser::readBinary(int count, QByteArray* into)
{
    if (count < 0 || count > m_end - m_pos) {
        fail(PLRTFReader::TruncatedError, QStringLiteral("The RTF binary data runs past the end"));
        return false;
    }
    if (into) into->append(reinterpret_cast<const char*>(m_pos), count);
    m_pos += count;
    return true;
}

void PLRTFParser::handleTextBytes()
{
    // Reading the destination once is enough: the loop returns at each backslash or brace, and
    // nothing else in it changes the group.
    const Dest dest = top().dest;
    const bool tableDest = dest == Dest::FontTable || dest == Dest::ColorTable || dest == Dest::ExpandedColorTable;
    while (m_pos < m_end) {
        const unsigned char c = *m_pos;
        if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n') return;
        ++m_pos;
        if (m_ucSkip > 0) {
            --m_ucSkip;
            continue;
        }
        // In the tables ";" ends an entry. The bytes before it are flushed first, since a font's
        // name must be decoded before finishFont() stores and resets it.
        if (tableDest && c == ';') {
            flushBytes();
            if (dest == Dest::FontTable)
                finishFont();
            else if (dest == Dest::ColorTable)
                finishColor();
            else
                finishExpandedColor();
            continue;
        }
        if (c == '\t') {
            flushBytes();
            emitCharacter('\t');
            continue;
        }
        if (c < 0x20) continue;
        m_pendingBytes.append(char(c));
    }
}

// Reads picture data as pairs of hexadecimal digits. The half-read pair is kept in m_picture, so a
// line break or a control word between two digits does no harm.
void PLRTFParser::handlePictBytes()
{
    while (m_pos < m_end) {
        const unsigned char c = *m_pos;
        if (c == '\\' || c == '{' || c == '}') return;
        ++m_pos;
        const int v = hexValue(c);
        if (v < 0) {
            // A picture with junk in its data is dropped; the text around it is read on.
            if (c > ' ') m_picture.damaged = true;
            continue;
        }
        if (m_picture.damaged) continue;
        // For "4a" the first digit is kept as the high half, and the second completes the byte
        // 0x4A.
        if (m_picture.haveHigh)
            m_picture.data.append(char(m_picture.high << 4 | v));
        else
            m_picture.high = static_cast<unsigned char>(v);
        m_picture.haveHigh = !m_picture.haveHigh;
    }
}

// Inside the font table the entry being read is not in m_fonts yet, so its own code page or
// charset decides how its name is decoded. Elsewhere the current font's code page counts, and the
// document's is the fallback in both cases.
int PLRTFParser::currentCodePage()
{
    const Frame& frame = top();
    if (frame.dest == Dest::FontTable) {
        if (m_fontCodePage > 0) return m_fontCodePage;
        const int cp = PLCodePage::forCharset(m_fontCharset);
        return cp > 0 ? cp : m_documentCodePage;
    }
    const auto it = m_fonts.constFind(frame.ch.font);
    if (it != m_fonts.cend() && it->codePage > 0) return it->codePage;
    return m_documentCodePage;
}

// Decodes the waiting bytes with the font and destination in force now, so it has to run before
// either changes. Without a frame there is no such state, and the bytes stay where they are.
void PLRTFParser::flushBytes()
{
    if (m_pendingBytes.isEmpty() || m_frames.empty()) return;
    const QString text = PLCodePage::decode(m_pendingBytes, currentCodePage());
    m_pendingBytes.clear();
    sinkText(text);
}

// Takes one UTF-16 unit. A character above U+FFFF comes as two calls, so the first half waits in
// m_highSurrogate: D83D followed by DE00 goes out as the single character U+1F600. A half without
// its partner becomes U+FFFD.
void PLRTFParser::emitUnicode(char16_t c)
{
    if (QChar::isLowSurrogate(c) && m_highSurrogate) {
        flushBytes();
        const QChar pair[2] = {QChar(m_highSurrogate), QChar(c)};
        m_highSurrogate = 0;
        sinkText(QStringView(pair, 2));
        return;
    }
    if (QChar::isHighSurrogate(c)) {
        flushBytes();
        flushSurrogate();
        m_highSurrogate = c;
        return;
    }
    emitCharacter(QChar::isLowSurrogate(c) ? char16_t(0xFFFD) : c);
}

void PLRTFParser::flushSurrogate()
{
    if (!m_highSurrogate || m_frames.empty()) return;
    // Cleared before sinkText() is called, because sinkText() calls this method again and would
    // otherwise never return.
    m_highSurrogate = 0;
    const QChar replacement(0xFFFD);
    sinkText(QStringView(&replacement, 1));
}

// Sends decoded text to wherever the current destination keeps it; a destination not named here
// drops it. A high surrogate still waiting is resolved first, as the new text shows that its other
// half did not follow.
void PLRTFParser::sinkText(QStringView text)
{
    flushSurrogate();
    Frame& frame = top();
    switch (frame.dest) {
    case Dest::Text:
        emitText(text);
        break;
    case Dest::FontTable:
        m_fontName += text;
        break;
    case Dest::NeXTGraphic:
        if (!frame.nameDone) frame.destText += text;
        break;
    case Dest::InfoText:
    case Dest::LevelText:
    case Dest::LevelMarker:
    case Dest::ShapePropertyName:
    case Dest::ShapePropertyValue:
        frame.destText += text;
        break;
    case Dest::FieldInst:
        // A field instruction may be split over nested groups, so its pieces are gathered in the
        // one frame whose index they share. The index is checked against the stack before use.
        if (frame.fieldFrame >= 0 && frame.fieldFrame < int(m_frames.size())) m_frames[size_t(frame.fieldFrame)].destText += text;
        break;
    case Dest::ListText:
        if (m_listLabel.size() < 1000) m_listLabel += text;
        break;
    default:
        break;
    }
}

// Waiting bytes come earlier in the document, so they are decoded first to keep the order.
void PLRTFParser::emitCharacter(char16_t c)
{
    flushBytes();
    const QChar character(c);
    sinkText(QStringView(&character, 1));
}

void PLRTFParser::emitText(QStringView text)
{
    Frame& frame = top();
    if (frame.ch.hidden) return;
    if (frame.swallowNext && !text.isEmpty()) {
        frame.swallowNext = false;
        if (text.front() == QChar(0x00AC) || text.front() == QChar(PLAttributedString::AttachmentCharacter)) text = text.mid(1);
    }
    if (text.isEmpty()) return;
    // Attributes are worked out only after something may have changed them. When they turn out
    // equal, the buffer simply grows, so groups that change nothing do not split the text into
    // separate runs.
    if (m_attributesDirty) {
        PLTextAttributes attributes = currentAttributes();
        if (!(attributes == m_bufferAttributes)) {
            flushBuffer();
            m_bufferAttributes = std::move(attributes);
        }
        m_attributesDirty = false;
    }
    m_buffer += text;
}

// Must run before anything else is appended to m_out and before its length is used as a position,
// since buffered characters are not counted there.
void PLRTFParser::flushBuffer()
{
    if (m_buffer.isEmpty()) return;
    m_out.append(m_buffer, m_bufferAttributes);
    m_buffer.clear();
}

void PLRTFParser::endParagraph()
{
    // In a destination other than Text the newline only joins the text gathered there, and no
    // paragraph ends.
    emitCharacter('\n');
    // A hidden paragraph mark joins its paragraph to the next one.
    if (top().dest != Dest::Text || top().ch.hidden) return;
    flushBuffer();
    // applyParagraph() moves m_paragraphStart to the end of the output, so the old start is saved
    // for the table bookkeeping.
    const int start = m_paragraphStart;
    applyParagraph();
    paragraphEnded(start, currentTableLevel());
}


// Lays the current paragraph state over all output since m_paragraphStart, then moves that mark to
// the end. The state at the end of the paragraph counts, not the one at its beginning. The last
// converted style is cached, since neighbouring paragraphs often share it.
void PLRTFParser::applyParagraph()
{
    if (m_paragraphStart >= m_out.length() || m_frames.empty()) {
        m_paragraphStart = m_out.length();
        return;
    }
    const ParaState& para = top().para;
    if (!m_haveCachedPara || !(para == m_cachedPara)) {
        PLParagraphStyle style = para.style;
        style.leftIndent = points(para.leftIndent);
        // The first line is given relative to the left indent but stored from the margin: a left
        // indent of 720 with a first line of -360 puts that line at 360.
        style.firstLineIndent = points(para.leftIndent + para.firstIndent);
        if (para.sl != 0) {
            // As a multiple, 240 is single spacing, so 360 gives 1.5. Otherwise a positive value
            // is a minimum height, and a negative one is exact, setting minimum and maximum alike.
            // Explicit limits below replace either.
            if (para.slMult) {
                if (para.sl > 0) style.lineHeightMultiple = para.sl / 240.0;
            } else if (para.sl > 0) {
                style.minimumLineHeight = points(para.sl);
            } else {
                style.minimumLineHeight = style.maximumLineHeight = points(-para.sl);
            }
        }
        if (para.slMinimum >= 0) style.minimumLineHeight = points(para.slMinimum);
        if (para.slMaximum >= 0) style.maximumLineHeight = points(para.slMaximum);
        if (para.listOverride > 0) {
            const auto override = m_listOverrides.constFind(para.listOverride);
            // A number without an override entry is tried as the list's own id.
            const int listId = override == m_listOverrides.cend() ? para.listOverride : *override;
            const auto list = m_lists.constFind(listId);
            if (list != m_lists.cend()) {
                // An item carries every list around it, outermost first: level 2 adds three
                // entries, or fewer if the list defines fewer.
                for (int level = 0; level <= para.listLevel && level < list->size() && level < 9; ++level) {
                    const ListLevel& def = list->at(level);
                    style.textLists.append({markerFormat(def, level), def.startAt});
                }
            }
        }
        m_cachedPara = para;
        m_cachedParagraphAttributes = PLTextAttributes();
        if (!style.isDefault()) m_cachedParagraphAttributes.paragraphStyle = style;
        m_haveCachedPara = true;
    }
    if (m_cachedParagraphAttributes.paragraphStyle)
        m_out.addAttributes(m_cachedParagraphAttributes, PLRange(m_paragraphStart, m_out.length() - m_paragraphStart));
    m_paragraphStart = m_out.length();
}

// The attachment is one special character in the output that carries the object as an attribute.
// Outside visible text it is dropped.
void PLRTFParser::emitAttachment(const PLTextAttachmentPtr& attachment)
{
    if (top().dest != Dest::Text || top().ch.hidden) return;
    flushBuffer();
    PLTextAttributes attributes = currentAttributes();
    attributes.attachment = attachment;
    m_out.append(QString(QChar(PLAttributedString::AttachmentCharacter)), attributes);
}

// Gives no colour both for an index outside the table and for an entry that was left empty.
std::optional<QColor> PLRTFParser::colorAt(int index) const
{
    if (index < 0 || size_t(index) >= m_colors.size()) return std::nullopt;
    return m_colors[size_t(index)];
}

PLTextAttributes PLRTFParser::currentAttributes()
{
    return attributesOf(top().ch);
}

PLTextAttributes PLRTFParser::attributesOf(const CharState& ch)
{
    PLTextAttributes a;
    // A size in thousandths of a point wins over the one in half points, so 12300 gives 12.3,
    // while a fontSize of 25 gives 12.5.
    const double size = ch.fontSizeMilli > 0 ? ch.fontSizeMilli / 1000.0 : ch.fontSize / 2.0;
    const auto font = m_fonts.constFind(ch.font);
    // A font whose name itself means bold or italic stays so even if the text does not ask for it.
    // Without a known font, a font attribute is set only when size or style differ from the
    // default, so plain text stays free of attributes.
    if (font != m_fonts.cend())
        a.font = PLFont(font->family, size, ch.bold || font->bold, ch.italic || font->italic);
    else if (ch.fontSize != DefaultFontSize || ch.fontSizeMilli > 0 || ch.bold || ch.italic)
        a.font = PLFont(QString(), size, ch.bold, ch.italic);
    a.foregroundColor = colorAt(ch.foreground);
    a.backgroundColor = colorAt(ch.background);
    if (ch.underline) {
        a.underlineStyle = ch.underline;
        a.underlineColor = colorAt(ch.underlineColor);
    }
    if (ch.strike) {
        a.strikethroughStyle = ch.strike;
        a.strikethroughColor = colorAt(ch.strikeColor);
    }
    if (ch.superscript) a.superscript = ch.superscript;
    if (ch.baseline) a.baselineOffset = ch.baseline / 2.0;
    if (!ch.link.isEmpty()) a.link = ch.link;
    return a;
}

// Stores the font gathered so far and resets the fields for the next entry. An entry without a
// number or a name is not stored.
void PLRTFParser::finishFont()
{
    QString name = m_fontName.trimmed();
    if (m_fontNumber >= 0 && !name.isEmpty()) {
        FontEntry entry;
        entry.family = PLFont::familyFromName(name, &entry.bold, &entry.italic);
        if (entry.family.isEmpty()) entry.family = name.simplified(); // a name such as "-" that holds no family part
        entry.codePage = m_fontCodePage > 0 ? m_fontCodePage : PLCodePage::forCharset(m_fontCharset);
        m_fonts.insert(m_fontNumber, entry);
    }
    m_fontName.clear();
    m_fontNumber = -1;
    m_fontCharset = -1;
    m_fontCodePage = 0;
    m_attributesDirty = true;
}

void PLRTFParser::finishColor()
{
    // An empty entry is still appended, because text refers to colours by position. With only some
    // parts given, the missing ones are still -1 and are clamped to 0: red 255 alone gives (255,
    // 0, 0).
    if (m_red < 0 && m_green < 0 && m_blue < 0)
        m_colors.emplace_back(std::nullopt);
    else
        m_colors.emplace_back(QColor(std::clamp(m_red, 0, 255), std::clamp(m_green, 0, 255), std::clamp(m_blue, 0, 255)));
    m_red = m_green = m_blue = -1;
}

void PLRTFParser::finishExpandedColor()
{
    std::optional<QColor> color;
    // Components are in units of 1/100000, so 50000 means 0.5. The one after the colour's own
    // components is its opacity, which is full when absent.
    const auto component = [&](size_t i) { return std::clamp(m_components[i] / 100000.0, 0.0, 1.0); };
    if (m_colorSpace == Kw::ColorSpaceRGB && m_components.size() >= 3)
        color = QColor::fromRgbF(component(0), component(1), component(2), m_components.size() >= 4 ? component(3) : 1.0);
    else if (m_colorSpace == Kw::ColorSpaceGray && !m_components.empty())
        color = QColor::fromRgbF(component(0), component(0), component(0), m_components.size() >= 2 ? component(1) : 1.0);
    // An entry that cannot be understood is added without a colour, so that the later ones keep
    // their index.
    m_expandedColors.push_back(color);
    m_components.clear();
    m_colorSpace = Kw::C;
}

void PLRTFParser::finishPicture()
{
    Picture picture = std::move(m_picture);
    // Reset before the checks below, so that a dropped picture leaves nothing behind for the next
    // one.
    m_picture = Picture();
    if (picture.damaged || picture.data.isEmpty() || picture.extension.isEmpty()) return;
    if (picture.extension == "bmp") {
        picture.data = bmpFromDib(picture.data);
        if (picture.data.isEmpty()) return;
    }
    const QByteArray sniffed = sniffExtension(picture.data);
    // The type recognised from the data wins over the declared one, which is used only when the
    // data is not recognised.
    const QByteArray extension = sniffed.isEmpty() ? picture.extension : sniffed;
    QString name = picture.name.trimmed().isEmpty() ? QStringLiteral("Picture%1").arg(++m_pictureCount)
                                                    : PLTextAttachment::safeFileName(picture.name);
    if (!name.endsWith(QLatin1Char('.') + QString::fromLatin1(extension), Qt::CaseInsensitive)
        && !(extension == "jpg" && name.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive)))
        name += QLatin1Char('.') + QString::fromLatin1(extension);
    QSizeF displaySize;
    // The goal size is in twips and the scale in percent: 1440 at 50 percent gives 720 twips, or
    // 36 points.
    if (picture.wGoal > 0 && picture.hGoal > 0 && picture.scaleX > 0 && picture.scaleY > 0) {
        // In whole twips, as sizes are written.
        const double width = std::round(double(picture.wGoal) * picture.scaleX / 100.0) / 20.0;
        const double height = std::round(double(picture.hGoal) * picture.scaleY / 100.0) / 20.0;
        if (width > 0 && height > 0 && width < 1e6 && height < 1e6) displaySize = QSizeF(width, height);
    }
    auto attachment = PLTextAttachment::make(name, picture.data);
    // A picture shown at its natural size keeps no size of its own.
    const QSizeF natural = attachment->naturalSize();
    // The sizes are compared in whole twips, so a rounding difference alone does not give the
    // attachment a size of its own.
    if (!displaySize.isEmpty() && !(std::lround(natural.width() * 20) == std::lround(displaySize.width() * 20)
                                    && std::lround(natural.height() * 20) == std::lround(displaySize.height() * 20)))
        attachment = PLTextAttachment::make(name, picture.data, displaySize);
    emitAttachment(attachment);
}

// Builds the attachment that a reference names. A file that cannot be found still yields an
// attachment, with empty contents, so its place in the text is kept. The lookup uses the name as
// written; the attachment gets the file name made from it.
void PLRTFParser::finishAttachmentReference(Frame& closing)
{
    const QString name = closing.destText.trimmed();
    if (name.isEmpty() || m_frames.empty()) return;
    QByteArray contents;
    if (m_files) {
        if (std::optional<QByteArray> bytes = m_files(name)) contents = std::move(*bytes);
    }
    const QString fileName = PLTextAttachment::safeFileName(name);
    auto attachment = PLTextAttachment::make(fileName, contents);
    const int width = closing.referenceWidth;
    const int height = closing.referenceHeight;
    // The limit of 20000000 twips equals 1000000 points, the bound finishPicture() also applies.
    if (width > 0 && height > 0 && width < 20000000 && height < 20000000) {
        const QSizeF natural = attachment->naturalSize();
        if (!(std::lround(natural.width() * 20) == width && std::lround(natural.height() * 20) == height))
            attachment = PLTextAttachment::make(fileName, contents, QSizeF(points(width), points(height)));
    }
    emitAttachment(attachment);
    top().swallowNext = true;
}


} // namespace PLRTFParsing
