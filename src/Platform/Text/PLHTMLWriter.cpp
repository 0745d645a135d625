/*
 * Turns an attributed string into an HTML fragment with inline styles. The text is first cut into
 * paragraphs, which writeBlocks walks in order: neighbours in the same table go to writeTable,
 * which calls writeBlocks again for each cell one level deeper, and the others become p or li
 * elements filled run by run. Everything is appended to one output string, so the order of calls
 * is the order of the markup. List items are left open after their text, and closeLists or the
 * next item ends them.
 */
#include "Platform/Text/PLHTMLWriter.h"

#include "Platform/Text/PLParagraphStyle.h"
#include "Platform/Text/PLTextAttachment.h"

#include <QHash>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

constexpr QChar kAttachmentCharacter(0xFFFC);
constexpr QChar kLineSeparator(0x2028);
constexpr QChar kParagraphSeparator(0x2029);

// Appends the text with & < > " escaped; control characters other than tabs are left out.
void appendEscaped(QString& out, QStringView text)
{
    // Runs of ordinary characters are appended whole.
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Tabs are below 0x20 and so stop here too; they are put back below. For "a<b" the loop
        // appends "a" and the escape, and the "b" follows after the loop.
        if (c >= 0x20 && c != u'&' && c != u'<' && c != u'>' && c != u'"') continue;
        out += text.mid(from, i - from);
        from = i + 1;
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (c == u'"')
            out += QLatin1String("&quot;");
        else if (c == u'\t')
            out += QLatin1Char('\t');
        // Other control characters are left out.
    }
    out += text.mid(from);
}

QString cssColor(const QColor& color)
{
    // HexRgb has no alpha, so a half-transparent red is written as #ff0000.
    return color.name(QColor::HexRgb);
}

QString cssNumber(double value)
{
    // Six significant digits: 12.3456789 becomes 12.3457. The clamp keeps infinities out of the
    // CSS, and QString::number writes a decimal point whatever the locale.
    return QString::number(std::clamp(value, -1e6, 1e6), 'g', 6);
}

// A family name as a CSS string: only the characters family names are made of.
QString cssFamily(const QString& family)
{
    // runStyle puts the result between single quotes without escaping, so quotes, semicolons and
    // backslashes have to go here: "O'Neil; Sans" becomes "ONeil Sans". If nothing is left,
    // runStyle writes no font-family.
    QString kept;
    for (const QChar c : family)
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_')
            || c == QLatin1Char('.'))
            kept += c;
    return kept.trimmed();
}

const char* alignment(PLParagraphStyle::Alignment value)
{
    switch (value) {
    case PLParagraphStyle::Alignment::Left:
        return "left";
    case PLParagraphStyle::Alignment::Right:
        return "right";
    case PLParagraphStyle::Alignment::Center:
        return "center";
    case PLParagraphStyle::Alignment::Justified:
        return "justify";
    case PLParagraphStyle::Alignment::Natural:
        break;
    }
    // Null makes writeParagraph leave text-align out, so the alignment in force around the
    // fragment applies.
    return nullptr;
}

class Writer {
public:
    Writer(const PLAttributedString& text, const PLHTMLWriter::Options& options)
        : m_text(text)
        , m_options(options)
    {
        splitParagraphs();
        m_out.reserve(text.length() + text.length() / 2 + 64);
    }

    QString write()
    {
        writeBlocks(0, qsizetype(m_paragraphs.size()), 0);
        // Moves the output away, so a Writer is good for one call.
        return std::move(m_out);
    }

private:
    struct Paragraph {
        int start;
        int end;  // without the break that ends it
        PLParagraphStyle style;
    };
    // An open list of a nesting: whether an item is open in it.
    struct OpenList {
        PLParagraphStyle::TextList list;
        bool itemOpen = false;
    };

