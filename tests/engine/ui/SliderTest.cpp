/*
 * Checks which values a slider accepts and when it tells its listeners. The fixture starts from a
 * new slider with the range 0 to 1 and appends notified values to heard, so a test can compare the
 * stored value with the notifications. Some tests clear heard after their setup, so that only
 * later changes count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace {

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        slider = GameObject::Create("Slider")->AddComponent<Slider>();
        slider->AddListener([this](float v) { heard.push_back(v); });
    }
    void TearDown() override { Runtime::Reset(); }
    Slider* slider = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, ListenersHearOnlyRealChanges) {
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    slider->SetValue(3);   // clamped to 1
    slider->SetValue(1);   // already 1
    slider->SetValue(7);   // clamped to 1 again: no change
    slider->SetValue(-2);  // clamped to 0
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1, 0}));

    // This changes the value from 0 to 0.75, yet the count stays at the three notifications from
    // above.
    slider->SetValueWithoutNotify(0.75f);
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(SliderTest, WholeNumbersAndRangeChanges) {
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    // On the range 0 to 10, the rounded value 4 gives 0.4, not the 0.36 of the number passed in.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.4f);
    heard.clear();

    slider->SetMaxValue(2);  // re-clamps, and that is a change
    EXPECT_FLOAT_EQ(slider->value(), 2);
    EXPECT_EQ(heard, (std::vector<float>{2}));
    slider->SetMinValue(5);  // a reversed range is still a range: [2, 5]
    EXPECT_FLOAT_EQ(slider->value(), 2);
}

TEST_F(SliderTest, NonFiniteValuesAreIgnored) {
    slider->SetValue(0.3f);
    heard.clear();
    // NaN fails ordinary comparisons, so clamping alone may not stop it. Infinity is ignored too,
    // not clamped to the maximum as a large finite number is.
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    slider->SetValue(std::numeric_limits<float>::infinity());
    slider->SetNormalizedValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
