/*
 * Each test builds objects, sets values on one UI component and reads the derived result straight
 * back, without stepping a frame. The raw pointers the tests hold are not destroyed by them, so
 * the fixture resets the shared Runtime before and after each test. The expected values cover
 * clamping, rectangle arithmetic, and opacity and visibility passed down from the objects above.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(WidgetTest, FillAmountStaysInRange) {
    auto* image = GameObject::Create("HealthBarFill")->AddComponent<Image>();
    // NaN needs its own case because it fails every ordered comparison, so a clamp written as two
    // plain comparisons would let it through.
    const struct {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {-0.25f, 0}, {1.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1, 1}};
    for (auto c : cases) {
        image->SetFillAmount(c.in);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.out) << c.in;
    }
}

TEST_F(WidgetTest, TheFilledPartGrowsFromItsOriginEdge) {
    auto* image = GameObject::Create("HealthBarFill")->AddComponent<Image>();
    const Rect whole{100, 20, 400, 30};
    // Only the width scales with the amount. From the right, 0.25 of 400 is 100 wide and starts at
    // 100 + 400 - 100 = 400; an amount of 0 leaves an empty rectangle on the origin edge, at x
    // 500.
    const struct {
        Image::FillOrigin origin;
        float amount;
        Rect part;
    } cases[] = {
        {Image::FillOrigin::Left, 0.25f, {100, 20, 100, 30}},
        {Image::FillOrigin::Right, 0.25f, {400, 20, 100, 30}},
        {Image::FillOrigin::Right, 1, whole},
        {Image::FillOrigin::Right, 0, {500, 20, 0, 30}},
        {Image::FillOrigin::Left, 0, {100, 20, 0, 30}},
    };
    for (const auto& c : cases) {
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        EXPECT_EQ(image->FilledPart(whole), c.part) << static_cast<int>(c.origin) << " " << c.amount;
    }
}

TEST_F(WidgetTest, GroupsMultiplyOpacityUpToOneThatIgnoresItsParents) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = root->CreateChild("Mid");
    GameObject* leaf = mid->CreateChild("Leaf");
    root->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* midGroup = mid->AddComponent<CanvasGroup>();
    midGroup->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.25f);
    // Root's 0.5 now drops out and only Mid's own 0.5 counts, where before it was 0.5 * 0.5.
    midGroup->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.5f);
    midGroup->SetAlpha(3);
    EXPECT_FLOAT_EQ(midGroup->alpha(), 1);
}

TEST_F(WidgetTest, DisabledCanvasHidesEverythingBelow) {
    GameObject* root = GameObject::Create("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    GameObject* leaf = root->CreateChild("Panel")->CreateChild("Label");
    EXPECT_TRUE(Canvas::IsDrawn(*leaf));
    canvas->SetEnabled(false);
    EXPECT_FALSE(Canvas::IsDrawn(*leaf));
    canvas->SetEnabled(true);
    // The canvas is enabled again, so the inactive Panel is the only thing left that can hide
    // Label.
    leaf->transform().parent()->gameObject().SetActive(false);
    EXPECT_FALSE(Canvas::IsDrawn(*leaf));
}

TEST_F(WidgetTest, RectFollowsSizeAndPivot) {
    auto* rt = GameObject::Create("Panel")->AddComponent<RectTransform>();
    rt->SetSizeDelta({200, 100});
    // The corner is minus pivot times size. The untouched pivot is the middle, giving -0.5 * 200
    // and -0.5 * 100; pivot (0, 1) gives 0 and -100.
    EXPECT_EQ(rt->rect(), (Rect{-100, -50, 200, 100}));
    rt->SetPivot({0, 1});
    EXPECT_EQ(rt->rect(), (Rect{0, -100, 200, 100}));
    rt->SetAnchoredPosition({std::numeric_limits<float>::infinity(), 0});
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{0, 0})) << "non-finite positions are refused";
}

}  // namespace
