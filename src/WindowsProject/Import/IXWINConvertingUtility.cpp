/*
 * Translates storage labels into native numbers through one hash table per kind of view, each a
 * local static that is only read once filled. Labels must match exactly, case included. A miss
 * gives 0, so a caller cannot tell an unknown label from one listed with 0.
 */
#include "WindowsProject/Import/IXWINConvertingUtility.h"

#include <QHash>

#include <initializer_list>
#include <utility>

namespace {

using Table = QHash<QString, int>;

// A label given twice keeps its last number, since insert replaces the earlier entry.
Table table(std::initializer_list<std::pair<const char*, int>> pairs)
{
    Table result;
    for (const auto& [label, number] : pairs) result.insert(QString::fromLatin1(label), number);
    return result;
}

const Table& frameTypes()
{
    // Built by a lambda because the root labels are generated in a loop and added to the fixed
    // ones.
    static const Table types = [] {
        Table result = table({{"CShapeSubSquare", 1},
                              {"CTDSubNode", 1},
                              {"SubNodeMM", 0},
                              {"SubNodeMM_Image", 0},
                              {"CMMVSubNode", 0},
                              {"CShapeSimpleNodeView", 0},
                              {"CSubNodeHandDrawn", 10},
                              {"CMMVMainNode1", 4}});
        // The predefined root styles: styles 1 to 4 have shapes of their own per layout kind.
        const int firstColumn[5] = {0, 4, 1, 2, 3};
        // Index 0 only fills the place before style 1. The two columns differ at style 2 alone:
        // "MapStyle2RootNodeMM" gives 1 and "MapStyle2RootNodeTD" gives 3.
        const int secondColumn[5] = {0, 4, 3, 2, 3};
        // Ten styles with six endings make 60 labels. From style 5 on the number is the style
        // itself: "MapStyle7RootNodeLR" gives 7.
        for (int style = 1; style <= 10; ++style) {
            for (const char* ending : {"MM", "MM_Image", "LR"})
                result.insert(QStringLiteral("MapStyle%1RootNode%2").arg(style).arg(QLatin1String(ending)),
                              style <= 4 ? firstColumn[style] : style);
            for (const char* ending : {"LR_Image", "TD", "TD_Image"})
                result.insert(QStringLiteral("MapStyle%1RootNode%2").arg(style).arg(QLatin1String(ending)),
                              style <= 4 ? secondColumn[style] : style);
        }
        return result;
    }();
    return types;
}

int lookUp(const Table& table, const QString& label)
{
    return table.value(label, 0);
}

}  // namespace

int IXWINConvertingUtility::convertWinStorageLabelToBranchStyleFrameType(const QString& label)
{
    return lookUp(frameTypes(), label);
}

int IXWINConvertingUtility::convertWinStorageLabelToBranchStyleLineType(const QString& label)
{
    // Numbers hold within one table only: "CSubNodeHandDrawn" is 2 as a line but 10 as a frame.
    static const Table types = table({{"CMMVLineBranch", 1},
                                      {"CSubNodeHandDrawn", 2},
                                      {"CCrossCurvedBranchView", 3},
                                      {"CCurvedLineBranch", 4},
                                      {"CArrowBranchView1", 5},
                                      {"CArrowBranchView", 6},
                                      {"CMMVMainBranch2", 7}});
    return lookUp(types, label);
}

int IXWINConvertingUtility::convertWinStorageLabelToDocumentLayoutIndex(const QString& label)
{
    // No label leads to 3.
    static const Table layouts = table({{"CDocumentNode", 0},
                                        {"CMMDocumentNode", 0},
                                        {"CTDDocumentNode", 1},
                                        {"CLRDocumentNode", 2},
                                        {"CTimeLineDocumentNode", 4}});
    return lookUp(layouts, label);
}

int IXWINConvertingUtility::convertWinStorageLabelToBranchCollapserType(const QString& label)
{
    // The entries with 0 give the same result as a miss; they record which labels are known.
    static const Table types = table({{"CRoundCollapsedView", 1},
                                      {"CSquareRoundCollapsedView", 2},
                                      {"CCollapsedView", 0},
                                      {"CLRCollapsedView", 0},
                                      {"CMMCollapsedView", 0},
                                      {"CTLCollapsedView", 0}});
    return lookUp(types, label);
}
