#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The file names of one site, unique and case-sensitive: the names the site itself uses
// ("_sitemap.htm", "obj_embed_functions.js", "ixfiles", "img", "blank.png") are taken before
// anything is named. A name's stem is cut to 120 bytes of UTF-8; "", "." and ".." stand as
// "untitled". A taken name gets the counter from 1 after its stem (a.htm, a1.htm, a2.htm);
// the next counter is kept per stem, so naming n files costs linear time.
class IXHTMLSiteNames {
public:
    static constexpr int MaximumStemBytes = 120;

    IXHTMLSiteNames() { clear(); }
    // Back to the reserved names only.
    void clear();
    // The unique form of the name, taken.
    QString take(const QString& name);
    bool isTaken(const QString& name) const { return m_taken.contains(name); }

    // The stem cut to its bytes on a character boundary, and the stand-in for empty and dot names.
    static QString cleanStem(const QString& stem);

private:
    QSet<QString> m_taken;
    QHash<QString, int> m_nextCounter;
};
