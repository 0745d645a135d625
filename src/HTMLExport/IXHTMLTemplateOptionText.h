#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The HTML template options written as text (a command line's Key=Value), read into the form
// IXHTMLTemplateOptions::setValue takes, and what each option takes, said in words: flags YES
// or NO; whole numbers; colours "#RRGGBB" or a colour's name; fonts "family,size" with an
// optional weight (100-900) and "italic"; texts as they are; paths of existing files (made
// absolute); the button style one of the shipped ones (its file's name or its index).
class IXHTMLTemplateOptionText {
public:
    // Nothing for an unknown or read-only key, or a text the option does not take.
    static std::optional<QVariant> value(const QString& key, const QString& text);
    // Empty for an unknown or read-only key.
    static QString takes(const QString& key);
};
