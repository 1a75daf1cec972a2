/*
 * Drives TweenAnimation components through the frame loop and reads the result from the Image or
 * transform they animate. Two templates supply the common set-ups, one played by hand and one that
 * plays itself on enable; other tests build objects directly and call Rebuild after changing
 * settings. Durations turn into frames at 60 a second, so 0.5 s is 30 frames. The runtime is reset
 * before and after each test, which drops objects and templates alike.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class TweenAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        // A customisation tab: its background fades out while it is not the one on show.
        Templates::Register("Tab", [](GameObject& root) {
            root.AddComponent<Image>();
            // Settings made inside a template are in place before the animation is used, so no
            // Rebuild follows, unlike on the objects made with Create further down.
            auto* a = root.AddComponent<TweenAnimation>();
            a->animationType = TweenAnimation::Type::Fade;
            a->endValueFloat = 0;
            a->duration = 0.5f;
            a->easeType = Ease::Linear;
            a->autoPlay = false;
        });
        // A popup that scales in whenever it is shown.
        Templates::Register("Popup", [](GameObject& root) {
            // autoPlay is left at its default here; the auto-play test relies on that to see the
            // scale start by itself.
            auto* a = root.AddComponent<TweenAnimation>();
            a->animationType = TweenAnimation::Type::Scale;
            a->useFrom = true;
            a->fromValueV3 = {0, 0, 0};
            a->endValueV3 = {1, 1, 1};
            a->duration = 0.25f;
        });
    }
    void TearDown() override { Runtime::Reset(); }
};

// The fade is linear over 30 frames, so 15 frames give an alpha of 0.5 and 30 give exactly 0. The
// second round shows that completing does not use the tween up: it can still go back and forth,
// with one event per finished run.
TEST_F(TweenAnimationTest, PlaysForwardsAndBackwardsAnyNumberOfTimes) {
    GameObject* tab = Instantiate("Tab");
    auto* anim = tab->GetComponent<TweenAnimation>();
    auto* image = tab->GetComponent<Image>();
    int completes = 0, rewinds = 0;
    anim->onComplete().AddListener([&] { ++completes; });
    anim->onRewind().AddListener([&] { ++rewinds; });

    Runtime::Run(10);
    EXPECT_EQ(image->color().a, 1) << "no auto play";
    anim->DOPlayBackwards();
    Runtime::Run(10);
    EXPECT_EQ(image->color().a, 1) << "backwards from the start does nothing";

    for (int round = 0; round < 2; ++round) {
        anim->DOPlayForward();
        Runtime::Run(15);
        EXPECT_NEAR(image->color().a, 0.5f, 1e-4);
        Runtime::Run(15);
        EXPECT_EQ(image->color().a, 0);
        EXPECT_EQ(completes, round + 1);

        anim->DOPlayBackwards();
        Runtime::Run(30);
        EXPECT_EQ(image->color().a, 1);
        EXPECT_EQ(rewinds, round + 1);
    }

    // Ten frames forward bring alpha to about 0.67 and ten frames back return it to 1. The forward
    // run never reached its end, so completes stays at 2 from the rounds above.
    anim->DOPlayForward();
    Runtime::Run(10);
    anim->DOPlayBackwards();  // turns round half way
    Runtime::Run(10);
    EXPECT_EQ(image->color().a, 1);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenAnimationTest, AutoPlayRunsOnEveryEnable) {
    GameObject* popup = Instantiate("Popup");
    Runtime::Run(15);
    EXPECT_EQ(popup->transform().localScale(), Vector3::One());
    // Enabling again must apply the from value at once, before a frame runs; otherwise the popup
    // would show for a moment at full size.
    popup->SetActive(false);
    popup->SetActive(true);
    EXPECT_EQ(popup->transform().localScale(), Vector3::Zero()) << "restarted from its from value";
    Runtime::Run(15);
    EXPECT_EQ(popup->transform().localScale(), Vector3::One());
}

TEST_F(TweenAnimationTest, RestartRewindAndPause) {
    GameObject* tab = Instantiate("Tab");
    auto* anim = tab->GetComponent<TweenAnimation>();
    auto* image = tab->GetComponent<Image>();
    anim->DORestart();
    Runtime::Run(15);
    // Paused after 15 of 30 frames: the next 15 frames must leave alpha at 0.5.
    anim->DOPause();
    Runtime::Run(15);
    EXPECT_NEAR(image->color().a, 0.5f, 1e-4);
    // Rewinding writes the start value immediately, with no frame between the call and the check.
    anim->DORewind();
    EXPECT_EQ(image->color().a, 1);
    anim->DORestart();
    Runtime::Run(30);
    EXPECT_EQ(image->color().a, 0);
    EXPECT_TRUE(anim->tween().IsActive()) << "kept after completing";
}

// A punch ends where it began, and the comparison is exact because an offset left by one hit would
// add up over many. The shake lasts 18 frames, so 4 frames land inside it and 24 are past its end.
TEST_F(TweenAnimationTest, PunchAnchorShakesAndSettles) {
    GameObject* bar = GameObject::Create("HealthBar_Player1");
    auto* rect = bar->AddComponent<RectTransform>();
    rect->SetAnchoredPosition({-300, 400});
    auto* shake = bar->AddComponent<TweenAnimation>();  // awake and enabled at once
    shake->animationType = TweenAnimation::Type::PunchAnchorPos;
    shake->endValueV3 = {12, 0, 0};
    shake->duration = 0.3f;
    shake->vibrato = 6;
    shake->autoPlay = false;
    // The component came alive with default settings, so the tween has to be built again from the
    // ones assigned since.
    shake->Rebuild();  // settings changed on a live object
    for (int hit = 0; hit < 2; ++hit) {
        shake->DORestart();
        Runtime::Run(4);
        EXPECT_NE(rect->anchoredPosition(), (Vector2{-300, 400}));
        Runtime::Run(20);
        EXPECT_EQ(rect->anchoredPosition(), (Vector2{-300, 400}));
    }
}

// With no Image to fill there is nothing to build: the problem is logged, and later play calls
// find no tween and do nothing.
TEST_F(TweenAnimationTest, MissingTargetComponentIsLoggedAndHarmless) {
    LogCapture log;
    GameObject* go = GameObject::Create("Empty");
    auto* anim = go->AddComponent<TweenAnimation>();
    anim->animationType = TweenAnimation::Type::Fill;
    anim->Rebuild();
    EXPECT_TRUE(log.Contains("has no Image"));
    anim->DOPlayForward();
    anim->DOPlayBackwards();
    Runtime::Run(5);
    EXPECT_FALSE(anim->tween().IsActive());
}

TEST_F(TweenAnimationTest, AnimatingAnotherObjectStopsWhenEitherGoes) {
    GameObject* tab = Instantiate("Tab");
    GameObject* driver = GameObject::Create("Driver");
    auto* anim = driver->AddComponent<TweenAnimation>();
    // The target has to be set before Rebuild, which otherwise would look for an Image on the
    // driver, and the driver has none.
    anim->target = tab;
    anim->animationType = TweenAnimation::Type::Color;
    anim->endValueColor = Color::Black();
    anim->autoPlay = false;
    anim->Rebuild();
    int completes = 0;
    anim->onComplete().AddListener([&] { ++completes; });
    anim->DOPlayForward();
    Runtime::Run(10);
    Destroy(driver);
    Runtime::Run(120);
    EXPECT_EQ(completes, 0);
    EXPECT_NE(tab->GetComponent<Image>()->color(), Color::Black()) << "killed with the component that drove it";
}

}  // namespace
