/*
 * Turns a branch's position among its siblings, and that of its ancestors, into an outline number.
 * The style's scheme is made into a string of digits; numbering then climbs from the branch to the
 * topmost numbered level, and goes back down adding one piece and a dot per level. A null string
 * means that the branch has no number, while an empty one is still a result, so the two must be
 * kept apart. Nothing is stored: each call reads the tree as it stands.
 */
#include "DocumentModel/IXBranchNumbering.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXStyleNode.h"

#include <vector>

namespace {

// Caps both the ten-letters of a roman number and the length of a letter number.
constexpr int MaxLetters = 41;

// Gives one level's number without its dot. Codes outside 1 to 5 give an empty piece, after which
// numbering still adds the dot.
QString piece(QChar code, qsizetype n)
{
    switch (code.unicode()) {
    case '1': return QString::number(n);
    case '2': return IXBranchNumbering::romanNumber(n, false);
    case '3': return IXBranchNumbering::romanNumber(n, true);
    case '4': return IXBranchNumbering::letterNumber(n, false);
    case '5': return IXBranchNumbering::letterNumber(n, true);
    default: return QString();
    }
}

// The numbered level of a branch: its depth, one less while the document has fewer than two
// root branches.
qint64 numberedLevel(const IXBranchNode& branch)
{
    const IXDocumentNode* document = branch.documentNode();
    const qint64 level = branch.level();
    // A branch at level 0 yields -1 when the document has a single root, which numbering takes as
    // "no number". A branch outside a document is counted the same way.
    return (!document || document->rootBranches().size() < 2) ? level - 1 : level;
}

}  // namespace

QString IXBranchNumbering::outlineBranchNumberForNode(const IXStyleNode& style, const IXBranchNode* branch)
{
    return outlineBranchNumber(style.value(IXStyle::DocumentNumbering), branch);
}

// Tests for null, not for empty, since only null says that there is no number.
QString IXBranchNumbering::outlineBranchNumber(int scheme, const IXBranchNode* branch)
{
    if (scheme == 0) return QString();
    const QString text = numbering(QString::number(scheme), branch);
    return text.isNull() ? QString() : text + QLatin1Char(' ');
}

// With scheme "12" and two roots, the third child of the second root gives "2.iii."; under a lone
// root the third child gives "3.".
QString IXBranchNumbering::numbering(const QString& scheme, const IXBranchNode* branch)
{
    if (!branch || scheme.isEmpty()) return QString();
    const qsizetype length = scheme.size();
    const bool stops = scheme.back() == QLatin1Char('0');

    // The chain of numbered branches from the given one upward; any of them without a number
    // leaves the whole text without one.
    struct Step {
        const IXBranchNode* branch;
        qint64 level;
    };
    std::vector<Step> chain;
    for (const IXBranchNode* current = branch; current;) {
        const qint64 level = numberedLevel(*current);
        if (level < 0) return QString();
        // With scheme "120" levels 0 and 1 are numbered, and level 2 and deeper get nothing.
        if (stops && level >= length - 1) return QString();
        chain.push_back({current, level});
        const IXBranchNode* parent = current->parentBranch();
        // Ends at level 0, so a lone root, at level -1, is never reached and cannot void its
        // children's numbers.
        current = (parent && level > 0) ? parent : nullptr;
    }

    QString text(QLatin1String(""));
    for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
        const IXBranchNode* current = it->branch;
        const IXBranchNode* parent = current->parentBranch();
        qsizetype index = -1;
        if (parent) {
            const auto& siblings = parent->branches();
            for (qsizetype i = 0; i < siblings.size() && index < 0; ++i) {
                if (siblings[i].get() == current) index = i;
            }
        } else if (const IXDocumentNode* document = current->documentNode()) {
            const auto& siblings = document->rootBranches();
            for (qsizetype i = 0; i < siblings.size() && index < 0; ++i) {
                if (siblings[i].get() == current) index = i;
            }
        }
        // A branch missing from its siblings adds no piece of its own.
        if (index < 0) continue;
        // The scheme repeats through the remainder: with "12", level 2 is decimal again. Positions
        // count from 1.
        text += piece(scheme[it->level % length], index + 1) + QLatin1Char('.');
    }
    return text;
}

// 14 gives "x" and "iv". There are no letters above ten, so 40 is "xxxx".
QString IXBranchNumbering::romanNumber(qsizetype n, bool upperCase)
{
    const QChar one = upperCase ? QLatin1Char('I') : QLatin1Char('i');
    const QChar five = upperCase ? QLatin1Char('V') : QLatin1Char('v');
    const QChar ten = upperCase ? QLatin1Char('X') : QLatin1Char('x');
    if (n <= 0) return QString(QLatin1String(""));
    const qsizetype tens = n / 10;
    QString text(std::min<qsizetype>(tens, MaxLetters), ten);
    // From 420 on the text is 41 ten-letters and no longer tells numbers apart.
    if (tens > MaxLetters) return text;
    switch (n % 10) {
    case 1: text += one; break;
    case 2: text += QString(2, one); break;
    case 3: text += QString(3, one); break;
    case 4: text += one; text += five; break;
    case 5: text += five; break;
    case 6: text += five; text += one; break;
    case 7: text += five; text += QString(2, one); break;
    case 8: text += five; text += QString(3, one); break;
    case 9: text += one; text += ten; break;
    default: break;
    }
    return text;
}

// Builds from the last letter to the first. For 28, m is 27: 27 % 26 gives "b", then 27 / 26 - 1 =
// 0 puts "a" in front, making "ab".
QString IXBranchNumbering::letterNumber(qsizetype n, bool upperCase)
{
    const char16_t first = upperCase ? u'A' : u'a';
    if (n <= 0) return QString(QLatin1String(""));
    QString text;
    qsizetype m = n - 1;
    text.prepend(QChar(char16_t(first + m % 26)));
    while (m >= 26 && text.size() < MaxLetters) {
        // The 1 is taken off because no letter stands for zero; without it 27 would become "ba"
        // instead of "aa".
        m = m / 26 - 1;
        text.prepend(QChar(char16_t(first + m % 26)));
    }
    return text;
}
