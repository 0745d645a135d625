#pragma once

#include <QHash>
#include <QString>

class IXBasePersistentStorage;

// The summary information stored with a Windows document object: its texts (title, author,
// footer format ...), times and the footer's alignment.
class IXWINSummaryInfo {
public:
    static IXWINSummaryInfo fromStorage(const IXBasePersistentStorage& storage);

    // A text by its stored name ("SummaryTitle", "Author" ...); empty when not stored. The
    // footer format spells "AUTHOR" where old files wrote "AUTHER".
    QString text(const QString& name) const { return m_texts.value(name); }
    qint64 time(const QString& name) const { return m_times.value(name); }
    qint32 printFooterAlignment() const { return m_printFooterAlignment; }

private:
    QHash<QString, QString> m_texts;
    QHash<QString, qint64> m_times;
    qint32 m_printFooterAlignment = 0;
};
