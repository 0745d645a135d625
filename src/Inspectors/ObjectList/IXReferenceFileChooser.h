#pragma once

#include <QString>

// Asks the user, through the shell's services (IXApplicationServices), for the file an
// attachment of a subtype points at; the model only knows the file kinds
// (IXReferenceTypeManager).
class IXReferenceFileChooser {
public:
    // One file of the subtype in an open panel that starts in the folder last used
    // ("IXLastPictureFolder" for subtype 2, "IXLastResourceFolder" otherwise) and remembers the
    // panel's folder. The chosen path, or an empty string when the user cancelled or no
    // application services are installed.
    static QString choosePathForType(int subtype);
};
