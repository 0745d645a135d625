/*
 * Writes an attributed string as a complete RTF document. write() first collects the fonts,
 * colours and lists, because the header defines them in tables and the text refers to them by
 * position; it then splits the text into paragraphs and walks them by table nesting depth.
 * Paragraph formatting is written when it differs from the previous paragraph's, and character
 * formatting as the difference from m_state. That state has to mirror what a reader holds at the
 * same point, so it is saved before a link or list label group and restored after it. m_needSpace
 * remembers that the output ends in a control word, which plain text must be kept apart from.
 */
#include "Platform/Text/PLRTFComposer.h"

#include "Platform/Text/PLCodePage.h"

// The header and its tables, paragraphs, runs, character attributes and characters, and links.
namespace PLRTFWriting {

namespace {

// The style packs the kind of line into the low byte, a pattern into bits 8 to 10 and a by-word
// flag above them. One control word cannot carry every combination, so the order of the tests
// decides what is kept: a double line drops its pattern, and a pattern or a thick line drops the
// by-word flag.
QByteArray underlineWord(int style)
{
    const int line = style & 0xFF;
    const int pattern = style & 0x700;
    const bool thick = line == PLTextAttributes::LineStyleThick;
    if (line == 0) return "\\ulnone";
    if (line == PLTextAttributes::LineStyleDouble) return "\\uldb";
    switch (pattern) {
    case PLTextAttributes::LinePatternDot: return thick ? "\\ulthd" : "\\uld";
    case PLTextAttributes::LinePatternDash: return thick ? "\\ulthdash" : "\\uldash";
    case PLTextAttributes::LinePatternDashDot: return thick ? "\\ulthdashd" : "\\uldashd";
    case PLTextAttributes::LinePatternDashDotDot: return thick ? "\\ulthdashdd" : "\\uldashdd";
    default: break;
    }
    if (thick) return "\\ulth";
    if (style & PLTextAttributes::LineByWord) return "\\ulw";
    return "\\ul";
}

// The underline style that the word written for a style reads back as.
int normalizedUnderline(int style)
{
    if ((style & 0xFF) == 0) return 0;
    const QByteArray word = underlineWord(style);
    static const QHash<QByteArray, int> values = {
        {"\\ul", 0x01},      {"\\uld", 0x101},       {"\\uldash", 0x201},     {"\\uldashd", 0x301},
        {"\\uldashdd", 0x401}, {"\\uldb", 0x09},     {"\\ulth", 0x02},        {"\\ulthd", 0x102},
        {"\\ulthdash", 0x202}, {"\\ulthdashd", 0x302}, {"\\ulthdashdd", 0x402}, {"\\ulw", 0x8001},
    };
    return values.value(word, 1);
}

// Guesses the RTF family class from parts of the name, and the order of the tests matters. "Lucida
// Console" matches "consol" before "lucida" is tried and becomes \fmodern. A name with "sans
// serif" matches "serif" first, hence the extra test for "sans" in that branch.
QString familyClass(const QString& family)
{
    const QString f = family.toLower();
    if (f.contains(QLatin1String("courier")) || f.contains(QLatin1String("mono")) || f.contains(QLatin1String("menlo"))
        || f.contains(QLatin1String("monaco")) || f.contains(QLatin1String("consol")))
        return QStringLiteral("\\fmodern");
    if (f.contains(QLatin1String("times")) || f.contains(QLatin1String("serif")) || f.contains(QLatin1String("georgia"))
        || f.contains(QLatin1String("palatino")) || f.contains(QLatin1String("garamond")))
        return f.contains(QLatin1String("sans")) ? QStringLiteral("\\fswiss") : QStringLiteral("\\froman");
    if (f.contains(QLatin1String("arial")) || f.contains(QLatin1String("helvetica")) || f.contains(QLatin1String("sans"))
        || f.contains(QLatin1String("verdana")) || f.contains(QLatin1String("tahoma")) || f.contains(QLatin1String("lucida")))
        return QStringLiteral("\\fswiss");
    return QStringLiteral("\\fnil");
}

// Gives the number format code of a list level. Formats without an entry, which are the symbols as
// well as hexadecimal and octal, get 23, the bullet code; writeListTable() then writes a fixed
// marker text for them instead of a number placeholder.
int levelNumberFormat(const QString& markerFormat)
{
    static const struct {
        const char* placeholder;
        int nfc;
    } table[] = {
        {"{decimal-leading-zero}", 22}, {"{decimal}", 0},      {"{upper-roman}", 1}, {"{lower-roman}", 2},
        {"{upper-alpha}", 3},           {"{upper-latin}", 3}, {"{lower-alpha}", 4}, {"{lower-latin}", 4},
    };
    for (const auto& entry : table)
        if (markerFormat.contains(QLatin1String(entry.placeholder))) return entry.nfc;
    return 23;
}

// Where a list paragraph's marker ("\t<label>\t") ends, or -1 when the paragraph carries none
// that reads back the same from \listtext: readers trim the label, take it as plain text in
// one style, and keep at most a thousand characters of it.
int listMarkerEnd(const PLAttributedString& text, int start, int end)
{
    const QString& string = text.string();
    if (start >= end || string.at(start) != QLatin1Char('\t')) return -1;
    for (int i = start + 1; i < end; ++i) {
        const QChar c = string.at(i);
        if (c == QLatin1Char('\t')) {
            const QStringView label = QStringView(string).mid(start + 1, i - start - 1);
            // For "\t1.\t" the label is "1." and the result is start + 4, just behind the second
            // tab. A label with blanks at its ends is refused because trimming would change it
            // when it is read back.
            if (label.isEmpty() || label.size() >= 1000 || label.trimmed().size() != label.size()) return -1;
            PLRange run;
            const PLTextAttributes& attributes = text.attributesAt(start, &run);
            // The run found at the first tab has to reach past the closing tab; if it ends
            // earlier, the marker changes style midway and is left in the text as ordinary
            // characters.
            if (attributes.link || run.location + run.length < i + 1) return -1;
            return i + 1;
        }
        if (c == QLatin1Char('\n') || c == QChar(PLAttributedString::AttachmentCharacter)) return -1;
    }
    return -1;
}

} // namespace

void PLRTFComposer::word(const char* text, int value)
{
    m_out += text;
    m_out += QByteArray::number(value);
    // A digit or letter that follows directly would be read as part of the word: \li720 and the
    // text "5" would become \li7205. writeCharacter() puts a space between them when this flag is
    // set.
    m_needSpace = true;
}

// Collects fonts, colours and lists in the order of their first use. Their positions become the
// numbers that \f, \cf, \ls and similar words refer to, so this has to run before the header is
// written, and the tables must not be reordered afterwards.
void PLRTFComposer::collectTables()
{
    for (int run = 0; run < m_text.runCount(); ++run) {
        const PLTextAttributes& a = m_text.runAttributes(run);
        if (a.font && !a.font->family.isEmpty() && !m_fontIndex.contains(a.font->family)) {
            m_fontIndex.insert(a.font->family, int(m_fonts.size()));
            m_fonts.append(a.font->family);
        }
        for (const std::optional<QColor>* color : {&a.foregroundColor, &a.backgroundColor, &a.underlineColor, &a.strikethroughColor}) {
            if (*color && !m_colors.contains(**color)) m_colors.append(**color);
        }
        if (a.paragraphStyle && !a.paragraphStyle->textLists.isEmpty() && !m_lists.contains(a.paragraphStyle->textLists))
            m_lists.append(a.paragraphStyle->textLists.mid(0, 9));
        if (!a.paragraphStyle) continue;
        for (const PLTextTableBlock& block : a.paragraphStyle->textBlocks) {
            for (const std::optional<QColor>* color : {&block.backgroundColor, &block.borderColors[0], &block.borderColors[1],
                                                       &block.borderColors[2], &block.borderColors[3]})
                if (*color && !m_colors.contains(**color)) m_colors.append(**color);
        }
    }
}

int PLRTFComposer::colorIndex(const std::optional<QColor>& color) const
{
    // A colour that is not in the table gives -1 + 1 = 0, the same as no colour. Index 0 is the
    // empty first entry that writeHeader() opens the colour table with, so the first collected
    // colour has index 1.
    return color ? int(m_colors.indexOf(*color)) + 1 : 0;
}

void PLRTFComposer::writeHeader()
{
    raw("{\\rtf1\\ansi\\ansicpg1252\n");
    raw("{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        word("\\f", i);
        raw(familyClass(m_fonts[i]).toLatin1());
        word("\\fcharset0");
        QString name = m_fonts[i];
        // A semicolon ends a font table entry, so one inside the name would cut the entry short.
        name.remove(QLatin1Char(';'));
        writeText(name);
        raw(";");
    }
    raw("}\n{\\colortbl;");
    for (const QColor& color : m_colors) {
        const QColor rgb = color.toRgb();
        m_out += "\\red" + QByteArray::number(rgb.red()) + "\\green" + QByteArray::number(rgb.green()) + "\\blue"
            + QByteArray::number(rgb.blue()) + ';';
    }
    raw("}\n");
    if (!m_colors.isEmpty()) {
        // The exact components and alpha, which the 8-bit table cannot hold.
        raw("{\\*\\expandedcolortbl;");
        for (const QColor& color : m_colors) {
            const QColor rgb = color.toRgb();
            // Components are written as whole numbers from 0 to 100000, so 0.5 becomes 50000. The
            // entries follow the order of the 8-bit table, because the same index has to select
            // the same colour in both.
            const auto c = [](double v) { return QByteArray::number(std::lround(std::clamp(v, 0.0, 1.0) * 100000)); };
            m_out += "\\cssrgb\\c" + c(rgb.redF()) + "\\c" + c(rgb.greenF()) + "\\c" + c(rgb.blueF());
            if (rgb.alphaF() < 1.0) m_out += "\\c" + c(rgb.alphaF());
            m_out += ';';
        }
        raw("}\n");
    }
    writeListTable();
    writeInfo();
    writeDocumentWords();
}

void PLRTFComposer::writeListTable()
{
    if (m_lists.isEmpty()) return;
    raw("{\\*\\listtable");
    for (int i = 0; i < m_lists.size(); ++i) {
        const QList<PLParagraphStyle::TextList>& levels = m_lists[i];
        // List i gets the id i + 1, and the override table below gives it the same number for \ls.
        // writeParagraphStyle() relies on this when it derives \ls from the position in m_lists.
        word("{\\list\\listtemplateid", i + 1);
        word("\\listhybrid");
        for (int level = 0; level < levels.size(); ++level) {
            const PLParagraphStyle::TextList& list = levels[level];
            const int nfc = levelNumberFormat(list.markerFormat);
            word("{\\listlevel\\levelnfc", nfc);
            word("\\levelnfcn", nfc);
            word("\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat", list.startingItemNumber);
            word("\\levelspace360\\levelindent0");
            raw("{\\*\\levelmarker ");
            // The format is also kept in its own words, since the number code and level text
            // cannot express formats such as hexadecimal.
            writeText(list.markerFormat);
            raw("}");
            // The level text as word processors read it: its length, then the marker with
            // the item number as a placeholder byte.
            QString prefix, suffix;
            QString body;
            if (nfc == 23) {
                body = list.marker(1);
            } else {
                const int open = int(list.markerFormat.indexOf(QLatin1Char('{')));
                const int close = int(list.markerFormat.indexOf(QLatin1Char('}'), open));
                prefix = list.markerFormat.left(open);
                suffix = close >= 0 ? list.markerFormat.mid(close + 1) : QString();
            }
            word("{\\leveltext\\leveltemplateid", (i + 1) * 100 + level + 1);
            if (nfc == 23) {
                m_out += "\\'" + QByteArray::number(std::min<qsizetype>(body.size(), 255), 16).rightJustified(2, '0');
                m_needSpace = false;
                writeText(body.left(255));
            } else {
                // The length counts the number placeholder as one character. For "({decimal})" on
                // the outermost level the prefix is "(", the suffix ")" and the length 3, which
                // gives \'03(\'00). \levelnumbers then holds \'02, the position of the placeholder
                // counted from 1.
                const qsizetype length = std::min<qsizetype>(prefix.size() + 1 + suffix.size(), 255);
                m_out += "\\'" + QByteArray::number(length, 16).rightJustified(2, '0');
                m_needSpace = false;
                writeText(prefix);
                m_out += "\\'" + QByteArray::number(level, 16).rightJustified(2, '0');
                m_needSpace = false;
                writeText(suffix);
            }
            raw(";}{\\levelnumbers");
            if (nfc != 23) m_out += "\\'" + QByteArray::number(prefix.size() + 1, 16).rightJustified(2, '0');
            raw(";}");
            // The marker hangs 360 twips (18 points) to the left of the text, and the text moves
            // in by 720 twips per level: 720 for the first, 1440 for the second.
            word("\\fi", -360);
            word("\\li", 720 * (level + 1));
            word("\\lin", 720 * (level + 1));
            raw(" }");
        }
        raw("{\\listname ;}");
        word("\\listid", i + 1);
        raw("}");
    }
    raw("}\n{\\*\\listoverridetable");
    for (int i = 0; i < m_lists.size(); ++i) {
        word("{\\listoverride\\listid", i + 1);
        word("\\listoverridecount0\\ls", i + 1);
        raw("}");
    }
    raw("}\n");
}

void PLRTFComposer::writeInfo()
{
    static const char* const keys[] = {"title", "subject", "author", "manager", "company", "operator", "category",
                                       "keywords", "comment", "doccomm", "hlinkbase"};
    QByteArray info;
    // The entries are built in an emptied m_out, so that the \info group can be left out when none
    // was written. The output so far must be put back before the group is added.
    const QByteArray saved = m_out;
    m_out.clear();
    for (const char* key : keys) {
        const auto it = m_documentAttributes.info.constFind(QLatin1String(key));
        if (it == m_documentAttributes.info.cend()) continue;
        // The \* mark lets a reader that does not know the word skip the whole group.
        raw(qstrcmp(key, "company") == 0 ? "{\\*\\" : "{\\");
        word(key);
        writeText(*it);
        raw("}");
    }
    const auto writeTime = [&](const char* key, const std::optional<QDateTime>& time) {
        if (!time || !time->isValid()) return;
        const QDate d = time->date();
        const QTime t = time->time();
        raw("{\\");
        word(key);
        word("\\yr", d.year());
        word("\\mo", d.month());
        word("\\dy", d.day());
        word("\\hr", t.hour());
        word("\\min", t.minute());
        word("\\sec", t.second());
        raw("}");
    };
    writeTime("creatim", m_documentAttributes.creationTime);
    writeTime("revtim", m_documentAttributes.modificationTime);
    info = m_out;
    m_out = saved;
    if (!info.isEmpty()) {
        raw("{\\info");
        raw(info);
        raw("}\n");
    }
}

void PLRTFComposer::writeDocumentWords()
{
    // Only values that are set are written; for the others a reader falls back on its own
    // defaults.
    const PLDocumentAttributes& d = m_documentAttributes;
    if (d.paperSize) {
        word("\\paperw", twips(d.paperSize->width()));
        word("\\paperh", twips(d.paperSize->height()));
    }
    if (d.leftMargin) word("\\margl", twips(*d.leftMargin));
    if (d.rightMargin) word("\\margr", twips(*d.rightMargin));
    if (d.topMargin) word("\\margt", twips(*d.topMargin));
    if (d.bottomMargin) word("\\margb", twips(*d.bottomMargin));
    if (d.landscape) word(*d.landscape ? "\\landscape" : "\\landscape0");
    if (d.viewSize) {
        word("\\vieww", twips(d.viewSize->width()));
        word("\\viewh", twips(d.viewSize->height()));
    }
    if (d.viewMode) word("\\viewkind", int(*d.viewMode));
    if (d.viewZoom) word("\\viewscale", *d.viewZoom);
    if (d.defaultTabInterval) word("\\deftab", twips(*d.defaultTabInterval));
    if (d.readOnly) word("\\readonlydoc", *d.readOnly ? 1 : 0);
    if (d.hyphenationFactor) {
        word("\\hyphauto1\\hyphfactor", int(std::lround(std::clamp(*d.hyphenationFactor, 0.0, 1.0) * 100)));
    }
    if (d.backgroundColor) {
        const QColor c = d.backgroundColor->toRgb();
        raw("\n{\\*\\background {\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv ");
        // The fill colour is one decimal number with red in the lowest byte, so pure red is 255
        // and pure blue 16711680.
        m_out += QByteArray::number(c.red() | c.green() << 8 | c.blue() << 16);
        raw("}}{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fBackground}{\\sv 1}}}}}\\viewbksp1");
        // The raw text above ends in a control word, so the flag that word() would set is set
        // here.
        m_needSpace = true;
    }
    raw("\n");
}

void PLRTFComposer::writeParagraphStyle(const PLParagraphStyle& style)
{
    // \pard puts the paragraph formatting back to its defaults, which is why the fields below can
    // be skipped when they hold theirs. It has to come first, or it would undo them.
    word("\\pard");
    for (const PLParagraphStyle::TabStop& tab : style.tabStops) {
        // The kind of a tab stop applies to the next \tx, so it is written before the position. A
        // left tab needs no word.
        switch (tab.kind) {
        case PLParagraphStyle::TabStop::Kind::Right: word("\\tqr"); break;
        case PLParagraphStyle::TabStop::Kind::Center: word("\\tqc"); break;
        case PLParagraphStyle::TabStop::Kind::Decimal: word("\\tqdec"); break;
        case PLParagraphStyle::TabStop::Kind::Left: break;
        }
        word("\\tx", twips(tab.location));
    }
    if (style.leftIndent != 0) word("\\li", twips(style.leftIndent));
    if (style.firstLineIndent != style.leftIndent) {
        // RTF measures the first line from \li, while the style measures both indents from the
        // margin. A first line at 18 points and a left indent of 36 give 360 - 720 = -360 twips, a
        // hanging indent. The difference is taken in 64 bits because two large indents of opposite
        // sign could overflow an int.
        const qint64 first = qint64(twips(style.firstLineIndent)) - twips(style.leftIndent);
        word("\\fi", int(std::clamp<qint64>(first, -INT_MAX, INT_MAX)));
    }
    if (style.rightIndent != 0) word("\\ri", twips(style.rightIndent));
    if (style.spacingBefore != 0) word("\\sb", twips(style.spacingBefore));
    if (style.spacingAfter != 0) word("\\sa", twips(style.spacingAfter));
    // \sl has three readings. With \slmult1 it counts 240ths of a single line, so a multiple of
    // 1.5 gives 360; with \slmult0 a negative value is an exact height and a positive one a
    // minimum. A multiple takes \sl for itself, so the minimum and maximum then move to words of
    // their own.
    if (style.lineHeightMultiple > 0) {
        word("\\sl", int(std::lround(style.lineHeightMultiple * 240)));
        word("\\slmult1");
        if (style.minimumLineHeight > 0) word("\\slminimum", twips(style.minimumLineHeight));
        if (style.maximumLineHeight > 0) word("\\slmaximum", twips(style.maximumLineHeight));
    } else if (style.minimumLineHeight > 0 && style.minimumLineHeight == style.maximumLineHeight) {
        // Equal limits leave one possible height, which the negative sign marks as exact: 20
        // points give -400.
        word("\\sl", -twips(style.minimumLineHeight));
        word("\\slmult0");
    } else {
        if (style.minimumLineHeight > 0) {
            word("\\sl", twips(style.minimumLineHeight));
            word("\\slmult0");
        }
        if (style.maximumLineHeight > 0) word("\\slmaximum", twips(style.maximumLineHeight));
    }
    if (style.lineSpacing != 0) word("\\slleading", twips(style.lineSpacing));
    switch (style.alignment) {
    case PLParagraphStyle::Alignment::Left: word("\\ql"); break;
    case PLParagraphStyle::Alignment::Right: word("\\qr"); break;
    case PLParagraphStyle::Alignment::Center: word("\\qc"); break;
    case PLParagraphStyle::Alignment::Justified: word("\\qj"); break;
    case PLParagraphStyle::Alignment::Natural: break;
    }
    switch (style.writingDirection) {
    case PLParagraphStyle::WritingDirection::Natural: word("\\pardirnatural"); break;
    case PLParagraphStyle::WritingDirection::LeftToRight: word("\\ltrpar"); break;
    case PLParagraphStyle::WritingDirection::RightToLeft: word("\\rtlpar"); break;
    }
    if (style.defaultTabInterval > 0) word("\\pardeftab", twips(style.defaultTabInterval));
    if (!style.textLists.isEmpty()) {
        // The lists are cut to nine levels here as in collectTables(), so that the lookup finds
        // the stored entry. \ilvl counts from 0: a paragraph two lists deep gets 1, and the
        // deepest value is 8.
        word("\\ls", int(m_lists.indexOf(style.textLists.mid(0, 9))) + 1);
        word("\\ilvl", int(std::min<qsizetype>(style.textLists.size(), 9)) - 1);
    }
    if (!style.textBlocks.isEmpty()) {
        word("\\intbl");
        word("\\itap", int(style.textBlocks.size()));
    }
    raw("\n");
}

// Works out the formatting that the run needs, writes a control word for what differs from
// m_state, and then makes it the current state. Whoever opens or closes a group around text must
// adjust m_state as well, or later differences are taken from formatting that the reader no longer
// has.
void PLRTFComposer::writeState(const PLTextAttributes& a)
{
    EmittedState want;
    if (a.font) {
        want.font = a.font->family.isEmpty() ? -1 : m_fontIndex.value(a.font->family, -1);
        const double size = std::clamp(a.font->pointSize, 0.5, 16383.5); // what \fs can hold
        want.fontSize = int(std::lround(size * 2));
        // \fs counts half points, so 12.3 points round to \fs25 and the exact size follows as
        // \fsmilli12300. Sizes that fit half points, such as 12.5, leave fontSizeMilli at 0.
        if (std::abs(size * 2 - want.fontSize) > 1e-6) want.fontSizeMilli = int(std::lround(size * 1000));
        want.bold = a.font->bold;
        want.italic = a.font->italic;
    }
    want.foreground = colorIndex(a.foregroundColor);
    want.background = colorIndex(a.backgroundColor);
    if (a.underlineStyle && (*a.underlineStyle & 0xFF)) {
        want.underline = normalizedUnderline(*a.underlineStyle);
        want.underlineColor = colorIndex(a.underlineColor);
    }
    if (a.strikethroughStyle && (*a.strikethroughStyle & 0xFF)) {
        want.strike = (*a.strikethroughStyle & 0xFF) == PLTextAttributes::LineStyleDouble ? PLTextAttributes::LineStyleDouble
                                                                                         : PLTextAttributes::LineStyleSingle;
        want.strikeColor = colorIndex(a.strikethroughColor);
    }
    want.superscript = a.superscript.value_or(0);
    want.baseline = a.baselineOffset ? int(std::lround(std::clamp(*a.baselineOffset, -16383.5, 16383.5) * 2)) : 0;

    EmittedState& cur = m_state;
    if (want.font < 0 && cur.font >= 0) {
        // No control word takes a font away; \plain resets everything instead.
        word("\\plain");
        // With the state back at its defaults, the comparisons below write again whatever the run
        // still needs, such as bold or a colour.
        cur = EmittedState();
    }
    if (want.font != cur.font) word("\\f", want.font);
    if (want.fontSize != cur.fontSize) {
        word("\\fs", want.fontSize);
        // A new \fs replaces the finer size too, so \fsmilli has to be written again even if its
        // value is unchanged.
        cur.fontSizeMilli = 0;
    }
    if (want.fontSizeMilli != cur.fontSizeMilli) {
        // Going from 12.3 to 12.5 points keeps 25 half points, so the test above writes nothing.
        // Repeating \fs25 is what ends the finer size.
        if (want.fontSizeMilli == 0)
            word("\\fs", want.fontSize);
        else
            word("\\fsmilli", want.fontSizeMilli);
    }
    if (want.bold != cur.bold) word(want.bold ? "\\b" : "\\b0");
    if (want.italic != cur.italic) word(want.italic ? "\\i" : "\\i0");
    if (want.foreground != cur.foreground) word("\\cf", want.foreground);
    if (want.background != cur.background) {
        // \cb for readers of this form, \chcbpat for word processors.
        word("\\cb", want.background);
        word("\\chcbpat", want.background);
    }
    if (want.underline != cur.underline) word(underlineWord(want.underline).constData());
    if (want.underline && want.underlineColor != cur.underlineColor) word("\\ulc", want.underlineColor);
    else if (!want.underline) want.underlineColor = cur.underlineColor;
    if (want.strike != cur.strike) {
        if (want.strike == PLTextAttributes::LineStyleDouble) word("\\striked1");
        else if (want.strike) word(cur.strike == PLTextAttributes::LineStyleDouble ? "\\striked0\\strike" : "\\strike");
        else word(cur.strike == PLTextAttributes::LineStyleDouble ? "\\striked0" : "\\strike0");
    }
    if (want.strike && want.strikeColor != cur.strikeColor) word("\\strikec", want.strikeColor);
    else if (!want.strike) want.strikeColor = cur.strikeColor;
    if (want.superscript != cur.superscript) {
        if (want.superscript == 0) word("\\nosupersub");
        else if (want.superscript == 1) word("\\super");
        else if (want.superscript == -1) word("\\sub");
        else if (want.superscript > 0) word("\\super", want.superscript);
        else word("\\sub", -want.superscript);
    }
    if (want.baseline != cur.baseline) {
        if (want.baseline >= 0) word("\\up", want.baseline);
        else word("\\dn", -want.baseline);
    }
    cur = want;
}

void PLRTFComposer::writeCharacter(char16_t c)
{
    if (c >= 0x20 && c < 0x7F) {
        // These three have a meaning in RTF and need a backslash before them. That backslash also
        // ends a preceding control word, so no space is needed.
        if (c == '\\' || c == '{' || c == '}') {
            m_out += '\\';
            m_out += char(c);
            m_needSpace = false;
            return;
        }
        // The reader takes this one space as the end of the control word and does not show it. A
        // space that belongs to the text is therefore written in addition to it.
        if (m_needSpace) m_out += ' ';
        m_out += char(c);
        m_needSpace = false;
        return;
    }
    switch (c) {
    case '\n':
        // A cell's last paragraph has its break replaced by the cell's mark. Clearing the word
        // here tells writeParagraph() that the mark is already written.
        if (m_paragraphEndWord) {
            word(m_paragraphEndWord);
            m_paragraphEndWord = nullptr;
            return;
        }
        // A backslash before a line break is read as a paragraph mark, the same as \par.
        raw("\\\n");
        return;
    case '\t': word("\\tab"); return;
    case 0x2028: word("\\line"); return;
    case 0x000C: word("\\page"); return;
    default: break;
    }
    // The byte form relies on the code page 1252 that the header declares: U+00E9 becomes \'e9.
    // Characters the code page lacks give a negative result and go on to the Unicode form.
    const int byte = c >= 0x80 ? PLCodePage::encode1252(c) : -1;
    if (byte >= 0) {
        m_out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        m_needSpace = false;
        return;
    }
    word("\\uc0\\u", c >= 0x8000 ? int(c) - 0x10000 : int(c));
}

void PLRTFComposer::writeText(QStringView text)
{
    for (QChar c : text) writeCharacter(c.unicode());
}

void PLRTFComposer::openLink(const QString& link)
{
    // Formatting changed inside the field ends with its group, so closeLink() goes back to the
    // state saved here.
    m_stateBeforeLink = m_state;
    raw("{\\field{\\*\\fldinst{HYPERLINK \"");
    QString escaped = link;
    // The target is escaped twice: here for the quoted field instruction and again by
    // writeCharacter() for RTF, so one backslash ends up as four. Backslashes are doubled before
    // quotes are handled, or those added for the quotes would be doubled as well.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    // Line and paragraph breaks in a target are characters of it, never the text's own breaks
    // (nor a table cell's end mark that a paragraph break stands for).
    for (QChar c : escaped) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x2028)
            word("\\uc0\\u", int(u));
        else
            writeCharacter(u);
    }
    raw("\"}}{\\fldrslt ");
    m_linkOpen = true;
    m_openLink = link;
}

