#pragma once

// A map whose notes are longer than their footer boxes: about 500 characters in three
// paragraphs on a leaf, about 2,000 on a branch whose sub-branches fill the slide's body, and a
// short note that fits its box. Every word of the long notes is one of its own, so that a page
// shows it or not.

#include "OfficeFileTestSupport.h"
#include "WordFixtureMap.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"

namespace LongNoteFixture {

// Three paragraphs of distinct words ("harbour12"), about characters long in all.
inline QString note(int characters, const QString& stem)
{
    static const char* const Words[] = {"harbour", "meadow", "lantern", "quarry", "orchard", "signal", "timber",
                                        "compass", "ledger", "furnace", "beacon", "granite", "willow", "ferry"};
    QString text;
    for (int i = 0; text.size() < characters; ++i) {
        if (i > 0) text += (i % 25 == 0 && text.size() < characters * 9 / 10) ? QLatin1Char('\n') : QLatin1Char(' ');
        text += QLatin1String(Words[i % std::size(Words)]) + stem + QString::number(i);
    }
    return text;
}

inline QString shortNote()
{
    return QStringLiteral("Call the supplier");
}

// The titles of the slides, in order.
inline QStringList slideTitles()
{
    return {QStringLiteral("Long notes"), QStringLiteral("Five hundred"), QStringLiteral("Two thousand"),
            QStringLiteral("Sub one"),    QStringLiteral("Sub two"),      QStringLiteral("Sub three"),
            QStringLiteral("Short")};
}

// The branch title and note of each branch with a note.
inline QList<std::pair<QString, QString>> notes()
{
    return {{QStringLiteral("Five hundred"), note(500, QStringLiteral("a"))},
            {QStringLiteral("Two thousand"), note(2000, QStringLiteral("b"))},
            {QStringLiteral("Short"), shortNote()}};
}

inline std::shared_ptr<IXDocumentNode> makeMap(const QString& = QString())
{
    auto document = std::make_shared<IXDocumentNode>();
    const auto root = WordFixture::branch(QStringLiteral("Long notes"));
    document->addRootBranch(root);
    for (const auto& [title, text] : notes()) {
        const auto branch = WordFixture::branch(title, root);
        branch->addTextnote()->setText(PLAttributedString(text));
        if (title == QLatin1String("Two thousand"))
            for (const char* sub : {"Sub one", "Sub two", "Sub three"}) WordFixture::branch(QLatin1String(sub), branch);
    }
    return document;
}

// A test over the map written as a file, converted by MapConvert.
class Files : public OfficeFiles::MapFiles {
protected:
    void SetUp() override { writeMap(makeMap); }
};

}  // namespace LongNoteFixture
