#pragma once

#include <QString>

// An object that a dictionary of objects read from a storage enters under its own key (a
// property's name).
class IXWINPSEMapKey {
public:
    virtual ~IXWINPSEMapKey() = default;
    virtual QString getMapKey() const = 0;
};
