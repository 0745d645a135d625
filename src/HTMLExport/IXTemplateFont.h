#pragma once

#include "Platform/Text/PLFont.h"

#include <QString>

class QFont;

// A font of a page template: a family, a whole point size, a weight on our 0-15 scale (5 the
// standard weight, stored in template files on the 100-900 scale) and the italic trait.
struct IXTemplateFont {
    static constexpr int StandardWeight = 5;
    static constexpr int BoldWeight = 9;

    QString family = QStringLiteral("Arial");
    int pointSize = 14;
    int weight = StandardWeight;
    bool italic = false;

    bool operator==(const IXTemplateFont&) const = default;

    bool isBold() const { return weight >= 7; }
    // The font text is measured in (families are pinned as everywhere else).
    PLFont toPLFont() const { return PLFont(family, pointSize, isBold(), italic); }
    // The weight on the 100-900 scale of CSS and template files.
    int cssWeight() const;
    // A Qt font takes the stored 100-900 value as its weight.
    QFont toQFont() const;
};
