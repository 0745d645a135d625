#pragma once

#include "HTMLExport/IXHTMLRendering.h"
#include "HTMLExport/IXPageItemGroupDef.h"

#include "Platform/Drawing/PLPoint.h"

// The renderer of a group of links or buttons: the children share one CSS class of their
// family (the first child's), between two spacers. A group whose first child is neither link
// nor button writes nothing (logged); such later children are skipped.
class IXHTMLPageItemGroup : public IXPageItemGroupDef, public IXHTMLRendering {
public:
    static constexpr const char* ClassName = "IXHTMLPageItemGroup";
    IXHTMLPageItemGroup() = default;
    QString className() const override { return QLatin1String(ClassName); }

    QString getHTMLAsString(IXHTMLExport& htmlExport) override;
    QString getStyleBlocksAsString() override { return m_styleBlocks; }
    // The offset the bar moves the group by: buttons (-gap x, -gap y), links (0, -2 - gap y).
    PLPoint correctionOffset() const;
    void removeAllChildren() override;

private:
    QString m_styleBlocks;
};
