/*
 * Turns each RTF control word into a change of parser state or a piece of output. A word's name is
 * looked up in a fixed table, and a switch on the result acts on the frame of the innermost open
 * group: its destination, character state or paragraph state. Words for fonts, colours, pictures,
 * lists, times and tables fill members of the parser instead, usually piece by piece, with one
 * word starting an item and later ones adding to it. Many words mean something only inside a
 * particular destination, so the order and nesting in which they arrive decide what they do.
 */
#include "Platform/Text/PLRTFParser.h"

#include <climits>
#include <cmath>
#include <unordered_map>

// The control words: the table from name to word, and what each one does.
namespace PLRTFParsing {

namespace {

// Builds the table on the first call and returns the same one afterwards. The string_view keys
// point at string literals, which live as long as the program. Lookup is by exact, case-sensitive
// name, so NeXTGraphic matches only in that spelling.
const std::unordered_map<std::string_view, Kw>& keywords()
{
    // Names that need the same treatment share one Kw, such as sect with par or lin with li. Where
    // the difference still matters, as for cell edges and info fields, handleWord looks at the
    // name again. A name entered twice would keep just one of its entries.
    static const std::unordered_map<std::string_view, Kw> table = {
        {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColorTable}, {"expandedcolortbl", Kw::ExpandedColorTable},
        {"info", Kw::Info}, {"title", Kw::InfoText}, {"subject", Kw::InfoText}, {"author", Kw::InfoText},
        {"manager", Kw::InfoText}, {"company", Kw::InfoText}, {"operator", Kw::InfoText}, {"category", Kw::InfoText},
        {"keywords", Kw::InfoText}, {"comment", Kw::InfoText}, {"doccomm", Kw::InfoText}, {"hlinkbase", Kw::InfoText},
        {"creatim", Kw::InfoTime}, {"revtim", Kw::InfoTime}, {"printim", Kw::InfoSkip}, {"buptim", Kw::InfoSkip},
        {"pict", Kw::Pict}, {"picprop", Kw::PicProp}, {"shppict", Kw::ShpPict}, {"field", Kw::Field},
        {"fldinst", Kw::FldInst}, {"fldrslt", Kw::FldRslt}, {"NeXTGraphic", Kw::NeXTGraphic},
        {"listtable", Kw::ListTable}, {"list", Kw::List}, {"listlevel", Kw::ListLevel}, {"leveltext", Kw::LevelText},
        {"levelmarker", Kw::LevelMarker}, {"listoverridetable", Kw::ListOverrideTable},
        {"listoverride", Kw::ListOverride}, {"background", Kw::Background}, {"shpinst", Kw::ShpInst}, {"sp", Kw::Sp},
        {"sn", Kw::Sn}, {"sv", Kw::Sv},
        // Destinations whose text is not part of the document's text.
        {"stylesheet", Kw::SkipDestination}, {"header", Kw::SkipDestination}, {"headerl", Kw::SkipDestination},
        {"headerr", Kw::SkipDestination}, {"headerf", Kw::SkipDestination}, {"footer", Kw::SkipDestination},
        {"footerl", Kw::SkipDestination}, {"footerr", Kw::SkipDestination}, {"footerf", Kw::SkipDestination},
        {"footnote", Kw::SkipDestination}, {"annotation", Kw::SkipDestination}, {"atnid", Kw::SkipDestination},
        {"atnauthor", Kw::SkipDestination}, {"xe", Kw::SkipDestination}, {"tc", Kw::SkipDestination},
        {"rxe", Kw::SkipDestination}, {"txe", Kw::SkipDestination}, {"pn", Kw::SkipDestination},
        {"pnseclvl", Kw::SkipDestination}, {"nonshppict", Kw::SkipDestination}, {"revtbl", Kw::SkipDestination},
        {"filetbl", Kw::SkipDestination}, {"ftnsep", Kw::SkipDestination}, {"ftnsepc", Kw::SkipDestination},
        {"aftnsep", Kw::SkipDestination}, {"aftnsepc", Kw::SkipDestination}, {"levelnumbers", Kw::SkipDestination},
        {"listname", Kw::SkipDestination}, {"objdata", Kw::SkipDestination}, {"template", Kw::SkipDestination},
        {"fldtype", Kw::SkipDestination},
        {"plain", Kw::Plain}, {"f", Kw::F}, {"fs", Kw::Fs}, {"fsmilli", Kw::FsMilli}, {"b", Kw::B}, {"i", Kw::I},
        {"ul", Kw::Ul}, {"uld", Kw::UlDotted}, {"uldash", Kw::UlDash}, {"ulldash", Kw::UlDash},
        {"uldashd", Kw::UlDashDot}, {"uldashdd", Kw::UlDashDotDot}, {"uldb", Kw::UlDouble}, {"ulth", Kw::UlThick},
        {"ulthd", Kw::UlThickDotted}, {"ulthdash", Kw::UlThickDash}, {"ulthldash", Kw::UlThickDash},
        {"ulthdashd", Kw::UlThickDashDot}, {"ulthdashdd", Kw::UlThickDashDotDot}, {"ulw", Kw::UlWord},
        {"ulwave", Kw::UlWave}, {"ulhwave", Kw::UlWave}, {"ululdbwave", Kw::UlWave}, {"ulnone", Kw::UlNone},
        {"ulc", Kw::UlC}, {"strike", Kw::Strike}, {"striked", Kw::StrikeD}, {"strikec", Kw::StrikeC},
        {"super", Kw::Super}, {"sub", Kw::Sub}, {"nosupersub", Kw::NoSuperSub}, {"up", Kw::Up}, {"dn", Kw::Dn},
        {"cf", Kw::Cf}, {"cb", Kw::Cb}, {"chcbpat", Kw::Cb}, {"highlight", Kw::Highlight}, {"v", Kw::V},
        {"uc", Kw::Uc}, {"u", Kw::U},
        {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qr", Kw::Qr}, {"qc", Kw::Qc}, {"qj", Kw::Qj}, {"qd", Kw::Qj},
        {"li", Kw::Li}, {"lin", Kw::Li}, {"ri", Kw::Ri}, {"rin", Kw::Ri}, {"fi", Kw::Fi}, {"sb", Kw::Sb},
        {"sa", Kw::Sa}, {"sl", Kw::Sl}, {"slmult", Kw::SlMult}, {"slleading", Kw::SlLeading},
        {"slminimum", Kw::SlMinimum}, {"slmaximum", Kw::SlMaximum}, {"tx", Kw::Tx}, {"tb", Kw::Tb}, {"tqr", Kw::Tqr},
        {"tqc", Kw::Tqc}, {"tqdec", Kw::Tqdec}, {"pardeftab", Kw::ParDefTab}, {"ltrpar", Kw::LtrPar},
        {"rtlpar", Kw::RtlPar}, {"pardirnatural", Kw::ParDirNatural}, {"ls", Kw::Ls}, {"ilvl", Kw::Ilvl},
        {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca}, {"ansicpg", Kw::AnsiCpg},
        {"deff", Kw::Deff}, {"paperw", Kw::PaperW}, {"paperh", Kw::PaperH}, {"margl", Kw::MargL},
        {"margr", Kw::MargR}, {"margt", Kw::MargT}, {"margb", Kw::MargB}, {"landscape", Kw::Landscape},
        {"vieww", Kw::ViewW}, {"viewh", Kw::ViewH}, {"viewkind", Kw::ViewKind}, {"viewscale", Kw::ViewScale},
        {"deftab", Kw::DefTab}, {"readonlydoc", Kw::ReadOnlyDoc}, {"hyphfactor", Kw::HyphFactor},
        {"par", Kw::Par}, {"sect", Kw::Par}, {"line", Kw::Line}, {"tab", Kw::Tab},
        {"page", Kw::Page}, {"cell", Kw::Cell}, {"emdash", Kw::EmDash},
        {"endash", Kw::EnDash}, {"emspace", Kw::EmSpace}, {"enspace", Kw::EnSpace}, {"qmspace", Kw::QmSpace},
        {"bullet", Kw::Bullet}, {"lquote", Kw::LQuote}, {"rquote", Kw::RQuote}, {"ldblquote", Kw::LDblQuote},
        {"rdblquote", Kw::RDblQuote}, {"zwj", Kw::Zwj}, {"zwnj", Kw::Zwnj}, {"ltrmark", Kw::LtrMark},
        {"rtlmark", Kw::RtlMark},
        {"fcharset", Kw::FCharset}, {"cpg", Kw::Cpg}, {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},
        {"cssrgb", Kw::ColorSpaceRGB}, {"csgenericrgb", Kw::ColorSpaceRGB}, {"csgray", Kw::ColorSpaceGray},
        {"csgenericgray", Kw::ColorSpaceGray}, {"c", Kw::C},
        {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip}, {"emfblip", Kw::EmfBlip}, {"wmetafile", Kw::WMetafile},
        {"macpict", Kw::MacPict}, {"dibitmap", Kw::DiBitmap}, {"picw", Kw::PicW}, {"pich", Kw::PicH},
        {"picwgoal", Kw::PicWGoal}, {"pichgoal", Kw::PicHGoal}, {"picscalex", Kw::PicScaleX},
        {"picscaley", Kw::PicScaleY}, {"bin", Kw::Bin},
        {"width", Kw::Width}, {"height", Kw::Height},
        {"listid", Kw::ListId}, {"levelnfc", Kw::LevelNfc}, {"levelstartat", Kw::LevelStartAt},
        {"yr", Kw::Yr}, {"mo", Kw::Mo}, {"dy", Kw::Dy}, {"hr", Kw::Hr}, {"min", Kw::Min}, {"sec", Kw::Sec},
        {"trowd", Kw::TRowD}, {"cellx", Kw::CellX}, {"intbl", Kw::InTbl}, {"itap", Kw::Itap},
        {"nestcell", Kw::NestCell}, {"row", Kw::Row}, {"nestrow", Kw::NestRow}, {"nesttableprops", Kw::NestTableProps},
        {"nonesttables", Kw::SkipDestination}, {"trleft", Kw::TrLeft}, {"trgaph", Kw::TrGaph},
        {"clbrdrt", Kw::ClBorder}, {"clbrdrl", Kw::ClBorder}, {"clbrdrb", Kw::ClBorder}, {"clbrdrr", Kw::ClBorder},
        {"trbrdrt", Kw::RowBorder}, {"trbrdrl", Kw::RowBorder}, {"trbrdrb", Kw::RowBorder}, {"trbrdrr", Kw::RowBorder},
        {"trbrdrh", Kw::RowBorder}, {"trbrdrv", Kw::RowBorder}, {"brdrt", Kw::RowBorder}, {"brdrl", Kw::RowBorder},
        {"brdrb", Kw::RowBorder}, {"brdrr", Kw::RowBorder}, {"box", Kw::RowBorder}, {"brdrbtw", Kw::RowBorder},
        {"brdrs", Kw::BorderStyle}, {"brdrth", Kw::BorderStyle}, {"brdrdb", Kw::BorderStyle}, {"brdrdot", Kw::BorderStyle},
        {"brdrdash", Kw::BorderStyle}, {"brdrhair", Kw::BorderStyle}, {"brdrtriple", Kw::BorderStyle},
        {"brdrsh", Kw::BorderStyle}, {"brdrinset", Kw::BorderStyle}, {"brdroutset", Kw::BorderStyle},
        {"brdrnone", Kw::BorderNone}, {"brdrnil", Kw::BorderNone}, {"brdrtbl", Kw::BorderNone}, {"brdrw", Kw::BrdrW},
        {"brdrcf", Kw::BrdrCf}, {"clpadt", Kw::ClPad}, {"clpadl", Kw::ClPad}, {"clpadb", Kw::ClPad}, {"clpadr", Kw::ClPad},
        {"clcbpat", Kw::ClCbPat}, {"clvertalt", Kw::ClVertAlT}, {"clvertalc", Kw::ClVertAlC},
        {"clvertalb", Kw::ClVertAlB}, {"clmgf", Kw::ClMgf}, {"clmrg", Kw::ClMrg}, {"clvmgf", Kw::ClVmgf},
        {"clvmrg", Kw::ClVmrg}, {"clftsWidth", Kw::ClFtsWidth}, {"listtext", Kw::ListText},
    };
    return table;
}

} // namespace

// The underline style an underline control word stands for (a wavy line is drawn single).
int underlineStyle(Kw kw)
{
    using A = PLTextAttributes;
    // A line style is combined with a dash pattern by OR, so ulthdash gives a thick line with the
    // dash pattern. The default serves ul and the wavy words, and would also serve any other Kw
    // passed in; it never yields 0, so the caller has to deal with switching the underline off.
    switch (kw) {
    case Kw::UlDotted: return A::LineStyleSingle | A::LinePatternDot;
    case Kw::UlDash: return A::LineStyleSingle | A::LinePatternDash;
    case Kw::UlDashDot: return A::LineStyleSingle | A::LinePatternDashDot;
    case Kw::UlDashDotDot: return A::LineStyleSingle | A::LinePatternDashDotDot;
    case Kw::UlDouble: return A::LineStyleDouble;
    case Kw::UlThick: return A::LineStyleThick;
    case Kw::UlThickDotted: return A::LineStyleThick | A::LinePatternDot;
    case Kw::UlThickDash: return A::LineStyleThick | A::LinePatternDash;
    case Kw::UlThickDashDot: return A::LineStyleThick | A::LinePatternDashDot;
    case Kw::UlThickDashDotDot: return A::LineStyleThick | A::LinePatternDashDotDot;
    case Kw::UlWord: return A::LineStyleSingle | A::LineByWord;
    default: return A::LineStyleSingle;
    }
}

void PLRTFParser::handleWord(std::string_view name, bool hasParam, int param)
{
    // Done before the word takes effect, so that bytes gathered so far are dealt with under the
    // state that was in force when they were read.
    if (name != "bin") flushBytes();
    if (m_ucSkip > 0) {
        --m_ucSkip;
        if (name == "bin" && hasParam) readBinary(param, nullptr);
        return;
    }
    const auto& table = keywords();
    const auto found = table.find(name);
    Frame& frame = top();
    // The mark for an ignorable destination concerns just the word that follows it, so it is
    // copied and cleared before anything else can see it.
    const bool ignorable = frame.ignorable;
    frame.ignorable = false;
    if (found == table.end()) {
        // An unknown word drops its whole group only when it was marked as ignorable. Otherwise
        // the word alone is ignored and the rest of the group is read on.
        if (ignorable) skipGroup();
        else if (frame.dest == Dest::NeXTGraphic) frame.nameDone = true;
        return;
    }
    const Kw kw = found->second;
    // Toggle words are on when bare or non-zero: \b and \b1 turn bold on, \b0 turns it off.
    const bool on = !hasParam || param != 0;
    CharState& ch = frame.ch;
    ParaState& para = frame.para;
    // A copy, unlike ch and para, which are references into the frame. The cases test the
    // destination as it was before this word, even after they have assigned frame.dest.
    const Dest dest = frame.dest;

    if (dest == Dest::NeXTGraphic && kw != Kw::U && kw != Kw::Uc) {
        // The file name runs up to the first control word that is not a character.
        frame.nameDone = true;
        if (kw == Kw::Width) frame.referenceWidth = param;
        else if (kw == Kw::Height) frame.referenceHeight = param;
        return;
    }

    switch (kw) {
    // destinations
    case Kw::FontTable: frame.dest = Dest::FontTable; break;
    // Emptying the list makes a second colour table replace the first instead of being appended to
    // it, which would shift the indexes that colour words use.
    case Kw::ColorTable: frame.dest = Dest::ColorTable; m_colors.clear(); break;
    case Kw::ExpandedColorTable:
        frame.dest = Dest::ExpandedColorTable;
        m_expandedColors.clear();
        m_components.clear();
        break;
    case Kw::Info: frame.dest = Dest::Info; break;
    // Names such as title and comment count as document information only directly inside info.
    // Elsewhere the group is dropped if it was marked ignorable; if not, the word has no effect.
    case Kw::InfoText:
        if (dest == Dest::Info) {
            frame.dest = Dest::InfoText;
            // Many names share InfoText, so the name itself is kept as the key. The length is
            // passed because a string_view need not end in a null character.
            frame.infoKey = QString::fromLatin1(name.data(), qsizetype(name.size()));
        } else if (ignorable) {
            skipGroup();
        }
        break;
    case Kw::InfoTime:
        if (dest == Dest::Info) {
            frame.dest = Dest::InfoTime;
            frame.infoKey = QString::fromLatin1(name.data(), qsizetype(name.size()));
            // Cleared so that a part this time leaves out, such as the seconds, stays 0 and is not
            // inherited from the time read before it.
            m_time = {};
        }
        break;
    case Kw::InfoSkip:
        if (dest == Dest::Info) skipGroup();
        break;
    case Kw::Pict:
        // There is one m_picture, so a picture inside another would overwrite the data being
        // gathered; its group is skipped. Pictures are also accepted in an ignored destination,
        // but not in ones such as a font table or info.
        if (m_picture.active || (dest != Dest::Text && dest != Dest::Ignore)) {
            skipGroup();
        } else {
            frame.dest = Dest::Pict;
            // Starts from a fresh Picture so that the scale, goal size or format of the previous
            // picture does not carry over.
            m_picture = Picture();
            m_picture.active = true;
        }
        break;
    case Kw::PicProp:
        // The test is on the enclosing group, which must be the picture. The group is then read as
        // a shape group, the same destination that background uses, and shapePurpose tells the two
        // apart.
        if (frame.parentDest == Dest::Pict) {
            frame.dest = Dest::ShapeGroup;
            frame.shapePurpose = ShapePurpose::Picture;
        } else {
            skipGroup();
        }
        break;
    case Kw::ShpPict: break; // holds the picture as a destination of ordinary text
    case Kw::Field:
        // Remembers the field's frame by its index, which stays valid when m_frames grows. With
        // three frames open the index is 2.
        if (dest == Dest::Text) frame.fieldFrame = int(m_frames.size()) - 1;
        break;
    case Kw::FldInst:
        // An instruction outside a field has nothing to belong to, so its text is dropped instead
        // of showing up in the document.
        if (frame.fieldFrame >= 0) frame.dest = Dest::FieldInst;
        else skipGroup();
        break;
    case Kw::FldRslt:
        // The link target is worked out here, once, from the text gathered in the field's frame,
        // so the instruction has to come before the result. If it holds no hyperlink, the link
        // already in force is kept and the result is read as ordinary text.
        if (frame.fieldFrame >= 0 && size_t(frame.fieldFrame) < m_frames.size()) {
            const QString target = hyperlinkTarget(m_frames[size_t(frame.fieldFrame)].destText);
            if (!target.isEmpty()) ch.link = target;
            frame.dest = Dest::Text;
            m_attributesDirty = true;
        }
        break;
    case Kw::NeXTGraphic:
        if (dest == Dest::Text) {
            frame.dest = Dest::NeXTGraphic;
            // The frame's text and reference size start empty, because the name is collected up to
            // the first word that is not part of it, and \width and \height may be absent.
            frame.destText.clear();
            frame.referenceWidth = frame.referenceHeight = 0;
        } else {
            skipGroup();
        }
        break;
    case Kw::ListTable: frame.dest = Dest::ListTable; break;
    case Kw::List:
        // The list and its id are shared members, so they are reset for each list. The id stays 0
        // until \listid supplies one.
        if (dest == Dest::ListTable) {
            frame.dest = Dest::List;
            m_currentList.clear();
            m_currentListId = 0;
        }
        break;
    case Kw::ListLevel:
        if (dest == Dest::List) {
            frame.dest = Dest::ListLevel;
            // Later words such as \levelnfc and \levelstartat write into this single level, so
            // each listlevel has to begin from the defaults.
            m_currentLevel = ListLevel();
        }
        break;
    case Kw::LevelText:
        if (dest == Dest::ListLevel) frame.dest = Dest::LevelText;
        break;
    case Kw::LevelMarker:
        // Unlike leveltext, which is merely ignored in the wrong place, a marker outside a list
        // level has its whole group skipped so that its text is not read.
        if (dest == Dest::ListLevel) frame.dest = Dest::LevelMarker;
        else skipGroup();
        break;
    case Kw::ListOverrideTable: frame.dest = Dest::ListOverrideTable; break;
    case Kw::ListOverride:
        if (dest == Dest::ListOverrideTable) {
            frame.dest = Dest::ListOverride;
            // An override pairs a list id with a number, filled in by \listid and \ls inside this
            // group. Resetting both keeps a half-filled entry from borrowing the other half from
            // the one before.
            m_overrideListId = m_overrideNumber = 0;
        }
        break;
    case Kw::Background:
        frame.dest = Dest::ShapeGroup;
        frame.shapePurpose = ShapePurpose::Background;
        break;
    case Kw::ShpInst:
        if (dest != Dest::ShapeGroup) skipGroup();
        break;
    case Kw::Sp:
        if (dest == Dest::ShapeGroup) frame.dest = Dest::ShapeProperty;
        break;
    case Kw::Sn:
        if (dest == Dest::ShapeGroup) frame.dest = Dest::ShapePropertyName;
        break;
    case Kw::Sv:
        if (dest == Dest::ShapeGroup) frame.dest = Dest::ShapePropertyValue;
        break;
    // Dropped whether or not the group was marked ignorable, since these words are known to hold
    // no document text.
    case Kw::SkipDestination: skipGroup(); break;

    // character formatting
    case Kw::Plain: {
        const int uc = ch.uc;
        const QString link = ch.link;
        ch = CharState();
        ch.uc = uc;
        ch.link = link;
        ch.font = m_defaultFont;
        m_attributesDirty = true;
        break;
    }
    case Kw::F:
        if (dest == Dest::FontTable) {
            // In the font table \f opens an entry. If the previous entry still holds a name, it is
            // finished first, while m_fontNumber is still its own number.
            if (m_fontNumber >= 0 && !m_fontName.trimmed().isEmpty()) finishFont();
            m_fontNumber = param;
        } else {
            ch.font = param;
            m_attributesDirty = true;
        }
        break;
    case Kw::Fs:
        // Sizes are in half points, so \fs24 is 12 points. A bare \fs restores the default size,
        // while a value outside 1 to 32767 leaves the size as it was.
        if (hasParam && param > 0 && param <= 32767) ch.fontSize = param;
        else if (!hasParam) ch.fontSize = DefaultFontSize;
        // A new \fs cancels an earlier fine size, so \fsmilli takes effect only when it follows
        // the \fs it refines.
        ch.fontSizeMilli = 0;
        m_attributesDirty = true;
        break;
    case Kw::FsMilli:
        // Thousandths of a point, so \fsmilli12500 is 12.5 points. The lower limit of 500 is half
        // a point, the same as \fs1. fontSize is left alone, and a value out of range changes
        // neither.
        if (hasParam && param >= 500 && param <= 16383000) ch.fontSizeMilli = param;
        m_attributesDirty = true;
        break;
    case Kw::B: ch.bold = on; m_attributesDirty = true; break;
    case Kw::I: ch.italic = on; m_attributesDirty = true; break;
    case Kw::V: ch.hidden = on; break;
    case Kw::Ul:
    case Kw::UlDotted:
    case Kw::UlDash:
    case Kw::UlDashDot:
    case Kw::UlDashDotDot:
    case Kw::UlDouble:
    case Kw::UlThick:
    case Kw::UlThickDotted:
    case Kw::UlThickDash:
    case Kw::UlThickDashDot:
    case Kw::UlThickDashDotDot:
    case Kw::UlWord:
    case Kw::UlWave:
        // Each of these words replaces the underline as a whole; styles do not add up. With the
        // parameter 0 any of them removes it, whichever word set it.
        ch.underline = on ? underlineStyle(kw) : 0;
        m_attributesDirty = true;
        break;
    case Kw::UlNone: ch.underline = 0; m_attributesDirty = true; break;
    case Kw::UlC: ch.underlineColor = param; m_attributesDirty = true; break;
    case Kw::Strike: ch.strike = on ? PLTextAttributes::LineStyleSingle : 0; m_attributesDirty = true; break;
    case Kw::StrikeD: ch.strike = on ? PLTextAttributes::LineStyleDouble : 0; m_attributesDirty = true; break;
    case Kw::StrikeC: ch.strikeColor = param; m_attributesDirty = true; break;
    case Kw::Super:
        // Raised text is positive and lowered text negative: \super is 1, \sub is -1, \sub5 is -5.
        // A parameter of 0 returns to the normal line.
        ch.superscript = hasParam ? std::clamp(param, 0, 100) : 1;
        m_attributesDirty = true;
        break;
    case Kw::Sub:
        ch.superscript = hasParam ? -std::clamp(param, 0, 100) : -1;
        m_attributesDirty = true;
        break;
    case Kw::NoSuperSub: ch.superscript = 0; m_attributesDirty = true; break;
    case Kw::Up: ch.baseline = hasParam ? std::clamp(param, -32767, 32767) : 6; m_attributesDirty = true; break;
    case Kw::Dn: ch.baseline = hasParam ? -std::clamp(param, -32767, 32767) : -6; m_attributesDirty = true; break;
    case Kw::Cf: ch.foreground = param; m_attributesDirty = true; break;
    // Both words write the same background index, so the later one wins. The table sends \chcbpat
    // here as well.
    case Kw::Cb:
    case Kw::Highlight: ch.background = param; m_attributesDirty = true; break;
    case Kw::Uc: ch.uc = std::clamp(param, 0, 16); break;
    case Kw::U: {
        const int code = param < 0 ? param + 65536 : param;
        if (code >= 0 && code <= 0xFFFF) emitUnicode(char16_t(code));
        // Set even when the code was out of range and nothing was emitted, so the fallback is
        // skipped in either case.
        m_ucSkip = ch.uc;
        break;
    }

    // paragraph formatting
    case Kw::Pard: para = ParaState(); break;
    case Kw::Ql: para.style.alignment = PLParagraphStyle::Alignment::Left; break;
    case Kw::Qr: para.style.alignment = PLParagraphStyle::Alignment::Right; break;
    case Kw::Qc: para.style.alignment = PLParagraphStyle::Alignment::Center; break;
    case Kw::Qj: para.style.alignment = PLParagraphStyle::Alignment::Justified; break;
    // The left and first-line indents are kept as raw lengths in the paragraph state, while the
    // right indent goes straight into the style in points. RTF lengths are twips, twenty to a
    // point, so \ri720 is 36 points.
    case Kw::Li: para.leftIndent = lengthParam(param); break;
    case Kw::Ri: para.style.rightIndent = points(lengthParam(param)); break;
    case Kw::Fi: para.firstIndent = lengthParam(param); break;
    case Kw::Sb: para.style.spacingBefore = points(lengthParam(param)); break;
    case Kw::Sa: para.style.spacingAfter = points(lengthParam(param)); break;
    // Only stored here, because \slmult usually comes after \sl and decides how its number is to
    // be read. A bare \sl sets it to 0.
    case Kw::Sl: para.sl = hasParam ? lengthParam(param) : 0; break;
    case Kw::SlMult: para.slMult = on; break;
    case Kw::SlLeading: para.style.lineSpacing = points(lengthParam(param)); break;
    case Kw::SlMinimum: para.slMinimum = std::clamp(param, 0, MaximumTwips); break;
    case Kw::SlMaximum: para.slMaximum = std::clamp(param, 0, MaximumTwips); break;
    // The kind comes before the position it applies to: \tqr\tx2880 makes a right tab. It waits in
    // tabKind until the next \tx or \tb.
    case Kw::Tqr: para.tabKind = PLParagraphStyle::TabStop::Kind::Right; break;
    case Kw::Tqc: para.tabKind = PLParagraphStyle::TabStop::Kind::Center; break;
    case Kw::Tqdec: para.tabKind = PLParagraphStyle::TabStop::Kind::Decimal; break;
    case Kw::Tx:
    case Kw::Tb:
        if (para.style.tabStops.size() < 1000) para.style.tabStops.append({points(lengthParam(param)), para.tabKind});
        // Back to a left tab for the next position, also when the stop was dropped because 1000
        // are already stored.
        para.tabKind = PLParagraphStyle::TabStop::Kind::Left;
        break;
    case Kw::ParDefTab: para.style.defaultTabInterval = points(std::clamp(param, 0, MaximumTwips)); break;
    case Kw::LtrPar: para.style.writingDirection = PLParagraphStyle::WritingDirection::LeftToRight; break;
    case Kw::RtlPar: para.style.writingDirection = PLParagraphStyle::WritingDirection::RightToLeft; break;
    case Kw::ParDirNatural: para.style.writingDirection = PLParagraphStyle::WritingDirection::Natural; break;
    case Kw::Ls:
        // Inside a list override \ls gives the number being defined; anywhere else it is the
        // paragraph's reference to such a number.
        if (dest == Dest::ListOverride) m_overrideNumber = param;
        else para.listOverride = param;
        break;
    // RTF lists have nine levels, numbered 0 to 8.
    case Kw::Ilvl: para.listLevel = std::clamp(param, 0, 8); break;

    // document
    case Kw::Ansi: m_documentCodePage = PLCodePage::Windows1252; break;
    case Kw::Mac: m_documentCodePage = 10000; break;
    case Kw::Pc: m_documentCodePage = 437; break;
    case Kw::Pca: m_documentCodePage = 850; break;
    // Whichever word comes last wins, so \ansi\ansicpg1250 ends at 1250. Zero or a negative number
    // leaves the page chosen so far.
    case Kw::AnsiCpg: if (param > 0) m_documentCodePage = param; break;
    case Kw::Deff:
        m_defaultFont = param;
        // In the outermost group the default also becomes the current font at once. Deeper groups
        // pick it up from m_defaultFont at their next \plain.
        if (m_frames.size() == 1) ch.font = param;
        break;
    // Width and height come as separate words in either order, so each keeps the other's value.
    // Until both have been read, the missing one is -1, taken from the invalid size that a default
    // QSizeF holds.
    case Kw::PaperW: documentAttributes.paperSize = QSizeF(points(lengthParam(param)), documentAttributes.paperSize.value_or(QSizeF()).height()); break;
    case Kw::PaperH: documentAttributes.paperSize = QSizeF(documentAttributes.paperSize.value_or(QSizeF()).width(), points(lengthParam(param))); break;
    case Kw::MargL: documentAttributes.leftMargin = points(lengthParam(param)); break;
    case Kw::MargR: documentAttributes.rightMargin = points(lengthParam(param)); break;
    case Kw::MargT: documentAttributes.topMargin = points(lengthParam(param)); break;
    case Kw::MargB: documentAttributes.bottomMargin = points(lengthParam(param)); break;
    case Kw::Landscape: documentAttributes.landscape = on; break;
    case Kw::ViewW: documentAttributes.viewSize = QSizeF(points(lengthParam(param)), documentAttributes.viewSize.value_or(QSizeF()).height()); break;
    case Kw::ViewH: documentAttributes.viewSize = QSizeF(documentAttributes.viewSize.value_or(QSizeF()).width(), points(lengthParam(param))); break;
    case Kw::ViewKind: documentAttributes.viewMode = param == 1 ? PLDocumentAttributes::ViewMode::PageLayout : PLDocumentAttributes::ViewMode::Normal; break;
    case Kw::ViewScale: documentAttributes.viewZoom = param; break;
    case Kw::DefTab: documentAttributes.defaultTabInterval = points(lengthParam(param)); break;
    case Kw::ReadOnlyDoc: documentAttributes.readOnly = on; break;
    // A percentage turned into a fraction: 85 becomes 0.85, and anything above 100 becomes 1.
    case Kw::HyphFactor: documentAttributes.hyphenationFactor = std::clamp(param, 0, 100) / 100.0; break;

    // special characters
    case Kw::Par: endParagraph(); break;
    // U+2028, the line separator, breaks the line without ending the paragraph as \par does.
    case Kw::Line: emitCharacter(0x2028); break;
    case Kw::Tab: emitCharacter('\t'); break;
    case Kw::Page: emitCharacter(0x000C); break;
    case Kw::EmDash: emitCharacter(0x2014); break;
    case Kw::EnDash: emitCharacter(0x2013); break;
    case Kw::EmSpace: emitCharacter(0x2003); break;
    case Kw::EnSpace: emitCharacter(0x2002); break;
    case Kw::QmSpace: emitCharacter(0x2005); break;
    case Kw::Bullet: emitCharacter(0x2022); break;
    case Kw::LQuote: emitCharacter(0x2018); break;
    case Kw::RQuote: emitCharacter(0x2019); break;
    case Kw::LDblQuote: emitCharacter(0x201C); break;
    case Kw::RDblQuote: emitCharacter(0x201D); break;
    case Kw::Zwj: emitCharacter(0x200D); break;
    case Kw::Zwnj: emitCharacter(0x200C); break;
    case Kw::LtrMark: emitCharacter(0x200E); break;
    case Kw::RtlMark: emitCharacter(0x200F); break;

    // tables
    case Kw::FCharset: if (dest == Dest::FontTable) m_fontCharset = param; break;
    case Kw::Cpg: if (dest == Dest::FontTable) m_fontCodePage = param; break;
    case Kw::Red: m_red = param; break;
    case Kw::Green: m_green = param; break;
    case Kw::Blue: m_blue = param; break;
    // Starts the component list anew and notes how to read it, so the space has to come before its
    // \c words: \cssrgb\c0\c50000\c100000 leaves three components for an RGB colour.
    case Kw::ColorSpaceRGB:
    case Kw::ColorSpaceGray:
        m_colorSpace = kw;
        m_components.clear();
        break;
    case Kw::C: if (m_components.size() < 8) m_components.push_back(param); break;

    // pictures
    case Kw::PngBlip: if (dest == Dest::Pict) m_picture.extension = "png"; break;
    case Kw::JpegBlip: if (dest == Dest::Pict) m_picture.extension = "jpg"; break;
    case Kw::EmfBlip: if (dest == Dest::Pict) m_picture.extension = "emf"; break;
    case Kw::WMetafile: if (dest == Dest::Pict) m_picture.extension = "wmf"; break;
    case Kw::MacPict: if (dest == Dest::Pict) m_picture.extension = "pict"; break;
    case Kw::DiBitmap: if (dest == Dest::Pict) m_picture.extension = "bmp"; break;
    // The size in the picture's own units is not used; the goal size and the scale are kept.
    case Kw::PicW:
    case Kw::PicH: break;
    case Kw::PicWGoal: m_picture.wGoal = param; break;
    case Kw::PicHGoal: m_picture.hGoal = param; break;
    case Kw::PicScaleX: m_picture.scaleX = param; break;
    case Kw::PicScaleY: m_picture.scaleY = param; break;
    // The raw bytes are consumed wherever the word appears, and kept only inside a picture.
    // Without a parameter there is no length, so nothing is read.
    case Kw::Bin:
        if (!hasParam) break;
        readBinary(param, dest == Dest::Pict ? &m_picture.data : nullptr);
        break;
    // Reached only outside a NeXTGraphic, whose own sizes were taken before the switch.
    case Kw::Width:
    case Kw::Height: break;

    // lists
    case Kw::ListId:
        if (dest == Dest::List) m_currentListId = param;
        else if (dest == Dest::ListOverride) m_overrideListId = param;
        break;
    case Kw::LevelNfc: if (dest == Dest::ListLevel) m_currentLevel.nfc = param; break;
    case Kw::LevelStartAt: if (dest == Dest::ListLevel) m_currentLevel.startAt = param; break;

    // tables
    case Kw::InTbl: para.inTable = on; break;
    case Kw::Itap: para.itap = std::clamp(param, 0, PLTextTableBlock::MaximumNesting); break;
    // \cell closes a cell at level 1 or deeper even if the paragraph was not marked as in a table,
    // and \nestcell at level 2 or deeper. With a current level of 0 they act on levels 1 and 2;
    // with 3, both act on 3. The row words follow the same rule.
    case Kw::Cell: endCell(std::max(1, currentTableLevel())); break;
    case Kw::NestCell: endCell(std::max(2, currentTableLevel())); break;
    case Kw::Row: endRow(std::max(1, currentTableLevel())); break;
    case Kw::NestRow: endRow(std::max(2, currentTableLevel())); break;
    case Kw::NestTableProps: break; // holds the definition and the end of a nested row
    case Kw::TRowD: {
        // The level is fixed here for the cell and row definition words that follow, so they keep
        // describing this row even if the paragraph's nesting changes in between. The old
        // definitions go, since \trowd starts from nothing.
        m_definitionLevel = std::max(1, currentTableLevel());
        TableLevel& level = tableLevel(m_definitionLevel);
        level.definitions.clear();
        level.building = CellDefinition();
        level.rowLeft = level.gap = 0;
        m_borderEdge = -1;
        break;
    }
    case Kw::TrLeft: tableLevel(m_definitionLevel).rowLeft = lengthParam(param); break;
    case Kw::TrGaph: tableLevel(m_definitionLevel).gap = std::clamp(param, 0, MaximumTwips); break;
    case Kw::CellX: {
        TableLevel& level = tableLevel(m_definitionLevel);
        // \cellx closes a cell: the properties come first, then its right edge. \clmrg\cellx4000
        // stores a cell with mergeNext set and a right edge of 4000, and the next cell starts from
        // the defaults.
        CellDefinition definition = level.building;
        definition.right = lengthParam(param);
        // A colour may have been given before the edge was switched off, as in
        // \clbrdrt\brdrcf2\brdrnone. An edge of no width keeps no colour.
        for (size_t edge = 0; edge < 4; ++edge)
            if (definition.settings.borderWidths[edge] == 0) definition.settings.borderColors[edge].reset();
        if (level.definitions.size() < 1000) level.definitions.push_back(definition);
        level.building = CellDefinition();
        m_borderEdge = -1;
        break;
    }
    // Chooses the edge that the following border words apply to; the last branch is clbrdrr.
    // Naming an edge already gives it half a point, which \brdrw then replaces, so
    // \clbrdrt\brdrs\brdrw20 ends at 1 point.
    case Kw::ClBorder:
        m_borderEdge = name == "clbrdrt" ? PLTextTableBlock::Top : name == "clbrdrl" ? PLTextTableBlock::Left
                     : name == "clbrdrb" ? PLTextTableBlock::Bottom : PLTextTableBlock::Right;
        tableLevel(m_definitionLevel).building.settings.borderWidths[size_t(m_borderEdge)] = 0.5;
        break;
    // Borders of rows and paragraphs are not kept. Clearing the edge stops their width and colour
    // words from changing the cell edge named before them.
    case Kw::RowBorder: m_borderEdge = -1; break;
    case Kw::BorderStyle: break;
    case Kw::BorderNone:
        if (m_borderEdge >= 0) tableLevel(m_definitionLevel).building.settings.borderWidths[size_t(m_borderEdge)] = 0;
        // With no edge selected, a \brdrw that follows cannot bring the removed line back.
        m_borderEdge = -1;
        break;
    case Kw::BrdrW:
        if (m_borderEdge >= 0)
            tableLevel(m_definitionLevel).building.settings.borderWidths[size_t(m_borderEdge)] = points(std::clamp(param, 0, 255));
        break;
    case Kw::BrdrCf:
        // The colour is looked up at once, unlike the index that \cf stores, so the colour table
        // must already have been read.
        if (m_borderEdge >= 0) tableLevel(m_definitionLevel).building.settings.borderColors[size_t(m_borderEdge)] = colorAt(param);
        break;
    case Kw::ClPad: {
        const size_t edge = name == "clpadt" ? PLTextTableBlock::Top : name == "clpadl" ? PLTextTableBlock::Left
                          : name == "clpadb" ? PLTextTableBlock::Bottom : PLTextTableBlock::Right;
        tableLevel(m_definitionLevel).building.settings.padding[edge] = points(std::clamp(param, 0, 31680));
        break;
    }
    case Kw::ClCbPat: tableLevel(m_definitionLevel).building.settings.backgroundColor = colorAt(param); break;
    case Kw::ClVertAlT: tableLevel(m_definitionLevel).building.settings.verticalAlignment = PLTextTableBlock::VerticalAlignment::Top; break;
    case Kw::ClVertAlC: tableLevel(m_definitionLevel).building.settings.verticalAlignment = PLTextTableBlock::VerticalAlignment::Middle; break;
    case Kw::ClVertAlB: tableLevel(m_definitionLevel).building.settings.verticalAlignment = PLTextTableBlock::VerticalAlignment::Bottom; break;
    case Kw::ClMgf:
    case Kw::ClVmgf: break; // a merge is seen from the cells that continue it
    // Both merge flags belong to the cell being built and are cleared by the next \cellx, so each
    // continuing cell has to carry its own.
    case Kw::ClMrg: tableLevel(m_definitionLevel).building.mergeNext = true; break;
    case Kw::ClVmrg: tableLevel(m_definitionLevel).building.vmergeNext = true; break;
    // Only the value 1 asks for an automatic width; any other turns it off again.
    case Kw::ClFtsWidth: tableLevel(m_definitionLevel).building.autoWidth = param == 1; break;
    case Kw::ListText:
        if (dest == Dest::Text) {
            frame.dest = Dest::ListText;
            frame.fieldFrame = -1; // a label is plain text, never part of a link
            m_listLabel.clear();
        } else {
            skipGroup();
        }
        break;

    // times
    case Kw::Yr: m_time[0] = std::clamp(param, 0, 9999); break;
    case Kw::Mo: m_time[1] = std::clamp(param, 0, 12); break;
    case Kw::Dy: m_time[2] = std::clamp(param, 0, 31); break;
    case Kw::Hr: m_time[3] = std::clamp(param, 0, 23); break;
    case Kw::Min: m_time[4] = std::clamp(param, 0, 59); break;
    case Kw::Sec: m_time[5] = std::clamp(param, 0, 59); break;
    }
}

} // namespace PLRTFParsing
