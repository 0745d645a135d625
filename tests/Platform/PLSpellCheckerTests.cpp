/*
 * Checks PLSpellChecker against the en_US dictionary installed on the machine. Most tests go
 * through the shared checker and find errors by calling checkSpelling repeatedly, each search
 * starting where the last range ended. Ignored words are kept per document tag, and the shared
 * checker outlives a test, so tags that gain words are closed again. The last two tests build
 * checkers of their own, from missing files and from several simultaneous reads of one dictionary.
 */
#include "Platform/Text/PLSpellChecker.h"

#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Collects the reported words in text order. Each non-empty range moves the start forward, so the
// loop ends once the checker returns an empty range.
QStringList misspelledWords(const PLSpellChecker& checker, const QString& text, int tag = 0)
{
    QStringList words;
    int start = 0;
    for (;;) {
        const PLRange range = checker.checkSpelling(text, start, tag);
        if (range.isEmpty()) {
            // Finding nothing more is reported as an empty range at the end of the text, not at
            // the start offset.
            EXPECT_EQ(range.location, text.size());
            break;
        }
        words.append(text.mid(range.location, range.length));
        start = range.end();
    }
    return words;
}
}

TEST(PLSpellChecker, FindsTheSystemDictionary)
{
    EXPECT_TRUE(PLSpellChecker::affixPathForLanguage(QStringLiteral("en_US")).endsWith(QStringLiteral("/en_US.aff")));
    EXPECT_TRUE(PLSpellChecker::affixPathForLanguage(QStringLiteral("xx_NOPE")).isEmpty());
    EXPECT_TRUE(PLSpellChecker::sharedChecker().isAvailable());
    // Both calls must yield the same object, since ignored words set through one reference have to
    // be seen through another.
    EXPECT_EQ(&PLSpellChecker::sharedChecker(), &PLSpellChecker::sharedChecker());
}

TEST(PLSpellChecker, MisspelledRanges)
{
    const PLSpellChecker& checker = PLSpellChecker::sharedChecker();
    // Words are expected exactly as written, without the punctuation around them: "mispeled!"
    // yields "mispeled". A hyphen separates words, so only "seperate" is reported from
    // "seperate-word", whereas an apostrophe inside "don't" does not.
    const struct {
        const char* text;
        QStringList misspelled;
    } cases[] = {
        {"", {}},
        {"A plain English sentence.", {}},
        {"Teh quick brwn fox", {"Teh", "brwn"}},
        {"don't can\u2019t isn't", {}},           // apostrophes, typographic too
        {"doesnt", {"doesnt"}},
        {"Version 2 of 3rd item x86 42", {}},      // words with digits are not judged
        {"HELLO wrold, mispeled!", {"wrold", "mispeled"}},
        {"well-known seperate-word", {"seperate"}},
        {"cafe na\u00efve qwzxv", {"na\u00efve", "qwzxv"}}, // whole words beyond ASCII
        {"line one\nsecnd line", {"secnd"}},
        {"'quoted' (words), \u201cin\u201d quotes; helo.", {"helo"}}, // quotes and punctuation are not part of words
        {"\u65e5\u672c\u8a9e \u043f\u0440\u0438\u0432\u0435\u0442 text wrods", {"wrods"}}, // other scripts are not judged
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(misspelledWords(checker, text), c.misspelled) << c.text;
    }
}

TEST(PLSpellChecker, StartOffsetAndWordCount)
{
    const PLSpellChecker& checker = PLSpellChecker::sharedChecker();
    // The words occupy 0 to 3, 5 to 8 and 10 to 13, and the text is 14 long.
    const QString text = QStringLiteral("xqzy good xqzy");
    // The word count includes the misspelled word that ends the search: from 4, "good" and the
    // last "xqzy" make 2. A start past the end, such as 20, gives the empty range at 14 and no
    // words.
    const struct {
        int start;
        PLRange expected;
        int words;
    } cases[] = {
        {0, PLRange(0, 4), 1},
        {2, PLRange(10, 4), 2},   // inside the first word: checking begins at the next word
        {4, PLRange(10, 4), 2},
        {10, PLRange(10, 4), 1},
        {14, PLRange(14, 0), 0},
        {20, PLRange(14, 0), 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that a count of 0 was really written.
        int words = -1;
        EXPECT_EQ(checker.checkSpelling(text, c.start, 0, &words), c.expected) << c.start;
        EXPECT_EQ(words, c.words) << c.start;
    }
}

TEST(PLSpellChecker, GuessesAndCorrectWords)
{
    const PLSpellChecker& checker = PLSpellChecker::sharedChecker();
    // Only membership is checked, because the other guesses and their order depend on the
    // installed dictionary.
    EXPECT_TRUE(checker.guesses(QStringLiteral("speling")).contains(QStringLiteral("spelling")));
    EXPECT_TRUE(checker.guesses(QStringLiteral("recieve")).contains(QStringLiteral("receive")));
    EXPECT_TRUE(checker.guesses(QString()).isEmpty());
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("receive")));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("recieve")));
}

