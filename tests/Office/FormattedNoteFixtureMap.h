#pragma once

// The presentation fixture map with a note as users format them (bold words, a bulleted list,
// a table, a link) on a leaf and on the root, and a wide side of long titles, so that the
// map's picture is wider than a page and the notes longer than their boxes.

#include "OfficeFileTestSupport.h"
#include "PowerPointFixtureMap.h"

#include "Platform/Text/PLParagraphStyle.h"
#include "Platform/Text/PLTextTable.h"
#include "Platform/Text/PLTextTableBlock.h"

namespace FormattedNoteFixture {

inline PLAttributedString note()
{
    PLTextAttributes plain;
    plain.font = PLFont(QStringLiteral("Helvetica"), 12);
    PLTextAttributes bold = plain;
    bold.font->bold = true;
    PLAttributedString text(QStringLiteral("Decisions "), bold);
    text.append(QStringLiteral("taken at the kickoff meeting\n"), plain);
    PLTextAttributes item = plain;
    PLParagraphStyle list;
    list.textLists = {{QStringLiteral("{disc}"), 1}};
    item.paragraphStyle = list;
    for (const char* words : {"Budget approved by finance", "Schedule agreed with suppliers", "Risks reviewed weekly"})
        text.append(QString::fromUtf8("\t\u2022\t") + QLatin1String(words) + QLatin1Char('\n'), item);
    const auto table = PLTextTable::make(2);
    const char* cells[2][2] = {{"Owner", "Milestone"}, {"Carol", "Prototype"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            PLTextAttributes cell = plain;
            PLParagraphStyle style;
            PLTextTableBlock block;
            block.table = table;
            block.row = row;
            block.column = column;
            style.textBlocks = {block};
            cell.paragraphStyle = style;
            text.append(QLatin1String(cells[row][column]) + QLatin1Char('\n'), cell);
        }
    text.append(QStringLiteral("Minutes: "), plain);
    PLTextAttributes link = plain;
    link.link = QStringLiteral("https://example.org/minutes");
    text.append(QStringLiteral("example.org/minutes"), link);
    return text;
}

// Every word of the note's text.
inline QStringList noteWords()
{
    QString string = note().string();
    string.remove(QChar(0x2022));
    return string.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

inline std::shared_ptr<IXDocumentNode> makeMap(const QString& attachedPicturePath)
{
    const auto document = PowerPointFixture::makeMap(attachedPicturePath);
    const auto root = std::static_pointer_cast<IXBranchNode>(document->rootBranches().first());
    root->addTextnote()->setText(note());
    root->branches()[1]->branches()[0]->addTextnote()->setText(note());
    for (int i = 0; i < 4; ++i)
        WordFixture::branch(
            QStringLiteral("A long branch title that makes the map wider than any page, number %1").arg(i), root);
    return document;
}

// A test over the map written as a file, converted by MapConvert.
class Files : public OfficeFiles::MapFiles {
protected:
    void SetUp() override { writeMap(makeMap); }
};

}  // namespace FormattedNoteFixture
