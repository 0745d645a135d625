#pragma once

#include "Platform/Core/PLError.h"
#include "Platform/Text/PLAttributedString.h"
#include "Platform/Text/PLCodePage.h"
#include "Platform/Text/PLDocumentAttributes.h"
#include "Platform/Text/PLRTFReader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

// The RTF reader's parser and its state, for PLRTFReader alone. Its work is split by role:
// groups, text and attributes (PLRTFParser.cpp), the tables (PLRTFParser_Tables.cpp), the
// control words (PLRTFParser_Words.cpp) and the values they carry (PLRTFParser_Values.cpp).
namespace PLRTFParsing {

// What the text of a group is, and so where its characters go.
enum class Dest : unsigned char {
    Text,              // document text
    Ignore,            // a group whose text is dropped but whose control words still count
    FontTable,
    ColorTable,
    ExpandedColorTable,
    Info,
    InfoText,
    InfoTime,
    Pict,
    FieldInst,
    NeXTGraphic,
    ListTable,
    List,
    ListLevel,
    LevelText,
    LevelMarker,
    ListOverrideTable,
    ListOverride,
    ShapeGroup,        // groups holding shape properties ({\sp{\sn name}{\sv value}})
    ShapeProperty,
    ShapePropertyName,
    ShapePropertyValue,
    ListText,          // the label of a list item as the writer shows it
};

// What shape properties are read for.
enum class ShapePurpose : unsigned char { None, Background, Picture };

enum class Kw : unsigned char {
    // destinations
    FontTable, ColorTable, ExpandedColorTable, Info, InfoText, InfoTime, InfoSkip, Pict, PicProp, ShpPict,
    Field, FldInst, FldRslt, NeXTGraphic, ListTable, List, ListLevel, LevelText, LevelMarker, ListOverrideTable,
    ListOverride, Background, ShpInst, Sp, Sn, Sv, SkipDestination,
    // character formatting
    Plain, F, Fs, FsMilli, B, I, Ul, UlDotted, UlDash, UlDashDot, UlDashDotDot, UlDouble, UlThick, UlThickDotted,
    UlThickDash, UlThickDashDot, UlThickDashDotDot, UlWord, UlWave, UlNone, UlC, Strike, StrikeD, StrikeC, Super, Sub,
    NoSuperSub, Up, Dn, Cf, Cb, Highlight, V, Uc, U,
    // paragraph formatting
    Pard, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, SlLeading, SlMinimum, SlMaximum, Tx, Tb, Tqr, Tqc, Tqdec,
    ParDefTab, LtrPar, RtlPar, ParDirNatural, Ls, Ilvl,
    // document
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff, PaperW, PaperH, MargL, MargR, MargT, MargB, Landscape, ViewW, ViewH, ViewKind,
    ViewScale, DefTab, ReadOnlyDoc, HyphFactor,
    // special characters
    Par, Line, Tab, Page, Cell, EmDash, EnDash, EmSpace, EnSpace, QmSpace, Bullet, LQuote, RQuote, LDblQuote,
    RDblQuote, Zwj, Zwnj, LtrMark, RtlMark,
    // tables of fonts and colours
    FCharset, Cpg, Red, Green, Blue, ColorSpaceRGB, ColorSpaceGray, C,
    // pictures
    PngBlip, JpegBlip, EmfBlip, WMetafile, MacPict, DiBitmap, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY, Bin,
    // attachment references
    Width, Height,
    // lists
    ListId, LevelNfc, LevelStartAt,
    // times
    Yr, Mo, Dy, Hr, Min, Sec,
    // tables
    TRowD, CellX, InTbl, Itap, NestCell, Row, NestRow, NestTableProps, TrLeft, TrGaph, ClBorder, RowBorder, BorderStyle,
    BorderNone, BrdrW, BrdrCf, ClPad, ClCbPat, ClVertAlT, ClVertAlC, ClVertAlB, ClMgf, ClMrg, ClVmgf, ClVmrg, ClFtsWidth, ListText,
};

inline constexpr int DefaultFontSize = 24; // half-points
// Lengths are taken within +-100,000 points, far beyond any page, so that sums of them
// cannot overflow and every value read can be written back as it is.
inline constexpr int MaximumTwips = 2000000;

struct CharState {
    int font = -1;
    int fontSize = DefaultFontSize;
    int fontSizeMilli = 0; // thousandths of a point; 0 when \fs rules
    bool bold = false;
    bool italic = false;
    bool hidden = false;
    int underline = 0;
    int underlineColor = 0;
    int strike = 0;
    int strikeColor = 0;
    int superscript = 0;
    int baseline = 0; // half-points
    int foreground = 0;
    int background = 0;
    int uc = 1;
    QString link;
};

struct ParaState {
    PLParagraphStyle style;
    int sl = 0;
    bool slMult = false;
    int slMinimum = -1;
    int slMaximum = -1;
    PLParagraphStyle::TabStop::Kind tabKind = PLParagraphStyle::TabStop::Kind::Left;
    int listOverride = 0;
    int listLevel = 0;
    int leftIndent = 0; // twips; \fi is kept apart as RTF gives it, relative to \li
    int firstIndent = 0;
    bool inTable = false;
    int itap = 0;
    // The nesting level of the tables the paragraph is in (0 outside tables).
    int tableLevel() const { return std::clamp(std::max(inTable ? 1 : 0, itap), 0, PLTextTableBlock::MaximumNesting); }
    bool operator==(const ParaState&) const = default;
};

struct Frame {
    Dest dest = Dest::Text;
    ShapePurpose shapePurpose = ShapePurpose::None;
    bool ignorable = false;   // \* came first: skip the group unless its destination is known
    bool swallowNext = false; // drop the placeholder character that follows an attachment reference
    bool nameDone = false;    // the file name of an attachment reference is complete
    int fieldFrame = -1;      // index of the enclosing \field group
    Dest parentDest = Dest::Text;
    int referenceWidth = 0;   // \width and \height of an attachment reference, in twips
    int referenceHeight = 0;
    QString destText;
    QString infoKey;
    CharState ch;
    ParaState para;
};

struct FontEntry {
    QString family;
    bool bold = false;
    bool italic = false;
    int codePage = 0;
};

struct ListLevel {
    int nfc = 0;
    int startAt = 1;
    QString text;
    QString marker;
    bool hasMarker = false;
};

struct Picture {
    bool active = false;
    QByteArray data;
    QByteArray extension;
    QString name;
    int wGoal = 0, hGoal = 0, scaleX = 100, scaleY = 100;
    bool haveHigh = false;
    unsigned char high = 0;
    bool damaged = false;
};

// A cell as a row definition gives it: its right edge (twips) and its settings.
struct CellDefinition {
    int right = 0;
    PLTextTableBlock settings;
    bool mergeNext = false;  // continues the cell to its left
    bool vmergeNext = false; // continues the cell above
    bool autoWidth = false;  // the cell takes the width the table gives it
};

// The text of a cell: paragraphs from start to end, each ended by "\n".
struct CellText {
    int start = 0;
    int end = 0;
};

struct RowRecord {
    std::vector<CellText> cells;
    std::vector<CellDefinition> definitions;
    int left = 0;
};

// The tables being read at one nesting level.
struct TableLevel {
    bool cellOpen = false;
    int cellStart = 0;
    std::vector<CellText> cells;             // of the row being read
    std::vector<CellDefinition> definitions; // of the last row definition
    CellDefinition building;
    int rowLeft = 0;
    int gap = 0;
    std::vector<RowRecord> rows;              // of the table being read
};

struct BlockAssignment {
    int start = 0;
    int end = 0;
    int level = 0;
    PLTextTableBlock block;
};

int hexValue(unsigned char c);
bool isLetter(unsigned char c);
int lengthParam(int twips);
double points(int twips);
QString nfcPlaceholder(int nfc);
QString bulletPlaceholder(const QString& bullet);
QString markerFormat(const ListLevel& level, int levelIndex);
QString hyperlinkTarget(const QString& instruction);
QByteArray bmpFromDib(const QByteArray& dib);
QByteArray sniffExtension(const QByteArray& data);
// The underline style an underline control word stands for (a wavy line is drawn single).
int underlineStyle(Kw kw);

// Reads one RTF document: run() once, then documentAttributes and error.
class PLRTFParser {
public:
    PLRTFParser(const QByteArray& data, const PLRTFReader::FileLookup& files)
        : m_data(reinterpret_cast<const unsigned char*>(data.constData())), m_end(m_data + data.size()), m_files(files)
    {
    }