TEST(PLSpellChecker, IgnoredWordsBelongToOneDocument)
{
    PLSpellChecker& checker = PLSpellChecker::sharedChecker();
    const int first = checker.uniqueSpellDocumentTag();
    const int second = checker.uniqueSpellDocumentTag();
    // The rest of the test means nothing if both tags are the same, so it stops here.
    ASSERT_NE(first, second);
    const QString text = QStringLiteral("Ideaflux maps blorp");

    checker.ignoreWord(QStringLiteral("Ideaflux"), first);
    checker.ignoreWord(QStringLiteral("Ideaflux"), first); // once only
    EXPECT_EQ(checker.ignoredWords(first), QStringList{QStringLiteral("Ideaflux")});
    EXPECT_EQ(misspelledWords(checker, text, first), QStringList{QStringLiteral("blorp")});
    EXPECT_EQ(misspelledWords(checker, text, second), (QStringList{QStringLiteral("Ideaflux"), QStringLiteral("blorp")}));
    // Ignored words compare exactly.
    EXPECT_EQ(misspelledWords(checker, QStringLiteral("ideaflux"), first), QStringList{QStringLiteral("ideaflux")});

    // Duplicates and empty strings are dropped from the given list, leaving a single "blorp".
    checker.setIgnoredWords({QStringLiteral("blorp"), QStringLiteral("blorp"), QString()}, second);
    EXPECT_EQ(checker.ignoredWords(second), QStringList{QStringLiteral("blorp")});
    EXPECT_EQ(misspelledWords(checker, text, second), QStringList{QStringLiteral("Ideaflux")});

    // Closing the tag forgets its words, so "Ideaflux" is reported again beside "blorp".
    checker.closeSpellDocument(first);
    EXPECT_TRUE(checker.ignoredWords(first).isEmpty());
    EXPECT_EQ(misspelledWords(checker, text, first).size(), 2);
    checker.closeSpellDocument(second);
}

TEST(PLSpellChecker, WithoutDictionaryNothingIsMisspelled)
{
    PLSpellChecker checker(QStringLiteral("/nonexistent/xx.aff"), QStringLiteral("/nonexistent/xx.dic"));
    EXPECT_FALSE(checker.isAvailable());
    // The text is 10 long, so this is the same answer that a text without errors gives. Callers
    // who need to tell the two apart must ask isAvailable.
    EXPECT_EQ(checker.checkSpelling(QStringLiteral("qwzxv brwn"), 0), PLRange(10, 0));
    EXPECT_TRUE(checker.guesses(QStringLiteral("brwn")).isEmpty());
}

TEST(PLSpellChecker, DictionariesReadAtOnceEachCheckAndGoUnread)
{
    // Dictionaries are read on workers: several at once, some destroyed before they are used
    // (the reading is waited for), the others checking as a checker read in place would.
    const QString affix = PLSpellChecker::affixPathForLanguage(QStringLiteral("en_US"));
    // The replacement below counts back four characters from the end, which needs a path that was
    // found.
    ASSERT_FALSE(affix.isEmpty());
    QString dictionary = affix;
    // The word list sits beside the affix file under the same name, so swapping the four
    // characters ".aff" is enough.
    dictionary.replace(dictionary.size() - 4, 4, QStringLiteral(".dic"));
    std::vector<std::unique_ptr<PLSpellChecker>> checkers;
    for (int i = 0; i < 4; ++i) checkers.push_back(std::make_unique<PLSpellChecker>(affix, dictionary));
    // The slots stay in the vector as null pointers, so indices 1 and 3 still name the remaining
    // checkers.
    checkers[0].reset();
    checkers[2].reset();
    for (const int i : {1, 3}) {
        EXPECT_TRUE(checkers[size_t(i)]->isAvailable());
        EXPECT_EQ(misspelledWords(*checkers[size_t(i)], QStringLiteral("Teh quick brwn fox")),
                  (QStringList{QStringLiteral("Teh"), QStringLiteral("brwn")}));
    }
    // Ignored words need no dictionary.
    PLSpellChecker unread(affix, dictionary);
    // The tag comes from a static call, so it belongs to no particular checker.
    const int tag = PLSpellChecker::uniqueSpellDocumentTag();
    unread.ignoreWord(QStringLiteral("brwn"), tag);
    EXPECT_EQ(unread.ignoredWords(tag), QStringList{QStringLiteral("brwn")});
}