void PLRTFComposer::closeLink()
{
    if (!m_linkOpen) return;
    raw("}}");
    m_state = m_stateBeforeLink;
    m_linkOpen = false;
}

void PLRTFComposer::writeRun(const PLTextAttributes& attributes, int start, int end)
{
    const QString& string = m_text.string();
    const QString link = attributes.link.value_or(QString());
    // Runs that share a target stay in one field even when their formatting differs. The old field
    // has to be closed before writeState(), because closing restores the earlier state and the
    // differences must be taken from that one.
    if (m_linkOpen && link != m_openLink) closeLink();
    writeState(attributes);
    if (!m_linkOpen && !link.isEmpty() && !m_inListLabel) openLink(link);
    for (int i = start; i < end; ++i) {
        const char16_t c = string.at(i).unicode();
        // An attachment character without an attachment is written like other text.
        if (c == PLAttributedString::AttachmentCharacter && attributes.attachment)
            writeAttachment(attributes.attachment);
        else
            writeCharacter(c);
    }
}

QByteArray PLRTFComposer::write()
{
    collectTables();
    writeHeader();
    const QString& string = m_text.string();
    const int length = m_text.length();
    int start = 0;
    while (start < length) {
        int end = int(string.indexOf(QLatin1Char('\n'), start));
        const bool terminated = end >= 0;
        // A paragraph includes its line break: "a\nb" gives 0 to 2 and 2 to 3, the second not
        // terminated. A text that ends in a line break gets no empty paragraph after it.
        end = terminated ? end + 1 : length;
        Paragraph paragraph{start, end, terminated, m_text.attributesAt(start).paragraphStyle.value_or(PLParagraphStyle())};
        paragraph.style.textBlocks = paragraph.style.textBlocks.mid(0, PLTextTableBlock::MaximumNesting);
        for (const PLTextTableBlock& block : paragraph.style.textBlocks) {
            if (!block.table) { // a cell of no table is no cell
                paragraph.style.textBlocks.clear();
                break;
            }
        }
        m_paragraphs.push_back(paragraph);
        start = end;
    }
    // One entry per paragraph, to be filled before that paragraph is written; null leaves it its
    // own break.
    m_endWords.assign(m_paragraphs.size(), nullptr);
    writeParagraphs(0, m_paragraphs.size(), 0);
    // A link that runs to the end of the text still has its field open, and its braces must close
    // before the document's.
    closeLink();
    raw("}");
    return m_out;
}