    void splitParagraphs()
    {
        const QString& string = m_text.string();
        int start = 0;
        const int length = int(string.size());
        if (length == 0) return;
        // Runs one step past the last character to end a paragraph that has no break after it.
        // "a\nb" gives the ranges 0-1 and 2-3, and "\n" gives the single empty range 0-0.
        for (int i = 0; i <= length; ++i) {
            if (i < length && string[i] != QLatin1Char('\n') && string[i] != kParagraphSeparator) continue;
            // A text ending with a break has no paragraph after it.
            if (i == length && start == length && length > 0) break;
            // The style comes from the paragraph's first character, which for an empty paragraph
            // is its own break.
            const auto& attributes = m_text.attributesAt(std::min(start, std::max(0, length - 1)));
            m_paragraphs.push_back({start, i, attributes.paragraphStyle.value_or(PLParagraphStyle())});
            start = i + 1;
        }
    }

    static const QList<PLTextTableBlock>& blocks(const Paragraph& paragraph) { return paragraph.style.textBlocks; }
    static bool inTableAt(const Paragraph& paragraph, int depth)
    {
        // The depth limit bounds the recursion between writeBlocks and writeTable. Blocks nested
        // deeper are ignored, and their paragraphs are written as plain ones in the innermost
        // cell.
        return depth < PLTextTableBlock::MaximumNesting && blocks(paragraph).size() > depth;
    }

    void writeBlocks(qsizetype first, qsizetype last, int depth)
    {
        // Local to the call, so lists inside a table cell start afresh and are closed before the
        // cell ends.
        std::vector<OpenList> lists;
        for (qsizetype i = first; i < last;) {
            const Paragraph& paragraph = m_paragraphs[size_t(i)];
            if (inTableAt(paragraph, depth)) {
                // Tables are not put inside list items. A paragraph after the table opens its
                // lists anew.
                closeLists(lists, 0);
                const auto& table = blocks(paragraph)[depth].table;
                qsizetype end = i + 1;
                while (end < last && inTableAt(m_paragraphs[size_t(end)], depth)
                       && blocks(m_paragraphs[size_t(end)])[depth].table == table)
                    ++end;
                writeTable(i, end, depth);
                i = end;
                continue;
            }
            const QList<PLParagraphStyle::TextList>& textLists = paragraph.style.textLists;
            // Close what the paragraph is not in, open what it is in (within an item of the list
            // around, so that nested lists stay within items).
            size_t kept = 0;
            // Counts the outer lists shared with the paragraph. With A and B open and a paragraph
            // in A and C, kept is 1: B is closed and C is opened inside the current item of A.
            while (kept < lists.size() && kept < size_t(textLists.size())
                   && lists[kept].list == textLists[qsizetype(kept)])
                ++kept;
            closeLists(lists, kept);
            while (lists.size() < size_t(textLists.size())) {
                // A paragraph may begin two levels deep with no item before it. The outer list
                // then gets an empty item to hold the inner one, as a list may not be a direct
                // child of a list.
                if (!lists.empty() && !lists.back().itemOpen) {
                    m_out += QLatin1String("<li>");
                    lists.back().itemOpen = true;
                }
                const PLParagraphStyle::TextList& list = textLists[qsizetype(lists.size())];
                m_out += list.isOrdered() ? QLatin1String("<ol>") : QLatin1String("<ul>");
                lists.push_back({list});
            }
            if (lists.empty()) {
                writeParagraph(paragraph, "p");
            } else {
                if (lists.back().itemOpen) m_out += QLatin1String("</li>");
                // The li stays open because the next paragraph may start a nested list, which
                // belongs inside this item. Its end tag comes from the line above on the next
                // round, or from closeLists.
                writeParagraph(paragraph, "li", false);
                lists.back().itemOpen = true;
            }
            ++i;
        }
        closeLists(lists, 0);
    }

    void closeLists(std::vector<OpenList>& lists, size_t keep)
    {
        // Works from the innermost list outwards, ending the open item before the list that holds
        // it.
        while (lists.size() > keep) {
            if (lists.back().itemOpen) m_out += QLatin1String("</li>");
            m_out += lists.back().list.isOrdered() ? QLatin1String("</ol>") : QLatin1String("</ul>");
            lists.pop_back();
        }
    }

