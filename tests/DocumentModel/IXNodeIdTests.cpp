#include "DocumentModel/IXNodeId.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

// An id gives back exactly the text it was made from, whether it is kept as words or as text,
// and equals (and hashes as) only an id of the same text.
TEST(IXNodeId, KeepsItsTextAndEqualsOnlyTheSameText)
{
    const char* const texts[] = {
        "0123456789ABCDEF0123456789ABCDEF",   // the program's form: words
        "FEDCBA98765432100000000000000001",
        "0123456789abcdef0123456789abcdef",   // lower case: text, another id
        "0123456789ABCDEF0123456789ABCDE",    // one digit short
        "0123456789ABCDEF0123456789ABCDEF0",  // one digit more
        "0123456789ABCDEF0123456789ABCDEG",
        // In each quarter of the id, a byte just outside the digits and letters.
        "/123456789ABCDEF0123456789ABCDEF",
        "01234567:9ABCDEF0123456789ABCDEF",
        "0123456789ABCDEF@123456789ABCDEF",
        "0123456789ABCDEF0123456789ABCDE`",
        "0123456789ABC\xC9" "EF0123456789ABCDEF",  // not ASCII
        "0123456789ABCDEF01234567\xB9" "89ABCDEF",  // '9' with the top bit set
        "00000000000000000000000000000000",  // all zero: not the empty id
        "00000000000000000000000000000001",
        "A",
    };
    for (const char* text : texts) {
        const QString string = QString::fromLatin1(text);
        const IXNodeId id(string);
        EXPECT_FALSE(id.isEmpty()) << text;
        EXPECT_EQ(id.text(), string) << text;
        EXPECT_TRUE(id.hasText(string)) << text;
        // Read from a file's bytes: the same id where it has the program's form, else none.
        const std::optional<IXNodeId> fromBytes = IXNodeId::fromCompactUtf8(QByteArrayView(text));
        EXPECT_EQ(fromBytes.has_value(), id.words().has_value()) << text;
        if (fromBytes) EXPECT_EQ(*fromBytes, id) << text;
        const IXNodeId copy = id;
        EXPECT_EQ(copy, id) << text;
        EXPECT_EQ(qHash(copy, 7), qHash(id, 7)) << text;
        IXNodeId moved = IXNodeId(string);
        EXPECT_EQ(std::exchange(moved, IXNodeId()), id) << text;
        EXPECT_TRUE(moved.isEmpty()) << text;
        for (const char* other : texts) {
            if (other == text) continue;
            EXPECT_FALSE(id == IXNodeId(QString::fromLatin1(other))) << text << " " << other;
            EXPECT_FALSE(id.hasText(QString::fromLatin1(other))) << text << " " << other;
        }
        EXPECT_FALSE(id.hasText(QString())) << text;
        EXPECT_FALSE(id == IXNodeId()) << text;
    }
    const IXNodeId empty{QString()};
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.text().isEmpty());
    EXPECT_FALSE(empty.hasText(QString()));
    EXPECT_EQ(empty, IXNodeId());
}

TEST(IXNodeId, GeneratedIdsAreFreshUpperCaseHexadecimal)
{
    const IXNodeId first = IXNodeId::generated();
    const IXNodeId second = IXNodeId::generated();
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{12}4[0-9A-F]{3}[89AB][0-9A-F]{15}$"));
    for (const IXNodeId* id : {&first, &second}) {
        EXPECT_TRUE(form.match(id->text()).hasMatch()) << id->text().toStdString();
        EXPECT_EQ(IXNodeId(id->text()), *id);
    }
    EXPECT_FALSE(first == second);
}
