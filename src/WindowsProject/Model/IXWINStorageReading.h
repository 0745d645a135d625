#pragma once

#include "PersistentObjects/IXBasePersistentStorage.h"
#include "PersistentObjects/IXPersistentObject.h"
#include "Platform/Drawing/PLColor.h"
#include "Platform/Text/PLFont.h"
#include "WindowsProject/Model/IXWINColorStruct.h"

#include <QList>
#include <QString>

#include <optional>

// The loads the Windows edition's model shares: references checked against the class their
// field expects (an object of another class counts as missing, never cast blindly), colours
// from raw values and colour pairs, and fonts from font texts. The objects referred to belong
// to the object manager, whose table keeps them alive as long as the graph.
class IXWINStorageReading {
public:
    template <typename T> static T* reference(const IXBasePersistentStorage& storage, const QString& name)
    {
        return dynamic_cast<T*>(storage.loadObjectRefWithPropertyName(name).get());
    }
    // The entries of the class T, in stored order; others are left out.
    template <typename T> static QList<T*> references(const IXBasePersistentStorage& storage, const QString& name)
    {
        QList<T*> result;
        for (const auto& object : storage.loadArrayAsBinaryWithPropertyName(name))
            if (T* typed = dynamic_cast<T*>(object.get())) result.append(typed);
        return result;
    }

    // A long as a raw ARGB / RGB colour; nothing when it is not stored.
    static std::optional<PLColor> rawARGB(const IXBasePersistentStorage& storage, const QString& name);
    static std::optional<PLColor> rawRGB(const IXBasePersistentStorage& storage, const QString& name);
    // The pair prefix + "ColorID" / prefix + "ColorValue": an identifier in the colour list when
    // stored, else the literal value (1 when absent).
    static IXWINColorStruct colorPair(const IXBasePersistentStorage& storage, const QString& prefix);
    // The font of a font text (IXFontInfo); nothing when absent or not installed.
    static std::optional<PLFont> font(const IXBasePersistentStorage& storage, const QString& name);
};
