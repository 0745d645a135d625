#pragma once

#include "Platform/Text/PLAttributedString.h"
#include "Platform/Text/PLDocumentAttributes.h"
#include "Platform/Text/PLRTFWriter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

// The RTF writer's composer and its state, for PLRTFWriter alone: one composer writes one text
// and is then dropped. Its work is split by role: the header, paragraphs, runs and characters
// (PLRTFComposer.cpp), tables (PLRTFComposer_Tables.cpp), and attachments as pictures or as
// references to files (PLRTFComposer_Attachments.cpp).
namespace PLRTFWriting {

inline int twips(double points)
{
    const double value = std::round(points * 20.0);
    return int(std::clamp(value, double(-INT_MAX), double(INT_MAX)));
}

// What the RTF written so far has set, so that only changes are written.
struct EmittedState {
    int font = -1;
    int fontSize = 24;
    int fontSizeMilli = 0;
    bool bold = false;
    bool italic = false;
    int underline = 0;
    int underlineColor = 0;
    int strike = 0;
    int strikeColor = 0;
    int superscript = 0;
    int baseline = 0;
    int foreground = 0;
    int background = 0;
};

struct Paragraph {
    int start = 0;
    int end = 0; // after its "\n", if it has one
    bool terminated = false;
    PLParagraphStyle style;
};

// A cell of a row as it is written: its paragraphs, or an empty cell continuing one above.
struct Slot {
    size_t first = 0;
    size_t last = 0;
    PLTextTableBlock block;
    bool continuation = false;
};

class PLRTFComposer {
public:
    PLRTFComposer(const PLAttributedString& text, const PLDocumentAttributes& documentAttributes, QList<PLRTFWriter::File>* files)
        : m_text(text), m_documentAttributes(documentAttributes), m_files(files)
    {
    }

    QByteArray write();

private:
    void collectTables();
    int colorIndex(const std::optional<QColor>& color) const;
    void writeHeader();
    void writeListTable();
    void writeInfo();
    void writeDocumentWords();
    void writeParagraphStyle(const PLParagraphStyle& style);
    void writeRun(const PLTextAttributes& attributes, int start, int end);
    void writeRuns(int start, int end);
    void writeParagraphs(size_t first, size_t last, int depth);
    void writeParagraph(size_t index);
    void writeTable(size_t first, size_t last, int depth);
    void writeRowDefinition(const std::vector<Slot>& rowCells, const std::function<qint64(int)>& edgeAt);
    void writeRow(const std::vector<Slot>& rowCells, int depth, const std::function<qint64(int)>& edgeAt);
    void writeState(const PLTextAttributes& attributes);
    void writeText(QStringView text);
    void writeCharacter(char16_t c);
    void writeAttachment(const PLTextAttachmentPtr& attachment);
    void writeReference(const PLTextAttachmentPtr& attachment);
    void writePicture(const PLTextAttachmentPtr& attachment);
    void openLink(const QString& link);
    void closeLink();
    void word(const char* text) { m_out += text; m_needSpace = true; }
    void word(const char* text, int value);
    void raw(const char* text) { m_out += text; m_needSpace = false; }
    void raw(const QByteArray& text) { m_out += text; m_needSpace = false; }
    QString fileNameFor(const PLTextAttachmentPtr& attachment);

    const PLAttributedString& m_text;
    const PLDocumentAttributes& m_documentAttributes;
    QList<PLRTFWriter::File>* m_files;
    QByteArray m_out;
    bool m_needSpace = false;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QColor> m_colors;
    QList<QList<PLParagraphStyle::TextList>> m_lists;
    EmittedState m_state;
    bool m_linkOpen = false;
    QString m_openLink;
    EmittedState m_stateBeforeLink;
    QList<PLTextAttachmentPtr> m_fileAttachments;
    QSet<QString> m_usedNames;
    std::vector<Paragraph> m_paragraphs;
    std::vector<const char*> m_endWords; // per paragraph, the cell mark that ends it
    const char* m_paragraphEndWord = nullptr;
    bool m_inListLabel = false;
    std::optional<PLParagraphStyle> m_previousStyle;
};

} // namespace PLRTFWriting