    // The caller passes only paragraphs that share one table at this depth, so the block at index
    // depth exists for each of them.
    void writeTable(qsizetype first, qsizetype last, int depth)
    {
        m_out += QLatin1String("<table style=\"border-collapse: collapse\">");
        int row = -1;
        for (qsizetype i = first; i < last;) {
            const PLTextTableBlock& cell = blocks(m_paragraphs[size_t(i)])[depth];
            // Successive paragraphs with equal blocks at this depth are the content of one cell.
            qsizetype end = i + 1;
            while (end < last && blocks(m_paragraphs[size_t(end)])[depth] == cell) ++end;
            // The test for the first paragraph opens a row whatever its row number is, which the
            // closing tag after the loop relies on.
            if (cell.row != row || i == first) {
                if (i != first) m_out += QLatin1String("</tr>");
                m_out += QLatin1String("<tr>");
                row = cell.row;
            }
            m_out += QLatin1String("<td");
            // The HTML standard limits colspan to 1000 and rowspan to 65534, so larger spans are
            // written as the limit.
            if (cell.columnSpan > 1) m_out += QStringLiteral(" colspan=\"%1\"").arg(std::min(cell.columnSpan, 1000));
            if (cell.rowSpan > 1) m_out += QStringLiteral(" rowspan=\"%1\"").arg(std::min(cell.rowSpan, 65534));
            const QString style = cellStyle(cell);
            if (!style.isEmpty()) m_out += QLatin1String(" style=\"") + style + QLatin1Char('"');
            m_out += QLatin1Char('>');
            // The block at this depth is used up; one level deeper, a paragraph is either in a
            // nested table or plain.
            writeBlocks(i, end, depth + 1);
            m_out += QLatin1String("</td>");
            i = end;
        }
        m_out += QLatin1String("</tr></table>");
    }

    static QString cellStyle(const PLTextTableBlock& cell)
    {
        // This order has to match the index order of borderWidths, borderColors and padding. It is
        // not the CSS shorthand order, which is why each edge is written as its own property.
        static const char* const edges[] = {"top", "left", "bottom", "right"};
        QString style;
        for (int edge = 0; edge < 4; ++edge) {
            const double width = cell.borderWidths[size_t(edge)];
            if (width > 0)
                style += QStringLiteral("border-%1: %2pt solid %3; ")
                             .arg(QLatin1String(edges[edge]), cssNumber(width),
                                  cssColor(cell.borderColors[size_t(edge)].value_or(QColor(Qt::black))));
            const double padding = cell.padding[size_t(edge)];
            if (padding > 0)
                style += QStringLiteral("padding-%1: %2pt; ").arg(QLatin1String(edges[edge]), cssNumber(padding));
        }
        if (cell.width > 0) style += QStringLiteral("width: %1pt; ").arg(cssNumber(cell.width));
        if (cell.backgroundColor)
            style += QStringLiteral("background-color: %1; ").arg(cssColor(*cell.backgroundColor));
        // Browsers centre cell content vertically by default, so top is written out as well.
        if (cell.verticalAlignment == PLTextTableBlock::VerticalAlignment::Middle)
            style += QLatin1String("vertical-align: middle; ");
        else if (cell.verticalAlignment == PLTextTableBlock::VerticalAlignment::Bottom)
            style += QLatin1String("vertical-align: bottom; ");
        else
            style += QLatin1String("vertical-align: top; ");
        return style.trimmed();
    }

