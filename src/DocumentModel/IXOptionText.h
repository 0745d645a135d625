#pragma once

#include "DocumentModel/IXOptionKey.h"

#include <QString>
#include <QVariant>

#include <optional>

// Option values written as text (a command line's Key=Value): each read in its key's type and
// held to the key's list, and what a key takes, said in words for its refusal and for help.
class IXOptionText {
public:
    // The value of the text for the key as a set stores it; nothing when the text is not of
    // the key's type or lies outside its list.
    static std::optional<QVariant> value(const IXAnyOptionKey& key, const QString& text);
    // What the key takes ("YES or NO", "a whole number from 0 to 3", "a text", ...).
    static QString takes(const IXAnyOptionKey& key);

    // A flag: YES, NO, true, false, 1 or 0, in any case.
    static std::optional<bool> flag(const QString& text);
    // A whole number in decimals.
    static std::optional<int> integer(const QString& text);
    // A finite number.
    static std::optional<double> number(const QString& text);
};
