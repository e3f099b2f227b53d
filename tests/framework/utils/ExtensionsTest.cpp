/*
 * Exercises the Extensions helpers: shortening numbers for display, copying vectors and colours
 * with one component changed, resizing an image through its rectangle, and picking random values.
 * The random tests seed the shared generator first so that their draws repeat from run to run. The
 * missing-rectangle test swaps the log sink for a while and has to put it back.
 */
#include "framework/utils/Extensions.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include "support/ErrorPlace.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Platform::Vector2;
using Platform::Vector3;

TEST(Extensions, GetAbbreviationFollowsTheThreePatterns) {
    struct Case {
        int number;
        const char* expected;
    };
    // The suffix follows the size of the number before rounding, so 999950 becomes 1000K and not
    // 1M. Thousands keep at most one decimal, millions two and billions three, with trailing zeros
    // dropped: 1100000 gives 1.1M. Halves round away from zero, so 1250 gives 1.3K and -1050 gives
    // -1.1K. INT_MIN is listed because its positive counterpart does not fit in an int.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {-999, "-999"},
        {1000, "1K"},
        {-1000, "-1K"},
        {1049, "1K"},
        {1050, "1.1K"},
        {-1050, "-1.1K"},
        {1250, "1.3K"},
        {1500, "1.5K"},
        {-2500, "-2.5K"},
        {999949, "999.9K"},
        {999950, "1000K"},
        {999999, "1000K"},
        {-999999, "-1000K"},
        {1000000, "1M"},
        {1005000, "1.01M"},
        {1050000, "1.05M"},
        {1100000, "1.1M"},
        {1234567, "1.23M"},
        {1235000, "1.24M"},
        {-1234567, "-1.23M"},
        {999994999, "999.99M"},
        {999999999, "1000M"},
        {1000000000, "1B"},
        {-1000000000, "-1B"},
        {1000500000, "1.001B"},
        {1020000000, "1.02B"},
        {1999500000, "2B"},
        {INT_MAX, "2.147B"},
        {INT_MIN, "-2.147B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Extensions::GetAbbreviation(c.number), c.expected) << "for " << c.number;
    }
}

TEST(Extensions, CopiesChangeOnlyTheNamedComponent) {
    EXPECT_EQ(Extensions::NewSetX(Vector3{1, 2, 3}, 9), (Vector3{9, 2, 3}));
    EXPECT_EQ(Extensions::NewSetY(Vector3{1, 2, 3}, 9), (Vector3{1, 9, 3}));
    EXPECT_EQ(Extensions::NewSetZ(Vector3{1, 2, 3}, 9), (Vector3{1, 2, 9}));
    EXPECT_EQ(Extensions::NewSetX(Vector2{1, 2}, 9), (Vector2{9, 2}));
    EXPECT_EQ(Extensions::NewSetY(Vector2{1, 2}, 9), (Vector2{1, 9}));
    EXPECT_EQ(Extensions::NewSetAlpha(Platform::Color(0.2f, 0.4f, 0.6f, 1.0f), 0.25f),
              Platform::Color(0.2f, 0.4f, 0.6f, 0.25f));
}

TEST(Extensions, SizeSettersWorkOnTheImagesRectangle) {
    Platform::Scene scene;
    Platform::SceneObject& bar = scene.CreateObject("bar");
    auto& rect = bar.AddComponent<Platform::RectTransform>();
    auto& image = bar.AddComponent<Platform::Image>();

    // The three calls build on each other: each single-axis setter must keep the other axis as the
    // previous call left it, so 300 x 120 becomes 500 x 120 and then 500 x 40.
    Extensions::SetSizeDelta(image, {300, 120});
    EXPECT_EQ(rect.GetSizeDelta(), (Vector2{300, 120}));
    Extensions::SetSizeDeltaX(image, 500);
    EXPECT_EQ(rect.GetSizeDelta(), (Vector2{500, 120}));
    Extensions::SetSizeDeltaY(image, 40);
    EXPECT_EQ(rect.GetSizeDelta(), (Vector2{500, 40}));
}

TEST(Extensions, AnImageWithoutARectangleIsReportedByName) {
    Platform::Scene scene;
    auto& image = scene.CreateObject("loose icon").AddComponent<Platform::Image>();
    std::vector<std::string> errors;
    // The sink writes into the local list by reference, so it is replaced below before that list
    // goes out of scope.
    Platform::Log::SetSink(
        [&errors](Platform::LogLevel, std::string_view line) { errors.push_back(TestSupport::WithoutPlace(line)); });
    Extensions::SetSizeDeltaX(image, 10);
    Platform::Log::SetSink({});
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Extensions::SetSizeDeltaX: the image on \"loose icon\" has no RectTransform; its size is "
                          "left alone."}));
}

TEST(Extensions, RandomIndicesCoverTheWholeCollectionAndNothingElse) {
    Platform::Random::Seed(11);
    const std::vector<char> items{'a', 'b', 'c', 'd'};
    std::set<int> indices;
    std::set<char> elements;
    // With four items, 400 even draws make missing one of them practically impossible, so the sets
    // can be compared exactly.
    for (int i = 0; i < 400; ++i) {
        indices.insert(Extensions::GetRandomIndex(items));
        elements.insert(Extensions::GetRandomElement(items));
    }
    EXPECT_EQ(indices, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(elements, (std::set<char>{'a', 'b', 'c', 'd'}));

    // An empty collection still yields index 0, which is not a valid position in it; callers must
    // check for emptiness before using the index. Asking for an element throws instead.
    EXPECT_EQ(Extensions::GetRandomIndex(std::vector<int>{}), 0);
    EXPECT_THROW(Extensions::GetRandomElement(std::vector<int>{}), std::out_of_range);
}

TEST(Extensions, GetRandomStaysWithinTheRangeBothEndsIncluded) {
    Platform::Random::Seed(5);
    // Both start beyond the opposite end of the range, so the first draw replaces them both.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 1000; ++i) {
        const float value = Extensions::GetRandom({-2.0f, 3.0f});
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_GE(lowest, -2.0f);
    EXPECT_LE(highest, 3.0f);
    // The lowest 0.1 of a range 5 wide is 2% of it, so about 20 of 1000 even draws should land
    // there; the same goes for the top.
    EXPECT_LT(lowest, -1.9f);
    EXPECT_GT(highest, 2.9f);
    EXPECT_EQ(Extensions::GetRandom({4.0f, 4.0f}), 4.0f);
}

}  // namespace
