/*
 * Collects document information by trying a fixed list of names and keeping what is stored. The
 * stored names serve as the lookup keys, so a name outside these lists is never found later.
 */
#include "WindowsProject/Model/IXWINSummaryInfo.h"

#include "PersistentObjects/IXBasePersistentStorage.h"

IXWINSummaryInfo IXWINSummaryInfo::fromStorage(const IXBasePersistentStorage& storage)
{
    IXWINSummaryInfo info;
    for (const char* name :
         {"SummaryTitle", "Subject", "Author", "Keywords", "Comments", "RevisionNumber", "LastAuthor", "AppName",
          "Manager", "Category", "Company", "PrintFooterFont", "PrintFooterFormatString"}) {
        const QString key = QString::fromLatin1(name);
        if (const auto text = storage.loadStringWithPropertyName(key)) info.m_texts.insert(key, *text);
    }
    for (const char* name : {"CreatedTime", "LastSaveTime", "LastPrintedTime", "EditTime", "AccessedTime"}) {
        qint64 value = 0;
        // Times that are not stored get no entry, and time() then returns 0.
        if (storage.loadInt64(value, QString::fromLatin1(name))) info.m_times.insert(QString::fromLatin1(name), value);
    }
    storage.loadLong(info.m_printFooterAlignment, QStringLiteral("PrintFooterAlignment"));
    const QString format = QStringLiteral("PrintFooterFormatString");
    // The check comes first because indexing a QHash with a missing key would insert an empty
    // text.
    if (info.m_texts.contains(format)) info.m_texts[format].replace(QStringLiteral("AUTHER"), QStringLiteral("AUTHOR"));
    return info;
}
