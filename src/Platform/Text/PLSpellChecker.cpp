/*
 * Checks text against a hunspell dictionary that a worker loads in the background. The constructor
 * starts the load and dictionary() collects it on first need, setting m_hunspell and m_encoding,
 * so dictionary() has to be called before encode() or decode(). checkSpelling() walks the word
 * boundaries and asks isIgnored() and then isCorrect() about the words it finds, and isCorrect()
 * remembers its verdicts. Ignored words are kept apart, by document tag, and work without a
 * dictionary.
 */
#include "Platform/Text/PLSpellChecker.h"

#include "Platform/Core/PLWorkers.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>

#include <hunspell/hunspell.hxx>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>

namespace {

// Words with digits, and words in scripts other than Latin, which the dictionary does not
// write, are not judged.
bool isCheckedWord(QStringView word)
{
    bool hasLatinLetter = false;
    for (const QChar c : word) {
        // One digit anywhere rules the word out, even after Latin letters: "mp3" is not checked,
        // while "naïve" is.
        if (c.isDigit()) return false;
        hasLatinLetter = hasLatinLetter || (c.isLetter() && c.script() == QChar::Script_Latin);
    }
    return hasLatinLetter;
}

QString normalizedWord(QString word)
{
    word.replace(QChar(0x2019), QLatin1Char('\''));
    return word;
}

}

PLSpellChecker::PLSpellChecker(const QString& affixPath, const QString& dictionaryPath)
{
    // Unreadable or empty paths leave m_reading without a result to wait for, so dictionary()
    // gives null and isCorrect() accepts every word.
    if (!QFileInfo(affixPath).isReadable() || !QFileInfo(dictionaryPath).isReadable()) return;
    // Made before this checker, the lock outlives a checker that is a static too.
    dictionaryLifetimeMutex();
    // The task captures the encoded paths by value and no pointer to the checker, so it does not
    // depend on the checker's members.
    m_reading = PLWorkers::async([affix = QFile::encodeName(affixPath), words = QFile::encodeName(dictionaryPath)] {
        const std::lock_guard lock(dictionaryLifetimeMutex());
        return std::make_unique<Hunspell>(affix.constData(), words.constData());
    });
}

std::mutex& PLSpellChecker::dictionaryLifetimeMutex()
{
    static std::mutex mutex;
    return mutex;
}

Hunspell* PLSpellChecker::dictionary() const
{
    // get() leaves the future invalid, even when it throws, so the load is collected once; later
    // calls go straight to the stored pointer, which stays null after a failure.
    if (m_reading.valid()) {
        try {
            m_hunspell = m_reading.get();
        } catch (...) {
            // A dictionary that could not be read (out of memory) leaves the checker unavailable.
            return nullptr;
        }
        m_encoding = QString::fromStdString(m_hunspell->get_dict_encoding());
        // An encoding name Qt does not know falls back to Latin-1, so that encode() and decode()
        // have a converter to work with.
        if (!QStringEncoder(m_encoding.toLatin1().constData()).isValid()) m_encoding = QStringLiteral("ISO-8859-1");
    }
    return m_hunspell.get();
}

PLSpellChecker::~PLSpellChecker()
{
    std::unique_ptr<Hunspell> unused;
    // Waiting for the worker has to come before taking the lock: the worker needs the same mutex
    // to build the dictionary, and holding it here while waiting would deadlock.
    if (m_reading.valid()) {
        try {
            unused = m_reading.get();
        } catch (...) {
            // A dictionary that failed to read leaves nothing to destroy.
        }
    }
    const std::lock_guard lock(dictionaryLifetimeMutex());
    // Both pointers are emptied while the lock is held. Left to themselves they would be destroyed
    // after it is released, since the lock is the last local made and members go after the
    // destructor's body.
    unused.reset();
    m_hunspell.reset();
}

QStringList PLSpellChecker::dictionaryFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"), QStringLiteral("/usr/share/myspell")};
}

QString PLSpellChecker::affixPathForLanguage(const QString& language)
{
    for (const QString& folder : dictionaryFolders()) {
        const QString base = folder + QLatin1Char('/') + language;
        if (QFileInfo::exists(base + QStringLiteral(".aff")) && QFileInfo::exists(base + QStringLiteral(".dic")))
            return base + QStringLiteral(".aff");
    }
    return QString();
}

PLSpellChecker& PLSpellChecker::sharedChecker()
{
    static PLSpellChecker checker = [] {
        const QString affix = affixPathForLanguage(QStringLiteral("en_US"));
        QString dictionary = affix;
        // Both endings are four characters long, so "en_US.aff" becomes "en_US.dic". When no
        // dictionary was found, the next line passes an empty path instead of this string.
        dictionary.replace(dictionary.size() - 4, 4, QStringLiteral(".dic"));
        return PLSpellChecker(affix, affix.isEmpty() ? QString() : dictionary);
    }();
    return checker;
}