// Writes the paragraphs from first up to, but not including, last, as seen from one table nesting
// depth. Paragraphs with no block at this depth are written directly; neighbours in the same table
// are gathered and go to writeTable() together.
void PLRTFComposer::writeParagraphs(size_t first, size_t last, int depth)
{
    size_t i = first;
    while (i < last) {
        const QList<PLTextTableBlock>& blocks = m_paragraphs[i].style.textBlocks;
        if (blocks.size() <= depth) {
            writeParagraph(i);
            ++i;
            continue;
        }
        // Tables are told apart by address, so two adjacent tables with equal contents stay
        // separate. The pointer is not null here, because write() has dropped the blocks of
        // paragraphs that have a cell without a table.
        const PLTextTable* table = blocks[depth].table.get();
        size_t end = i + 1;
        while (end < last && m_paragraphs[end].style.textBlocks.size() > depth
               && m_paragraphs[end].style.textBlocks[depth].table.get() == table)
            ++end;
        writeTable(i, end, depth);
        i = end;
    }
}

void PLRTFComposer::writeParagraph(size_t index)
{
    const Paragraph& paragraph = m_paragraphs[index];
    const PLParagraphStyle& style = paragraph.style;
    // RTF carries paragraph formatting over to the next paragraph, so an unchanged style needs no
    // words at all.
    if (!m_previousStyle || !(*m_previousStyle == style)) {
        // Paragraph formatting is kept per group: a link's field ends before it changes.
        closeLink();
        writeParagraphStyle(style);
        m_previousStyle = style;
    }
    int textStart = paragraph.start;
    const int markerEnd = style.textLists.isEmpty() ? -1 : listMarkerEnd(m_text, paragraph.start, paragraph.end);
    if (markerEnd > paragraph.start) {
        // The marker that the text carries goes into \listtext, which readers that number
        // lists themselves leave out.
        closeLink();
        // The label's formatting ends with its group, so the state from before it is put back once
        // the group is closed. Otherwise the text after the label would be compared with
        // formatting that no longer applies.
        const EmittedState outside = m_state;
        raw("{\\listtext");
        // The group opens with a control word, and a label starting with a letter would otherwise
        // run into it.
        m_needSpace = true;
        m_inListLabel = true; // labels are plain text to readers
        writeRuns(paragraph.start, markerEnd);
        m_inListLabel = false;
        closeLink();
        raw("}");
        m_state = outside;
        textStart = markerEnd;
    }
    // The last paragraph of a cell ends with the cell's mark in place of its own.
    m_paragraphEndWord = m_endWords[index];
    writeRuns(textStart, paragraph.end);
    // The word is still set here when the paragraph has no line break of its own, as at the end of
    // the text; writeCharacter() has cleared it otherwise, so the mark is written once.
    if (m_paragraphEndWord) word(m_paragraphEndWord);
    m_paragraphEndWord = nullptr;
}

void PLRTFComposer::writeRuns(int start, int end)
{
    int index = start;
    while (index < end) {
        PLRange run;
        const PLTextAttributes& attributes = m_text.attributesAt(index, &run);
        // An attribute run can reach over several paragraphs or past a list label, so it is
        // clipped: a run from 0 to 100 in a paragraph that ends at 40 is written up to 40, and the
        // next call picks it up from there.
        const int runEnd = std::min(run.end(), end);
        writeRun(attributes, index, runEnd);
        index = runEnd;
    }
}

} // namespace PLRTFWriting
