// The flat pointer table against a node-based map doing the same random assignments and
// removals: after every step each key answers what the map answers, so that a removal that
// breaks a probe run (a key no longer found) or leaves a key behind shows at once.
#include "DocumentViews/IXPointerTable.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

namespace {

struct PointerTableSteps {
    const char* name;
    int keys;        // distinct keys the steps draw from
    int steps;
    int erasePercent;
    int reserved;    // keys reserved before the first step
};

class PointerTableScript : public ::testing::TestWithParam<PointerTableSteps> {};

TEST_P(PointerTableScript, AnswersAsAMapAfterEveryStep)
{
    const PointerTableSteps script = GetParam();
    std::vector<int> keys(std::size_t(script.keys)), values(std::size_t(script.keys) * 2);
    IXPointerTable<int, int> table;
    std::unordered_map<const int*, int*> expected;
    table.reserve(std::size_t(script.reserved));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pickKey(0, script.keys - 1), pickValue(0, script.keys * 2 - 1), percent(0, 99);
    for (int step = 0; step < script.steps; ++step) {
        const int* key = &keys[std::size_t(pickKey(random))];
        if (percent(random) < script.erasePercent) {
            table.erase(key);
            expected.erase(key);
        } else {
            int* value = &values[std::size_t(pickValue(random))];
            table.assign(key, value);
            expected[key] = value;
        }
        ASSERT_EQ(table.size(), expected.size()) << "step " << step;
        for (const int& each : keys) {
            const auto found = expected.find(&each);
            ASSERT_EQ(table.find(&each), found == expected.end() ? nullptr : found->second) << "step " << step;
        }
    }
    table.clear();
    EXPECT_TRUE(table.empty());
    for (const int& each : keys) EXPECT_EQ(table.find(&each), nullptr);
}

// Few keys in the smallest table make long runs that wrap past its end; many keys make it
// grow while full runs are being removed from.
INSTANTIATE_TEST_SUITE_P(Scripts, PointerTableScript,
                         ::testing::Values(PointerTableSteps {"FewKeysWrapping", 8, 400, 45, 0},
                                           PointerTableSteps {"GrowingWhileRemoving", 600, 3000, 30, 0},
                                           PointerTableSteps {"ReservedThenMostlyRemoved", 300, 2000, 70, 300},
                                           PointerTableSteps {"AssignOnly", 500, 1500, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
