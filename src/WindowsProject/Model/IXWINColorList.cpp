/*
 * Reads the colour table of a map and answers look-ups by identifier or by name. Loading splits
 * the identifier string, fetches a name and a raw colour for each piece, and stores them under the
 * numeric identifier. m_colors and m_order are filled together, so every identifier in the order
 * list has an entry in the hash.
 */
#include "WindowsProject/Model/IXWINColorList.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

// Works in two steps: old spellings are first brought to a common name, then a V2 list turns that
// name into its number. "Background Color 2" becomes "Branch Background Color", and with v2 set
// ends as "256". Unknown names pass through unchanged.
QString IXWINColorList::normalizedName(const QString& name, bool v2)
{
    QString result = name;
    if (result == QLatin1String("Hover Color") || result == QLatin1String("Forground Color")
        || result == QLatin1String("Hoover Color"))
        result = QStringLiteral("!");
    else if (result == QLatin1String("Background Color 1"))
        result = QStringLiteral("Root Background Color");
    else if (result == QLatin1String("Background Color 2"))
        result = QStringLiteral("Branch Background Color");
    if (!v2) return result;
    if (result == QLatin1String("Branch Color")) return QStringLiteral("158");
    if (result == QLatin1String("Root Background Color")) return QStringLiteral("!");
    if (result == QLatin1String("Branch Background Color")) return QStringLiteral("256");
    if (result == QLatin1String("Text Color")) return QStringLiteral("259");
    return result;
}

bool IXWINColorList::loadFromStorage(IXBasePersistentStorage& storage)
{
    qint32 count = 0;
    storage.loadLong(count, QStringLiteral("ColorCount"));
    const QString ids = storage.loadStringWithPropertyName(QStringLiteral("ColorIDs")).value_or(QString());
    // Starts as true, which stands if the load leaves it alone.
    bool v2 = true;
    storage.loadBOOL(v2, QStringLiteral("V2"));
    // Drops the entries of an earlier load, so that two lists never mix.
    m_colors.clear();
    m_order.clear();
    // Only the pieces present are read, whatever the count says: "1*2*3*".
    qsizetype start = 0;
    for (qint32 i = 0; i < count; ++i) {
        const qsizetype star = ids.indexOf(QLatin1Char('*'), start);
        // A piece counts only when a star closes it: "1*2" yields 1 alone.
        if (star < 0) break;
        const QString key = ids.mid(start, star - start);
        start = star + 1;
        const QString name = storage.loadStringWithPropertyName(QStringLiteral("name_%1").arg(key)).value_or(QString());
        qint32 raw = 0;
        storage.loadLong(raw, QStringLiteral("color_%1").arg(key));
        // The property names above use the key's text, the table its number. A key that is not a
        // number becomes 0.
        const quint32 index = key.toUInt();
        // A repeated identifier keeps its first place in the order, while the later name and
        // colour replace the earlier ones.
        if (!m_colors.contains(index)) m_order.append(index);
        m_colors.insert(index, IXWINColorObject::colorObjectWithName(normalizedName(name, v2), quint32(raw)));
    }
    return IXPersistentObject::loadFromStorage(storage);
}

// Nothing can also mean that the entry exists but was stored with raw colour 0.
std::optional<PLColor> IXWINColorList::colorForIndex(quint32 index) const
{
    const auto entry = m_colors.constFind(index);
    return entry == m_colors.constEnd() ? std::nullopt : entry->color;
}

// Compares with normalised names, so in a V2 list the branch colour is found as "158", not as
// "Branch Color". The first match ends the search even when it has no colour.
std::optional<PLColor> IXWINColorList::colorForName(const QString& name) const
{
    for (quint32 index : m_order) {
        const IXWINColorObject& entry = m_colors[index];
        if (entry.name == name) return entry.color;
    }
    return std::nullopt;
}
