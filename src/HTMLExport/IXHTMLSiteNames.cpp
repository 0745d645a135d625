/*
 * Hands out names that do not repeat within one site: take splits a name at its last dot, has
 * cleanStem shorten the stem, and adds a counter when the result is already in m_taken.
 */
#include "HTMLExport/IXHTMLSiteNames.h"

void IXHTMLSiteNames::clear()
{
    m_taken.clear();
    m_nextCounter.clear();
    for (const char* reserved : {"_sitemap.htm", "obj_embed_functions.js", "ixfiles", "img", "blank.png"})
        m_taken.insert(QString::fromLatin1(reserved));
}

QString IXHTMLSiteNames::cleanStem(const QString& stem)
{
    QString cut = stem;
    if (cut.toUtf8().size() > MaximumStemBytes) {
        qsizetype bytes = 0;
        qsizetype length = 0;
        while (length < cut.size()) {
            const bool pair = cut[length].isHighSurrogate() && length + 1 < cut.size();
            const qsizetype size = QStringView(cut).mid(length, pair ? 2 : 1).toUtf8().size();
            // With 119 ASCII letters and then a two-byte "é", 119 + 2 passes 120, so the cut falls
            // before the whole character.
            if (bytes + size > MaximumStemBytes) break;
            bytes += size;
            length += pair ? 2 : 1;
        }
        cut.truncate(length);
    }
    if (cut.isEmpty() || cut == QLatin1String(".") || cut == QLatin1String("..")) return QStringLiteral("untitled");
    return cut;
}

QString IXHTMLSiteNames::take(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "." and ".." are stems; ".htm" is an empty stem with its extension.
    const bool hasExtension = dot >= 0 && name != QLatin1String(".") && name != QLatin1String("..");
    const QString extension = hasExtension ? name.mid(dot) : QString();
    const QString stem = cleanStem(hasExtension ? name.left(dot) : name);
    QString candidate = stem + extension;
    if (!m_taken.contains(candidate)) {
        m_taken.insert(candidate);
        return candidate;
    }
    // The counter belongs to stem and extension together: a.htm and a.png count separately, each
    // from 1.
    const QString key = stem + QLatin1Char('/') + extension;
    int& counter = m_nextCounter[key];
    // A counted name may itself be taken: with a.htm and a1.htm present, another a.htm tries 1,
    // then gets a2.htm.
    do
        candidate = stem + QString::number(++counter) + extension;
    while (m_taken.contains(candidate));
    m_taken.insert(candidate);
    return candidate;
}
