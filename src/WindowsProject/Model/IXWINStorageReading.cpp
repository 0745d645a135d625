/*
 * Turns stored numbers and texts into colours and fonts for the model's load methods. A value that
 * is missing becomes nullopt, except in a colour pair, which always yields a literal or an
 * identifier.
 */
#include "WindowsProject/Model/IXWINStorageReading.h"

#include "Utilities/UTConversions.h"
#include "WindowsProject/Model/IXFontInfo.h"

std::optional<PLColor> IXWINStorageReading::rawARGB(const IXBasePersistentStorage& storage, const QString& name)
{
    qint32 value = 0;
    if (!storage.loadLong(value, name)) return std::nullopt;
    // The cast keeps the bits, so a stored -1 is read as 0xFFFFFFFF.
    return UTConversions::colorWithRawARGB(quint32(value));
}

std::optional<PLColor> IXWINStorageReading::rawRGB(const IXBasePersistentStorage& storage, const QString& name)
{
    qint32 value = 0;
    if (!storage.loadLong(value, name)) return std::nullopt;
    return UTConversions::colorWithRawRGB(quint32(value));
}

IXWINColorStruct IXWINStorageReading::colorPair(const IXBasePersistentStorage& storage, const QString& prefix)
{
    qint32 value = 0;
    // An identifier wins: with the prefix "BG", "BGColorValue" is read only when "BGColorID" is
    // not stored.
    if (storage.loadLong(value, prefix + QStringLiteral("ColorID")))
        return IXWINColorStruct {true, quint32(value), std::nullopt};
    value = 1;
    storage.loadLong(value, prefix + QStringLiteral("ColorValue"));
    return IXWINColorStruct {false, 0, UTConversions::colorWithRawARGB(quint32(value))};
}

std::optional<PLFont> IXWINStorageReading::font(const IXBasePersistentStorage& storage, const QString& name)
{
    const std::optional<QString> text = storage.loadStringWithPropertyName(name);
    // Callers cannot tell a missing text from one that gives no font.
    return text ? IXFontInfo::fontWithStringFontInfo(*text) : std::nullopt;
}
