#include "DocumentModel/IXBranchNode.h"
#include "MapLayout/IXLayoutCell.h"
#include "MapLayout/IXLayoutCellRegistry.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

namespace {

// Names a cell for each of many nodes (the table grows several times, is reserved, or takes a
// room made on another thread half-way, the cells named so far moved into it), names
// some nodes again (the last cell wins), forgets some cells (the slots after a forgotten one
// move up), and checks every look-up against a plain list. Gathered, the names and renames go
// in together (a question half-way writes those gathered so far).
TEST(IXLayoutCellRegistryTests, FindsEveryNamedCellThroughGrowingRenamingAndForgetting)
{
    struct Case {
        const char* name;
        int nodes;
        enum { Grown, Reserved, RoomHalfWay, SmallRoomHalfWay } room;
        int renameEvery;  // 0: none
        int forgetEvery;
        bool gathered = false;
    };
    const Case cases[] = {
        {"a few", 10, Case::Grown, 4, 3},
        {"grown step by step", 5000, Case::Grown, 7, 3},
        {"reserved at once", 5000, Case::Reserved, 0, 2},
        {"room made on another thread", 5000, Case::RoomHalfWay, 3, 2},
        {"a room smaller than the table", 5000, Case::SmallRoomHalfWay, 3, 2},
        {"all forgotten", 300, Case::Grown, 5, 1},
        {"a few gathered", 10, Case::Grown, 4, 3, true},
        {"gathered", 5000, Case::Grown, 3, 2, true},
        {"gathered into a room made on another thread", 5000, Case::RoomHalfWay, 7, 3, true},
        {"gathered past the names written at a time", 70000, Case::Grown, 9, 5, true},
    };
    for (const Case& c : cases) {
        IXLayoutCellRegistry registry;
        if (c.room == Case::Reserved) registry.reserveMore(c.nodes);
        registry.gatherNames(c.gathered);
        std::vector<std::shared_ptr<IXBranchNode>> nodes;
        std::vector<std::shared_ptr<IXLayoutCell>> made;
        std::vector<IXLayoutCell*> expected;
        for (int i = 0; i < c.nodes; ++i) {
            if (i == c.nodes / 2 && c.room == Case::RoomHalfWay) {
                std::future<IXLayoutCellRegistry::Room> room = std::async(
                    std::launch::async, &IXLayoutCellRegistry::makeRoom, registry.slotCountFor(c.nodes - i));
                registry.adoptRoom(room.get());
            } else if (i == c.nodes / 2 && c.room == Case::SmallRoomHalfWay) {
                registry.adoptRoom(IXLayoutCellRegistry::makeRoom(16));
            }
            nodes.push_back(std::make_shared<IXBranchNode>());
            made.push_back(std::make_shared<IXLayoutCell>(nullptr, nullptr, nodes.back().get()));
            registry.setCellForNode(made.back(), nodes.back().get());
            expected.push_back(made.back().get());
            if (c.gathered && i == c.nodes / 3) EXPECT_EQ(registry.namedCell(nodes.back().get()), made.back().get()) << c.name;
        }
        for (int i = 0; c.renameEvery && i < c.nodes; i += c.renameEvery) {
            made.push_back(std::make_shared<IXLayoutCell>(nullptr, nullptr, nodes[std::size_t(i)].get()));
            registry.setCellForNode(made.back(), nodes[std::size_t(i)].get());
            // Forgetting the cell named before changes nothing now.
            if (!c.gathered) registry.forgetCell(expected[std::size_t(i)]);
            expected[std::size_t(i)] = made.back().get();
        }
        registry.gatherNames(false);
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
