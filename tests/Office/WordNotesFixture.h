#pragma once

// A small map whose notes hold every kind of formatting the Word export writes as paragraphs:
// fonts, sizes, bold, italic, colour, underline, strike, a tab and a line break, a bulleted
// list of two levels, a numbered list, a table, a link and a picture; and a second, plain
// note on the same branch.

#include "WordFixtureMap.h"

#include "Platform/Text/PLTextTable.h"

namespace WordNotes {

inline PLAttributedString formattedNote()
{
    PLAttributedString text;
    PLTextAttributes bold;
    bold.font = PLFont(QStringLiteral("Liberation Serif"), 14, true, false);
    PLTextAttributes italicRed;
    italicRed.font = PLFont(QStringLiteral("Liberation Sans"), 11, false, true);
    italicRed.foregroundColor = QColor(200, 0, 0);
    PLTextAttributes underlined;
    underlined.underlineStyle = PLTextAttributes::LineStyleSingle;
    PLTextAttributes struck;
    struck.strikethroughStyle = PLTextAttributes::LineStyleSingle;
    text.append(QStringLiteral("Bold start"), bold);
    text.append(QStringLiteral(" then "), {});
    text.append(QStringLiteral("red italic"), italicRed);
    text.append(QStringLiteral(", "), {});
    text.append(QStringLiteral("underlined"), underlined);
    text.append(QStringLiteral(" and "), {});
    text.append(QStringLiteral("struck"), struck);
    text.append(QStringLiteral(".\tTabbed\u2028next line\n"), {});

    const PLParagraphStyle::TextList disc {QStringLiteral("{disc}"), 1};
    const PLParagraphStyle::TextList circle {QStringLiteral("{circle}"), 1};
    const PLParagraphStyle::TextList decimal {QStringLiteral("{decimal}."), 1};
    const auto paragraph = [&text](const QString& words, const PLParagraphStyle& style) {
        PLTextAttributes attributes;
        attributes.paragraphStyle = style;
        text.append(words + QLatin1Char('\n'), attributes);
    };
    const auto item = [&](const QList<PLParagraphStyle::TextList>& lists, int number, const QString& words) {
        PLParagraphStyle style;
        style.textLists = lists;
        paragraph(QLatin1Char('\t') + lists.last().marker(number) + QLatin1Char('\t') + words, style);
    };
    item({disc}, 1, QStringLiteral("First bullet"));
    item({disc, circle}, 1, QStringLiteral("Inner bullet"));
    item({disc}, 2, QStringLiteral("Second bullet"));
    item({decimal}, 1, QStringLiteral("Step one"));
    item({decimal}, 2, QStringLiteral("Step two"));

    const PLTextTablePtr table = PLTextTable::make(2, {120, 120});
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            PLTextTableBlock cell;
            cell.table = table;
            cell.row = row;
            cell.column = column;
            cell.borderWidths = {1, 1, 1, 1};
            cell.borderColors = {QColor(Qt::black), QColor(Qt::black), QColor(Qt::black), QColor(Qt::black)};
            PLParagraphStyle style;
            style.textBlocks = {cell};
            paragraph(QStringLiteral("Cell %1%2").arg(QLatin1Char('A' + column)).arg(row + 1), style);
        }
    }

    PLTextAttributes link;
    link.link = QStringLiteral("https://example.org/notes?a=1&b=2");
    text.append(QStringLiteral("See "), {});
    text.append(QStringLiteral("the site"), link);
    text.append(QStringLiteral(" and the picture "), {});
    text.append(PLAttributedString::fromAttachment(
        PLTextAttachment::make(QStringLiteral("square.png"), WordFixture::png(16, 16, Qt::darkGreen))));
    text.append(QStringLiteral(" in its place."), {});
    return text;
}

// The map: the root, a branch with the formatted note and a plain one, a branch after it.
inline std::shared_ptr<IXDocumentNode> makeMap(const QString& = {})
{
    auto document = std::make_shared<IXDocumentNode>();
    auto root = WordFixture::branch(QStringLiteral("Noted map"));
    document->addRootBranch(root);
    auto noted = WordFixture::branch(QStringLiteral("Noted branch"), root);
    noted->addTextnote()->setText(formattedNote());
    noted->addTextnote()->setText(PLAttributedString(QStringLiteral("Second note, plain.")));
    WordFixture::branch(QStringLiteral("Branch after"), root);
    return document;
}

}  // namespace WordNotes
