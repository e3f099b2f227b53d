/*
 * Checks a picker that hands out the items of a list in random order, each once per cycle, and
 * begins a new cycle when the old one is used up. The tests draw whole cycles and sort them, so
 * they hold for any order.
 */
#include "framework/utils/ExlusiveRandom.h"

#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using Quarnix::Utils::ExlusiveRandom;

TEST(ExlusiveRandom, EachCycleHandsOutEveryItemOnceThenStartsAgain) {
    Platform::Random::Seed(3);
    const std::vector<int> items{10, 20, 30};
    ExlusiveRandom<int> picker(items);

    std::vector<int> cycle;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(picker.HasNext());
        cycle.push_back(picker.GetNext());
    }
    // False marks the end of a cycle, not the end of the picker: the next GetNext is still allowed
    // and opens a new cycle.
    EXPECT_FALSE(picker.HasNext());
    std::sort(cycle.begin(), cycle.end());
    // The comparison works because items is written in ascending order.
    EXPECT_EQ(cycle, items);

    // The fourth draw starts a new cycle and leaves two of its items.
    std::vector<int> next{picker.GetNext()};
    EXPECT_TRUE(picker.HasNext());
    next.push_back(picker.GetNext());
    next.push_back(picker.GetNext());
    EXPECT_FALSE(picker.HasNext());
    std::sort(next.begin(), next.end());
    EXPECT_EQ(next, items);
}

TEST(ExlusiveRandom, RepeatedItemsCountSeparately) {
    const std::vector<char> items{'x', 'x', 'y'};
    ExlusiveRandom<char> picker(items);
    // Three draws must use up both 'x' entries and the 'y', so entries are told apart by place in
    // the list, not by value.
    std::vector<char> cycle{picker.GetNext(), picker.GetNext(), picker.GetNext()};
    std::sort(cycle.begin(), cycle.end());
    EXPECT_EQ(cycle, items);
}

TEST(ExlusiveRandom, TheOrderIsRandomNotTheGivenOne) {
    Platform::Random::Seed(17);
    const std::vector<int> items{1, 2, 3};
    ExlusiveRandom<int> picker(items);
    std::set<int> firstOfCycle;
    for (int cycle = 0; cycle < 60; ++cycle) {
        firstOfCycle.insert(picker.GetNext());
        // These two draws finish the cycle, so that each insert above sees the first item of a
        // fresh one.
        picker.GetNext();
        picker.GetNext();
    }
    EXPECT_EQ(firstOfCycle, (std::set<int>{1, 2, 3}));
}

TEST(ExlusiveRandom, RefusesAnEmptyItemList) {
    try {
        ExlusiveRandom<int> picker(std::vector<int>{});
        FAIL() << "an empty list was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Items are empty.");
    }
}

}  // namespace
