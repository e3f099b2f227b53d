/*
 * Measures strings with the real fonts and checks how the sizes relate to each other, since exact
 * pixel values depend on the font. Width must follow the text, the font size and the bold flag,
 * while height follows the font size and the number of lines. Creation can fail, so the fixture
 * checks the measurer before each test uses it, and a separate test checks the failure message.
 */
#include "platform/sdl/SdlTextMeasurer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Platform {
namespace {

class SdlTextMeasurerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(measurer, nullptr) << "SDL2_ttf or the DejaVu fonts are missing: " << error; }

    // Must stay declared before the measurer, whose initializer writes into it.
    std::string error;
    std::unique_ptr<SdlTextMeasurer> measurer = SdlTextMeasurer::Create({}, error);
};

TEST_F(SdlTextMeasurerTest, LongerStringsMeasureWiderAtTheSameHeight) {
    const Vector2 short_ = measurer->Measure("7", 64.0f, false);
    const Vector2 longer = measurer->Measure("777", 64.0f, false);
    const Vector2 longest = measurer->Measure("LEVEL 777", 64.0f, false);
    EXPECT_GT(short_.x, 10.0f);
    EXPECT_NEAR(longer.x, 3.0f * short_.x, 2.0f) << "three equal digits";
    EXPECT_GT(longest.x, longer.x);
    EXPECT_EQ(short_.y, longer.y);
    EXPECT_EQ(longer.y, longest.y);
    EXPECT_NEAR(short_.y, 75.0f, 10.0f) << "one line is a little more than the font size";
}

TEST_F(SdlTextMeasurerTest, SizeScalesWithTheFontSizeEvenBetweenWholePixels) {
    const Vector2 at32 = measurer->Measure("1.5K coins", 32.0f, false);
    const Vector2 at64 = measurer->Measure("1.5K coins", 64.0f, false);
    const Vector2 at96 = measurer->Measure("1.5K coins", 96.0f, false);
    // The tolerance is 4 percent, here 1.92 to 2.08, because glyph widths need not grow in exact
    // proportion.
    EXPECT_NEAR(at64.x / at32.x, 2.0f, 0.08f);
    EXPECT_NEAR(at96.x / at32.x, 3.0f, 0.12f);
    EXPECT_NEAR(at64.y / at32.y, 2.0f, 0.1f);
    // 64.4 must not be rounded to 64 in the result: the width has to land above that of 64 and no
    // more than a pixel above that of 65.
    const Vector2 between = measurer->Measure("1.5K coins", 64.4f, false);
    EXPECT_GT(between.x, at64.x) << "64.4 measures wider than 64, though both open the 64-pixel font";
    EXPECT_LT(between.x, measurer->Measure("1.5K coins", 65.0f, false).x + 1.0f);
}

TEST_F(SdlTextMeasurerTest, LinesStackAndBoldIsWider) {
    const Vector2 one = measurer->Measure("NEXT", 50.0f, false);
    const Vector2 two = measurer->Measure("NEXT\nLEVEL", 50.0f, false);
    EXPECT_GT(two.y, 1.8f * one.y);
    EXPECT_EQ(two.x, measurer->Measure("LEVEL", 50.0f, false).x) << "the widest line sets the width";
    EXPECT_GT(measurer->Measure("NEXT", 50.0f, true).x, one.x);
    const Vector2 empty = measurer->Measure("", 50.0f, false);
    EXPECT_EQ(empty.x, 0.0f);
    // Empty text has no width but still takes the height of one line.
    EXPECT_EQ(empty.y, one.y);
    EXPECT_EQ(measurer->Measure("NEXT", 0.0f, false).x, 0.0f);
}

TEST(SdlTextMeasurerFiles, MissingFontFileIsNamedInTheError) {
    SdlFontFiles files;
    // Only the bold file is replaced, so Create itself must notice it, before any bold text is
    // measured.
    files.bold = "/nowhere/NoSuchFont-Bold.ttf";
    std::string error;
    EXPECT_EQ(SdlTextMeasurer::Create(files, error), nullptr);
    EXPECT_NE(error.find("/nowhere/NoSuchFont-Bold.ttf"), std::string::npos) << error;
}

}  // namespace
}  // namespace Platform
