#pragma once

#include <QString>

// Fresh unique ids for nodes.
class PLUUID {
public:
    // 32 upper-case hexadecimal digits of a new random UUID, without dashes.
    static QString newIdString();
    // The same id as 16 bytes, most significant first.
    static void newIdBytes(unsigned char (&bytes)[16]);
};