    void writeParagraph(const Paragraph& paragraph, const char* element, bool close = true)
    {
        m_out += QLatin1Char('<') + QLatin1String(element);
        QString style;
        if (const char* align = alignment(paragraph.style.alignment))
            style += QStringLiteral("text-align: %1; ").arg(QLatin1String(align));
        if (paragraph.style.leftIndent > 0)
            style += QStringLiteral("margin-left: %1pt; ").arg(cssNumber(paragraph.style.leftIndent));
        // CSS measures text-indent from the margin, while both indents here start from the same
        // edge, hence the difference. A left indent of 36 with a first line at 18 gives
        // margin-left 36pt and text-indent -18pt, a hanging indent.
        if (paragraph.style.firstLineIndent != paragraph.style.leftIndent)
            style += QStringLiteral("text-indent: %1pt; ")
                         .arg(cssNumber(paragraph.style.firstLineIndent - paragraph.style.leftIndent));
        if (!style.isEmpty()) m_out += QLatin1String(" style=\"") + style.trimmed() + QLatin1Char('"');
        m_out += QLatin1Char('>');
        // Browsers give an empty p no height, so a line break keeps the blank line visible.
        if (paragraph.start == paragraph.end)
            m_out += lineBreak();
        else
            writeRuns(paragraph.start, paragraph.end);
        if (close) m_out += QLatin1String("</") + QLatin1String(element) + QLatin1Char('>');
    }

    QLatin1String lineBreak() const { return m_options.xhtml ? QLatin1String("<br />") : QLatin1String("<br>"); }

    void writeRuns(int start, int end)
    {
        const QString& string = m_text.string();
        for (int index = start; index < end;) {
            PLRange range;
            const PLTextAttributes& attributes = m_text.attributesAt(index, &range);
            // A run of equal attributes can reach past the paragraph's end, so it is cut there and
            // the rest is written with the next paragraph.
            const int runEnd = std::min(end, int(range.location + range.length));
            const QStringView piece = QStringView(string).mid(index, std::max(1, runEnd - index));
            writeRun(attributes, piece);
            // Moves on by at least one character, so an empty range cannot stall the loop.
            index = std::max(index + 1, runEnd);
        }
    }

    // The inline style of a run's attributes, made once for the attributes runs share.
    const QString& runStyle(const PLTextAttributes& attributes)
    {
        // The key is the address of the attributes, not their value. The returned reference points
        // into the hash and holds only until the next insertion; writeRun is done with it before
        // another run is styled.
        if (const auto found = m_styles.constFind(&attributes); found != m_styles.cend()) return *found;
        QString style;
        if (attributes.font) {
            const QString family = cssFamily(attributes.font->family);
            if (!family.isEmpty()) style += QStringLiteral("font-family: '%1'; ").arg(family);
            if (attributes.font->pointSize > 0)
                style += QStringLiteral("font-size: %1pt; ").arg(cssNumber(attributes.font->pointSize));
            if (attributes.font->bold) style += QLatin1String("font-weight: bold; ");
            if (attributes.font->italic) style += QLatin1String("font-style: italic; ");
        }
        if (attributes.foregroundColor)
            style += QStringLiteral("color: %1; ").arg(cssColor(*attributes.foregroundColor));
        if (attributes.backgroundColor)
            style += QStringLiteral("background-color: %1; ").arg(cssColor(*attributes.backgroundColor));
        const bool underline = attributes.underlineStyle.value_or(0) != 0;
        const bool strike = attributes.strikethroughStyle.value_or(0) != 0;
        if (m_options.strictRules) {
            // Each word brings its own leading blank, so none follows the colon; with both set
            // this gives "text-decoration: underline line-through".
            if (underline || strike)
                style += QStringLiteral("text-decoration:%1%2; ")
                             .arg(underline ? QLatin1String(" underline") : QLatin1String(),
                                  strike ? QLatin1String(" line-through") : QLatin1String());
        }
        if (attributes.superscript.value_or(0) > 0) style += QLatin1String("vertical-align: super; ");
        if (attributes.superscript.value_or(0) < 0) style += QLatin1String("vertical-align: sub; ");
        return *m_styles.insert(&attributes, style.trimmed());
    }