    PLAttributedString run();

    PLDocumentAttributes documentAttributes;
    PLError error;

private:
    // Damage that the reading goes on after, and damage that ends it.
    void report(int code, const QString& reason);
    void fail(int code, const QString& reason);
    Frame& top() { return m_frames.back(); }

    void pushGroup();
    void popGroup();
    void skipGroup();
    void parseControl();
    void handleWord(std::string_view name, bool hasParam, int param);
    void handleSymbol(unsigned char c);
    void handleTextBytes();
    void handlePictBytes();
    bool readBinary(int count, QByteArray* into);

    void flushBytes();
    void sinkText(QStringView text);
    void emitText(QStringView text);
    void emitCharacter(char16_t c);
    // A \u character: surrogates are paired, a lone one becomes U+FFFD.
    void emitUnicode(char16_t c);
    void flushSurrogate();
    void flushBuffer();
    void endParagraph();
    void applyParagraph();
    void emitAttachment(const PLTextAttachmentPtr& attachment);
    int currentCodePage();
    PLTextAttributes currentAttributes();
    PLTextAttributes attributesOf(const CharState& ch);
    std::optional<QColor> colorAt(int index) const;
    void finishFont();
    void finishColor();
    void finishExpandedColor();
    void finishGroup(Frame& closing);
    void finishPicture();
    void finishAttachmentReference(Frame& closing);
    void finishShapeProperty(Frame& closing);
    void finish();

