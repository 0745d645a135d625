#pragma once

#include <QString>

// What the user is told about an Office document protected by a password, whichever reader
// found it out (an encrypted package under a .docx or .pptx name, an encrypted Word binary
// file): without the password nothing of it can be read.
class UTOfficePasswordProtection {
public:
    // The sentence, localized.
    static QString reason();
};
