#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextMeasurer.h"

#include <gtest/gtest.h>

#include <string>

namespace Platform {
namespace {

/// Installs a measurer (or none) for one test and puts back the one that was there.
class MeasurerScope {
public:
    explicit MeasurerScope(const TextMeasurer* measurer) : previous(TextMeasurer::Get()) {
        TextMeasurer::Set(measurer);
    }
    ~MeasurerScope() { TextMeasurer::Set(previous); }
    MeasurerScope(const MeasurerScope&) = delete;
    MeasurerScope& operator=(const MeasurerScope&) = delete;

private:
    const TextMeasurer* previous;
};

/// A measurer with round numbers: 10 units per byte at font size 10, 12 units a line.
class FixedMeasurer : public TextMeasurer {
public:
    Vector2 Measure(std::string_view text, float fontSize, bool) const override {
        lastText = std::string(text);
        return {static_cast<float>(text.size()) * fontSize, 1.2f * fontSize};
    }
    mutable std::string lastText;
};

TEST(TextLayout, WithoutAMeasurerTheEstimateLaysTextOut) {
    MeasurerScope none(nullptr);
    Text label;
    label.SetFontSize(100);
    label.SetText("1250");
    EXPECT_FLOAT_EQ(TextLayout::GetPreferredWidth(label), 4 * TextLayout::EstimatedAdvance * 100);
    EXPECT_FLOAT_EQ(TextLayout::GetPreferredHeight(label), TextLayout::EstimatedLineHeight * 100);

    label.SetText("<b>x</b>1250\nab");  // markup left out, the widest line counts, lines stack
    EXPECT_FLOAT_EQ(TextLayout::GetPreferredWidth(label), 5 * TextLayout::EstimatedAdvance * 100);
    EXPECT_FLOAT_EQ(TextLayout::GetPreferredHeight(label), 2 * TextLayout::EstimatedLineHeight * 100);

    label.SetBold(true);
    label.SetText("");
    EXPECT_EQ(TextLayout::GetPreferredSize(label), (Vector2{0, TextLayout::EstimatedLineHeight * 100}));
    label.SetText("12");
    EXPECT_FLOAT_EQ(TextLayout::GetPreferredWidth(label), 2 * TextLayout::EstimatedBoldAdvance * 100);
}

TEST(TextLayout, AnInstalledMeasurerMeasuresTheVisibleText) {
    FixedMeasurer measurer;
    MeasurerScope installed(&measurer);
    Text label;
    label.SetFontSize(10);
    label.SetText("x<color=#FF0000>12</color>");
    EXPECT_EQ(TextLayout::GetPreferredSize(label), (Vector2{30, 12}));
    EXPECT_EQ(measurer.lastText, "x12");
}

}  // namespace
}  // namespace Platform
