/*
 * Feeds made-up frames to FrameDamage and checks the box that Finish returns, which is the area
 * the frame has to redraw. A frame is Begin with the target's size, then the marks, then Finish.
 * One object has to live through several frames, because a frame is judged against the one before
 * it. The last two tests check the margin put around marked points and the hash that tells items
 * apart.
 */
#include "platform/sdl/FrameDamage.h"

#include <gtest/gtest.h>

#include <vector>

namespace Platform {
namespace {

using Box = FrameDamage::Box;

struct Item {
    std::uint64_t hash;
    Box box;
};

// The first frame is always kW by kH; the second may differ in width, and drawn is the box its
// Finish must return.
struct Case {
    const char* name;
    std::vector<Item> first;
    std::vector<Item> second;
    int secondWidth;
    Box drawn;
};

constexpr int kW = 100;
constexpr int kH = 200;

TEST(FrameDamageTest, TheSecondFrameRedrawsOnlyWhatChangedWhereItWasAndWhereItIs) {
    // Old and new places of changed items join into one box: 10,10 to 20,20 moved to 30,40 to
    // 50,60 gives 10,10 to 50,60. A missing item or a new target size gives the whole target
    // instead.
    const std::vector<Case> cases = {
        {"nothing changed",
         {{1, {0, 0, kW, kH}}, {2, {10, 10, 20, 20}}},
         {{1, {0, 0, kW, kH}}, {2, {10, 10, 20, 20}}},
         kW,
         Box{}},
        {"an item moved",
         {{1, {0, 0, kW, kH}}, {2, {10, 10, 20, 20}}},
         {{1, {0, 0, kW, kH}}, {2, {30, 40, 50, 60}}},
         kW,
         Box{10, 10, 50, 60}},
        {"an item changed in place",
         {{1, {0, 0, kW, kH}}, {2, {10, 10, 20, 20}}},
         {{1, {0, 0, kW, kH}}, {3, {10, 10, 20, 20}}},
         kW,
         Box{10, 10, 20, 20}},
        {"two items changed",
         {{2, {10, 10, 20, 20}}, {4, {60, 150, 70, 160}}},
         {{3, {10, 10, 20, 20}}, {5, {60, 150, 70, 160}}},
         kW,
         Box{10, 10, 70, 160}},
        {"an item went away",
         {{1, {0, 0, kW, kH}}, {2, {10, 10, 20, 20}}},
         {{1, {0, 0, kW, kH}}},
         kW,
         Box{0, 0, kW, kH}},
        {"the target was resized", {{2, {10, 10, 20, 20}}}, {{2, {10, 10, 20, 20}}}, kW + 1, Box{0, 0, kW + 1, kH}},
        {"a change off the target's edge is clipped",
         {{2, {90, 190, 130, 230}}},
         {{3, {90, 190, 130, 230}}},
         kW,
         Box{90, 190, kW, kH}},
        {"a change wholly off the target draws nothing",
         {{2, {-50, -50, -10, -10}}},
         {{3, {-40, -40, -5, -5}}},
         kW,
         Box{}},
    };
    for (const Case& c : cases) {
        FrameDamage damage;
        damage.Begin(kW, kH);
        for (const Item& item : c.first) damage.Mark(item.hash, item.box);
        EXPECT_EQ(damage.Finish(), (Box{0, 0, kW, kH})) << c.name << ": the first frame is drawn whole";
        damage.Begin(c.secondWidth, kH);
        for (const Item& item : c.second) damage.Mark(item.hash, item.box);
        const Box drawn = damage.Finish();
        EXPECT_EQ(drawn, c.drawn) << c.name << ": got " << drawn.x0 << "," << drawn.y0 << " - " << drawn.x1 << ","
                                  << drawn.y1;
    }
}

TEST(FrameDamageTest, ForgettingOrMarkingEverythingDrawsTheNextFrameWhole) {
    for (const bool forget : {true, false}) {
        FrameDamage damage;
        // The second of these frames is already steady, so a whole redraw afterwards can only come
        // from the call under test.
        for (int frame = 0; frame < 2; ++frame) {
            damage.Begin(kW, kH);
            damage.Mark(7, {1, 2, 3, 4});
            (void)damage.Finish();
        }
        damage.Begin(kW, kH);
        damage.Mark(7, {1, 2, 3, 4});
        if (forget) {
            damage.Forget();
        } else {
            damage.MarkEverything();
        }
        EXPECT_EQ(damage.Finish(), (Box{0, 0, kW, kH})) << (forget ? "forgotten" : "everything marked");
        // Neither call may lose the marks of its own frame, or this frame would find nothing to
        // match and be drawn whole again.
        damage.Begin(kW, kH);
        damage.Mark(7, {1, 2, 3, 4});
        EXPECT_TRUE(damage.Finish().IsEmpty()) << "and the frame after that is steady again";
    }
}

TEST(FrameDamageTest, PointsAreMarkedByTheirBoundsGrownForSmoothedEdges) {
    FrameDamage damage;
    damage.Begin(kW, kH);
    const float first[6] = {10.2f, 20.7f, 30.5f, 20.7f, 10.2f, 40.1f};
    damage.MarkPoints(1, first, 3);
    (void)damage.Finish();
    damage.Begin(kW, kH);
    // The points are the same and only the hash differs, so the box is one set of bounds with its
    // margin: 10.2 to 30.5 across becomes 9 to 33, and 20.7 to 40.1 down becomes 19 to 43.
    damage.MarkPoints(2, first, 3);
    EXPECT_EQ(damage.Finish(), (Box{9, 19, 33, 43}));
}

TEST(FrameDamageTest, FoldTellsApartValuesThatDifferInOneByteAnywhere) {
    const float a[5] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    const std::uint64_t base = FrameDamage::Fold(FrameDamage::kSeed, a, sizeof(a));
    EXPECT_EQ(base, FrameDamage::Fold(FrameDamage::kSeed, a, sizeof(a)));
    for (std::size_t byte = 0; byte < sizeof(a); ++byte) {
        float b[5] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
        // Flipping the lowest bit is the smallest change a byte can have.
        reinterpret_cast<unsigned char*>(b)[byte] ^= 1;
        EXPECT_NE(base, FrameDamage::Fold(FrameDamage::kSeed, b, sizeof(b))) << "byte " << byte;
    }
    EXPECT_NE(FrameDamage::Fold(FrameDamage::kSeed, a, 7), FrameDamage::Fold(FrameDamage::kSeed, a, 8))
        << "a shorter run of the same bytes";
}

}  // namespace
}  // namespace Platform
