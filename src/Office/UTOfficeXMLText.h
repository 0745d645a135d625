#pragma once

#include <QByteArray>
#include <QString>

// Markup of package parts written as text where that is simple, byte for byte what the XML
// writer writes for the same tree: parts with hundreds of thousands of entries (relationships,
// content types) were trees made only to be written out.
class UTOfficeXMLText {
public:
    // The length of ` name="value"` with the value escaped as the XML writer escapes attribute
    // values; -1 for a value with other than printable ASCII (which the writer cleans and
    // encodes its own way).
    static qsizetype attributeSize(const char* name, const QString& value);
    // Appends that text; false, with nothing appended, where attributeSize is -1.
    static bool appendAttribute(QByteArray& out, const char* name, const QString& value);
};