    void writeRun(const PLTextAttributes& attributes, QStringView piece)
    {
        // A link that is refused only loses its anchor; the text of the run is still written.
        const bool linked
            = attributes.link && !attributes.link->isEmpty() && !PLHTMLWriter::isUnsafeLink(*attributes.link);
        if (linked) {
            m_out += QLatin1String("<a href=\"");
            appendEscaped(m_out, *attributes.link);
            m_out += QLatin1String("\">");
        }
        const QString& style = runStyle(attributes);
        const bool underline = attributes.underlineStyle.value_or(0) != 0;
        const bool strike = attributes.strikethroughStyle.value_or(0) != 0;
        if (!style.isEmpty()) m_out += QLatin1String("<span style=\"") + style + QLatin1String("\">");
        // With strictRules the lines are already in the span's style, so the u and s elements are
        // used only without it. The end tags below follow in reverse order.
        if (!m_options.strictRules && underline) m_out += QLatin1String("<u>");
        if (!m_options.strictRules && strike) m_out += QLatin1String("<s>");

        qsizetype from = 0;
        // The extra step at the end flushes the text after the last special character. An
        // attachment character in a run without an attachment is dropped.
        for (qsizetype i = 0; i <= piece.size(); ++i) {
            if (i < piece.size() && piece[i] != kAttachmentCharacter && piece[i] != kLineSeparator) continue;
            appendEscaped(m_out, piece.mid(from, i - from));
            if (i < piece.size() && piece[i] == kLineSeparator) m_out += lineBreak();
            if (i < piece.size() && piece[i] == kAttachmentCharacter && attributes.attachment)
                writeAttachment(*attributes.attachment);
            from = i + 1;
        }

        if (!m_options.strictRules && strike) m_out += QLatin1String("</s>");
        if (!m_options.strictRules && underline) m_out += QLatin1String("</u>");
        if (!style.isEmpty()) m_out += QLatin1String("</span>");
        if (linked) m_out += QLatin1String("</a>");
    }

    void writeAttachment(const PLTextAttachment& attachment)
    {
        m_out += QLatin1String("<img src=\"file:///");
        // Percent-encoding leaves only ASCII, so fromLatin1 loses nothing, and it also encodes
        // quotes and slashes: "a b.png" becomes a%20b.png.
        m_out += QString::fromLatin1(QUrl::toPercentEncoding(attachment.fileName()));
        m_out += QLatin1String("\" alt=\"");
        appendEscaped(m_out, attachment.fileName());
        m_out += QLatin1Char('"');
        const QSizeF size = attachment.size();
        // Without a size of at least 1 by 1 the attributes are left out and the image's own size
        // applies. The upper bound keeps qRound within the range of int.
        if (size.width() >= 1 && size.height() >= 1)
            m_out += QStringLiteral(" width=\"%1\" height=\"%2\"")
                         .arg(qRound(std::min(size.width(), 1e6)))
                         .arg(qRound(std::min(size.height(), 1e6)));
        m_out += m_options.xhtml ? QLatin1String(" />") : QLatin1String(">");
    }

    // Only a reference is held, and m_styles is keyed by addresses of its attributes, so the text
    // must stay alive and unchanged while the Writer works.
    const PLAttributedString& m_text;
    const PLHTMLWriter::Options m_options;
    std::vector<Paragraph> m_paragraphs;
    QHash<const PLTextAttributes*, QString> m_styles;
    QString m_out;
};

}  // namespace

QString PLHTMLWriter::bodyFragment(const PLAttributedString& text, const Options& options)
{
    // An empty text has no paragraphs and gives an empty string.
    return Writer(text, options).write();
}

bool PLHTMLWriter::isUnsafeLink(const QString& link)
{
    // Browsers drop blanks and control characters before and within a scheme.
    QString scheme;
    // Tells a scheme from a plain path: "page.html" has no colon, so the answer is false whatever
    // was collected. " JavaScript:x" collects "javascript" and gives true.
    bool ended = false;
    for (const QChar c : link) {
        if (c == QLatin1Char(':')) {
            ended = true;
            break;
        }
        if (c.unicode() <= 0x20) continue;
        scheme += c.toLower();
        // The longest name compared below has 10 letters, so a longer prefix cannot match and a
        // long link is not scanned to its end.
        if (scheme.size() > 16) return false;
    }
    return ended
        && (scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript")
            || scheme == QLatin1String("data"));
}
