#pragma once

#include "Platform/Core/PLError.h"

#include <QString>

// The errors of the project file's XML codec: domain "IXPSEConverter", code -1, the message
// as the failure reason. A message is required: an empty one is a programming error.
class IXPSEError {
public:
    static const QString Domain;
    static PLError make(const QString& reason);
    // Sets *out (when asked for) and returns false, for the codec's early returns.
    static bool fail(PLError* out, const QString& reason);
};
