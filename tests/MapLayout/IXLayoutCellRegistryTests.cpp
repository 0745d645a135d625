#include "DocumentModel/IXBranchNode.h"
#include "MapLayout/IXLayoutCell.h"
#include "MapLayout/IXLayoutCellRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Names a cell for each of many nodes (the table grows several times, or is reserved), names
// some nodes again (the last cell wins), forgets some cells (the slots after a forgotten one
// move up), and checks every look-up against a plain list.
TEST(IXLayoutCellRegistryTests, FindsEveryNamedCellThroughGrowingRenamingAndForgetting)
{
    struct Case {
        const char* name;
        int nodes;
        bool reserved;
        int renameEvery;  // 0: none
        int forgetEvery;
    };
    const Case cases[] = {
        {"a few", 10, false, 4, 3},
        {"grown step by step", 5000, false, 7, 3},
        {"reserved at once", 5000, true, 0, 2},
        {"all forgotten", 300, false, 5, 1},
    };
    for (const Case& c : cases) {
        IXLayoutCellRegistry registry;
        if (c.reserved) registry.reserveMore(c.nodes);
        std::vector<std::shared_ptr<IXBranchNode>> nodes;
        std::vector<std::shared_ptr<IXLayoutCell>> made;
        std::vector<IXLayoutCell*> expected;
        for (int i = 0; i < c.nodes; ++i) {
            nodes.push_back(std::make_shared<IXBranchNode>());
            made.push_back(std::make_shared<IXLayoutCell>(nullptr, nullptr, nodes.back().get()));
            registry.setCellForNode(made.back(), nodes.back().get());
            expected.push_back(made.back().get());
        }
        for (int i = 0; c.renameEvery && i < c.nodes; i += c.renameEvery) {
            made.push_back(std::make_shared<IXLayoutCell>(nullptr, nullptr, nodes[std::size_t(i)].get()));
            registry.setCellForNode(made.back(), nodes[std::size_t(i)].get());
            // Forgetting the cell named before changes nothing now.
            registry.forgetCell(expected[std::size_t(i)]);
            expected[std::size_t(i)] = made.back().get();
        }
        for (int i = 0; i < c.nodes; i += c.forgetEvery) {
            registry.forgetCell(expected[std::size_t(i)]);
            expected[std::size_t(i)] = nullptr;
        }
        qsizetype named = 0;
        int wrong = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (expected[i]) ++named;
            if (registry.namedCell(nodes[i].get()) != expected[i]) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_EQ(registry.count(), named) << c.name;
        registry.clear();
        EXPECT_EQ(registry.namedCell(nodes.front().get()), nullptr) << c.name;
        for (const auto& cell : made) cell->invalidate();
    }
}

}  // namespace
