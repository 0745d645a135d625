/*
 * Loads the editor's layout, scroll and version state, then the rest through the base document.
 * The end-time flags have two stored forms, and both end up in the same four-byte array.
 */
#include "WindowsProject/Model/IXWINMindMapDoc.h"

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/Model/IXWINStorageReading.h"

bool IXWINMindMapDoc::loadFromStorage(IXBasePersistentStorage& storage)
{
    storage.loadBOOL(m_autoLayout, QStringLiteral("AutoLayout"));
    storage.loadLong(m_scrollPosition.x, QStringLiteral("ScrollPositionX"));
    storage.loadLong(m_scrollPosition.y, QStringLiteral("ScrollPositionY"));
    storage.loadInt(m_IXDocVersion, QStringLiteral("IXDocVersion"));
    // This is the name looked up in storage, so correcting its spelling would lose the value.
    storage.loadInt(m_IXDocCompatible, QStringLiteral("IXDocCompatiple"));
    // The block of four bytes; older files store four booleans instead.
    if (!storage.loadBinary(m_endTimeDefinitions.data(), QStringLiteral("EndTimeDefinitions"), 4)) {
        // The order matches the array's days, weeks, months and years, so EndWeeksDaysTo fills
        // index 1.
        const char* names[4] = {"EndTimeDaysTo", "EndWeeksDaysTo", "EndMonthsDaysTo", "EndYearsDaysTo"};
        for (int i = 0; i < 4; ++i) {
            bool flag = false;
            // A flag that cannot be read leaves its byte unchanged.
            if (storage.loadBOOL(flag, QString::fromLatin1(names[i]))) m_endTimeDefinitions[size_t(i)] = flag ? 1 : 0;
        }
    }
    m_additionalFolders
        = IXWINStorageReading::references<IXPersistentObject>(storage, QStringLiteral("AdditionalFolders"));
    return IXWINMindMapBaseDoc::loadFromStorage(storage);
}
