#pragma once

#include "DocumentViews/IXCommandNames.h"

namespace IXCommands {
// Asks, then empties the catalog's user part (beside toggleMedia:).
inline constexpr IXCommand ResetMediaCatalog {"resetMediaCatalog:"};
}  // namespace IXCommands

// The catalog window, which lives above the application shell: the application's commands
// "Media Browser" and "Reset Media Browser..." reach it through the one installed instance.
// Without one (no catalog built in) both commands are disabled.
class IXMediaBrowsing {
public:
    virtual ~IXMediaBrowsing();

    // The installed service, or null.
    static IXMediaBrowsing* shared();
    // Installs the service (null uninstalls); the caller keeps ownership.
    static void install(IXMediaBrowsing* browsing);

    // Shows the catalog window, or hides it when it is shown and active.
    virtual void toggleMedia() = 0;
    // Shows the window and asks whether to reset the catalog's user part.
    virtual void resetMediaCatalog() = 0;
};