    // tables
    TableLevel& tableLevel(int level) { return m_tableLevels[size_t(level - 1)]; }
    int currentTableLevel() { return top().para.tableLevel(); }
    bool paragraphHasText();
    void paragraphEnded(int start, int level);
    void dropEmptyParagraphAfterNestedTable(int level, int cellStart, int end);
    void endCell(int level);
    void endRow(int level);
    void closeTable(int level, int end);
    void finishTable(int level);
    void applyTables();

    const unsigned char* m_pos = nullptr;
    const unsigned char* m_data;
    const unsigned char* m_end;
    const PLRTFReader::FileLookup& m_files;
    std::vector<Frame> m_frames;
    bool m_stopped = false;
    bool m_done = false;
    int m_ucSkip = 0;
    int m_documentCodePage = PLCodePage::Windows1252;
    int m_defaultFont = -1;
    QByteArray m_pendingBytes;
    int m_excessDepth = 0;  // groups opened beyond MaximumNesting
    char16_t m_highSurrogate = 0; // a \u high surrogate waiting for its low half

    // output
    PLAttributedString m_out;
    QString m_buffer;
    PLTextAttributes m_bufferAttributes;
    bool m_attributesDirty = true;
    int m_paragraphStart = 0;
    ParaState m_cachedPara;
    PLTextAttributes m_cachedParagraphAttributes;
    bool m_haveCachedPara = false;

    // tables
    QHash<int, FontEntry> m_fonts;
    int m_fontNumber = -1;
    int m_fontCharset = -1;
    int m_fontCodePage = 0;
    QString m_fontName;
    std::vector<std::optional<QColor>> m_colors;
    int m_red = -1, m_green = -1, m_blue = -1;
    std::vector<std::optional<QColor>> m_expandedColors;
    std::vector<int> m_components;
    Kw m_colorSpace = Kw::C;
    QHash<int, QList<ListLevel>> m_lists;
    QList<ListLevel> m_currentList;
    int m_currentListId = 0;
    ListLevel m_currentLevel;
    QHash<int, int> m_listOverrides;
    int m_overrideListId = 0;
    int m_overrideNumber = 0;
    std::array<int, 6> m_time{};
    QString m_shapeName;
    QString m_shapeValue;
    Picture m_picture;
    int m_pictureCount = 0;

    std::array<TableLevel, PLTextTableBlock::MaximumNesting> m_tableLevels;
    int m_deepestOpenTable = 0;  // the deepest level with an open cell or rows read
    int m_definitionLevel = 1;   // the level the row definition being read is for
    int m_borderEdge = -1;       // the cell edge that border words describe, or -1
    std::vector<BlockAssignment> m_assignments;
    std::vector<CellText> m_deletions; // the empty paragraphs of merged cells
    struct { int start = 0; int end = 0; int level = 0; } m_lastParagraph; // the last paragraph ended
    int m_levelBeforeLastParagraph = 0;
    QString m_listLabel;
};

} // namespace PLRTFParsing