std::optional<std::string> PLSpellChecker::encode(const QString& word) const
{
    QStringEncoder encoder(m_encoding.toLatin1().constData());
    const QByteArray bytes = encoder.encode(word);
    if (encoder.hasError()) return std::nullopt;
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString PLSpellChecker::decode(const std::string& word) const
{
    QStringDecoder decoder(m_encoding.toLatin1().constData());
    return decoder.decode(QByteArrayView(word.data(), qsizetype(word.size())));
}

bool PLSpellChecker::isCorrect(const QString& word) const
{
    // This call comes first because it also sets m_encoding, which encode() uses below.
    Hunspell* hunspell = dictionary();
    if (!hunspell || !isCheckedWord(word)) return true;
    // Verdicts are keyed by the word as written, before its apostrophes are normalized, so "don't"
    // with a plain and with a typographic apostrophe takes two entries.
    if (const auto known = m_verdicts.constFind(word); known != m_verdicts.cend()) return *known;
    // A word the dictionary's code page cannot hold is not judged.
    const std::optional<std::string> encoded = encode(normalizedWord(word));
    const bool correct = !encoded || hunspell->spell(*encoded);
    // The whole table is emptied at the limit instead of dropping old entries one by one; the new
    // verdict then becomes its first entry.
    if (m_verdicts.size() >= MaxRememberedWords) m_verdicts.clear();
    m_verdicts.insert(word, correct);
    return correct;
}

QStringList PLSpellChecker::guesses(const QString& word) const
{
    QStringList result;
    Hunspell* hunspell = dictionary();
    const std::optional<std::string> encoded = hunspell ? encode(normalizedWord(word)) : std::nullopt;
    if (!encoded || encoded->empty()) return result;
    for (const std::string& suggestion : hunspell->suggest(*encoded))
        result.append(decode(suggestion));
    return result;
}

bool PLSpellChecker::isIgnored(const QString& word, int documentTag) const
{
    // The word is compared as written, without normalizing apostrophes, and looking up an unknown
    // tag adds no entry for it.
    const auto found = m_ignored.constFind(documentTag);
    return found != m_ignored.constEnd() && found->lookup.contains(word);
}

PLRange PLSpellChecker::checkSpelling(const QString& text, int start, int documentTag, int* wordCount) const
{
    int words = 0;
    // This empty range at the end of the text is the answer unless a misspelled word replaces it.
    PLRange result(int(text.size()), 0);
    if (dictionary() && start >= 0 && start < text.size()) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
        finder.setPosition(start);
        // Begin at a word start: a start inside a word skips to the next one.
        if (!finder.isAtBoundary() || !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) finder.toNextBoundary();
        while (finder.position() >= 0 && finder.position() < text.size()) {
            const int wordStart = int(finder.position());
            // Boundaries also fall at the ends of words, for example before a space; those that
            // start no item are stepped over.
            if (!(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
                finder.toNextBoundary();
                continue;
            }
            // This moves the finder as well as giving the end, so the loop resumes there. In "the
            // teh cat" from 0, the first word is 0 to 3, the boundary at 3 is skipped, and "teh"
            // spans 4 to 7, giving PLRange(4, 3) and a count of 2.
            const int wordEnd = int(finder.toNextBoundary());
            if (wordEnd < 0) break;
            const QString word = text.mid(wordStart, wordEnd - wordStart);
            if (!isCheckedWord(word)) continue;
            // Ignored words and the misspelled word itself are counted too; words that are not
            // judged are not.
            ++words;
            if (!isIgnored(word, documentTag) && !isCorrect(word)) {
                result = PLRange(wordStart, wordEnd - wordStart);
                break;
            }
        }
    }
    if (wordCount) *wordCount = words;
    return result;
}

int PLSpellChecker::uniqueSpellDocumentTag()
{
    static std::atomic<int> lastTag = 0;
    // Incrementing before returning makes the first tag 1, which leaves 0 for "no document"; the
    // atomic counter keeps tags distinct when threads ask at once.
    return ++lastTag;
}

void PLSpellChecker::closeSpellDocument(int documentTag)
{
    m_ignored.remove(documentTag);
}

QStringList PLSpellChecker::ignoredWords(int documentTag) const
{
    // A tag without an entry gives an empty list.
    return m_ignored.value(documentTag).words;
}

void PLSpellChecker::setIgnoredWords(const QStringList& words, int documentTag)
{
    IgnoredWords& ignored = m_ignored[documentTag];
    // The new list replaces the old one. Empty strings and repeats are left out, so "foo", "",
    // "foo", "bar" is stored as "foo", "bar".
    ignored = IgnoredWords();
    for (const QString& word : words) {
        if (!word.isEmpty() && !ignored.lookup.contains(word)) {
            ignored.words.append(word);
            ignored.lookup.insert(word);
        }
    }
}

void PLSpellChecker::ignoreWord(const QString& word, int documentTag)
{
    if (word.isEmpty()) return;
    IgnoredWords& ignored = m_ignored[documentTag];
    if (ignored.lookup.contains(word)) return;
    // The list and the set have to gain the word together: one gives the stored order, the other
    // answers isIgnored().
    ignored.words.append(word);
    ignored.lookup.insert(word);
}
