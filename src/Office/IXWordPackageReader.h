#pragma once

#include "Platform/Core/PLError.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class UTOfficePackage;
class UTOfficePackagePart;

// Reads the parts of an imported package within one inflate budget: every part's bytes are
// counted once, by the size its zip entry states (which bounds inflating), before they are
// inflated; a read beyond the budget fails. Related parts are found only through internal
// relationships and only among the package's parts: an external target is never read, and
// nothing outside the package is. The package must outlive the reader.
class IXWordPackageReader {
public:
    IXWordPackageReader(UTOfficePackage& package, qint64 budget);

    qint64 inflated() const { return m_inflated; }
    // The part's bytes; nothing with the reason when the part has no entry or the budget
    // would be passed.
    std::optional<QByteArray> partData(UTOfficePackagePart& part, QString* reason = nullptr);
    // The part's bytes parsed, for reading only (never to be edited); a null document with the
    // parser's words.
    PLXMLDocument partXML(UTOfficePackagePart& part, QString* reason = nullptr,
                          qint64 maximumElements = PLXMLDocument::MaximumElementCount);
    // The part an internal relationship of source names; null for an unknown id, an external
    // target or a target that is no part of the package.
    UTOfficePackagePart* relatedPart(UTOfficePackagePart& source, const QString& relationshipId);
    // The first part of a relationship type from source; null when none.
    UTOfficePackagePart* relatedPartOfType(UTOfficePackagePart& source, const QString& type);
    // The external target of a relationship (a hyperlink); empty otherwise.
    QString relationshipTarget(UTOfficePackagePart& source, const QString& relationshipId);

private:
    // Counts an entry's stated size once; false when the budget would be passed.
    bool spend(const QString& entryPath);

    UTOfficePackage& m_package;
    qint64 m_budget;
    qint64 m_inflated = 0;
    // Entry path (case-folded) -> stated uncompressed size.
    QHash<QString, qint64> m_sizes;
    QSet<QString> m_counted;
};
