#pragma once

#include "HTMLExport/IXContentAreaDef.h"
#include "HTMLExport/IXHTMLRendering.h"

#include <memory>

class IXBranchNode;

// The renderer of the content area: the where-am-I trail, then the branch's objects (notes,
// comments, pictures, attachments, links and connections) in the rows and widths of its
// placement (IXEHTPlacement). Objects become HTML fragments read back through libxml2's HTML
// parser, so a note's text never becomes markup and pictures are scaled into their cells.
class IXHTMLContentArea : public IXContentAreaDef, public IXHTMLRendering {
public:
    static constexpr const char* ClassName = "IXHTMLContentArea";
    // Cells are this wide at width 100, whatever the page's width; never lower than MinimumCellHeight.
    static constexpr int NominalWidth = 640;
    static constexpr int MinimumCellHeight = 40;
    IXHTMLContentArea() = default;
    QString className() const override { return QLatin1String(ClassName); }

    void setBranchNode(std::shared_ptr<IXBranchNode> branch) { m_branch = std::move(branch); }
    QString getHTMLAsString(IXHTMLExport& htmlExport) override;
    QString getStyleBlocksAsString() override { return m_styleBlocks; }

private:
    QString branchObjectsHTML(IXHTMLExport& htmlExport);

    QString m_styleBlocks;
    std::shared_ptr<IXBranchNode> m_branch;
};
