/*
 * Runs the ready-made tweens against the things they animate: transforms, interface components,
 * audio, lights and materials. Tests start a tween, step the runtime at 60 frames a second and
 * read the value back from the target itself. End values are mostly compared exactly, since a
 * tween must finish on its target value and a punch on the value it began with. The punch tests
 * also follow the swing in between.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class TweenTargetsTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(TweenTargetsTest, PunchScaleSwingsBothWaysAndReturnsToTheStartScale) {
    GameObject* label = GameObject::Create("CurrentPlayerGold");
    label->transform().SetLocalScale({2, 2, 2});
    // The punch adds to the start scale: 2 + 0.1 gives a peak of 2.1. Backward swings are scaled
    // by the elasticity of 0.5, so the lowest point is no less than 2 - 0.05 = 1.95.
    Tween t = DOPunchScale(label->transform(), {0.1f, 0.1f, 0.1f}, 1, 5, 0.5f).SetEase(Ease::Linear);
    // Starting values lie outside the range the scale can reach, so the first frame replaces both.
    float biggest = 0, smallest = 10;
    for (int i = 0; i < 60; ++i) {
        Runtime::Step();
        biggest = std::max(biggest, label->transform().localScale().x);
        smallest = std::min(smallest, label->transform().localScale().x);
    }
    EXPECT_NEAR(biggest, 2.1f, 0.01f) << "the first swing reaches the punch";
    EXPECT_LT(smallest, 1.97f) << "and the elastic swings go back past the start";
    EXPECT_GT(smallest, 1.95f) << "by at most elasticity times the punch";
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(label->transform().localScale(), (Vector3{2, 2, 2}));

    // The short punch of a button press ends where it began too.
    DOPunchScale(label->transform(), {0.1f, 0.1f, 0.1f}, 0.1f, 5, 0.5f);
    // 0.1 s is 6 frames, so the punch has just ended.
    Runtime::Run(6);
    EXPECT_EQ(label->transform().localScale(), (Vector3{2, 2, 2}));
}

TEST_F(TweenTargetsTest, KeptPunchReplaysFromTheSameStart) {
    // The end-of-fight banners: made paused, rewound and played on each result.
    GameObject* banner = GameObject::Create("EndGame_Victory");
    Tween punch = DOPunchScale(banner->transform(), {1, 1, 1}, 1.5f, 1, 1).SetEase(Ease::OutQuad).SetAutoKill(false);
    // Pausing before the first frame keeps the banner at rest, and the first Rewind in the loop
    // then acts on a tween that has never moved.
    punch.Pause();
    Runtime::Run(30);
    EXPECT_EQ(banner->transform().localScale(), Vector3::One());
    for (int round = 0; round < 2; ++round) {
        punch.Rewind();
        punch.Play();
        // 12 of 90 frames is a progress of 0.133, which out-quad turns into 1 - 0.867 * 0.867 =
        // 0.249. With a single swing the peak lies at 0.25, so the scale is close to 2. The 78
        // frames after it complete the 90.
        Runtime::Run(12);  // near the first peak of the out-quad punch
        EXPECT_GT(banner->transform().localScale().x, 1.9f);
        Runtime::Run(78);
        EXPECT_TRUE(punch.IsComplete());
        EXPECT_EQ(banner->transform().localScale(), Vector3::One());
    }
}

TEST_F(TweenTargetsTest, InterfaceTargets) {
    GameObject* go = GameObject::Create("Panel");
    auto* rect = go->AddComponent<RectTransform>();
    auto* group = go->AddComponent<CanvasGroup>();
    auto* text = go->AddComponent<Text>();
    // Four tweens run on one object at once, each on a different value, and none may disturb
    // another. The scale runs on real time, which keeps pace with game time here because the time
    // scale is 1.
    DOAnchorPos(rect, {100, -50}, 0.5f);
    DOFade(group, 0, 0.5f);
    DOColor(text, Color::Red(), 0.5f);
    DOScale(go->transform(), Vector3{1, 0, 1}, 0.5f).SetUpdate(true);
    Runtime::Run(30);
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{100, -50}));
    EXPECT_EQ(group->alpha(), 0);
    EXPECT_EQ(text->color(), Color::Red());
    EXPECT_EQ(go->transform().localScale(), (Vector3{1, 0, 1}));

    DOPunchAnchorPos(rect, {0, 20}, 0.5f, 4, 1);
    // Three of 30 frames put the anchor inside the first swing; 30 more take it past the end and
    // back to its exact start.
    Runtime::Run(3);
    EXPECT_NE(rect->anchoredPosition(), (Vector2{100, -50}));
    Runtime::Run(30);
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{100, -50}));
}

// Half of the 30-frame fade runs, then the clock stops for longer than the other half would need.
// The volume must not move until time resumes, and the remaining 15 frames then finish the fade
// and run the callback.
TEST_F(TweenTargetsTest, MusicFadeStandsStillWhileTimeIsStopped) {
    auto* music = GameObject::Create("MusicInGame")->AddComponent<AudioSource>();
    music->clip = "MusicInGame";
    music->loop = true;
    music->Play();
    bool stopped = false;
    DOFade(music, 0, 0.5f).OnComplete([&] {
        music->Stop();
        stopped = true;
    });
    Runtime::Run(15);
    float mid = music->volume();
    EXPECT_LT(mid, 1);
    Time::SetTimeScale(0);
    Runtime::Run(60);
    EXPECT_FLOAT_EQ(music->volume(), mid);
    Time::SetTimeScale(1);
    Runtime::Run(15);
    EXPECT_EQ(music->volume(), 0);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(music->isPlaying());

    // The delay is 150 frames, so after 149 the volume is untouched. The 31 that follow add up to
    // 180, the delay plus the 30 frames of the fade.
    DOVolume(music, 0.3f, 0.5f).SetDelay(2.5f);
    Runtime::Run(149);
    EXPECT_EQ(music->volume(), 0);
    Runtime::Run(31);
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
}

TEST_F(TweenTargetsTest, LightFlashAndMaterialColour) {
    GameObject* go = GameObject::Create("HitFlash");
    auto* light = go->AddComponent<Light>();
    light->intensity = 3;
    DOIntensity(light, 0, 0.3f).SetEase(Ease::InCubic);
    Runtime::Run(9);
    // Frame 9 of 18 is half time, where in-cubic gives 0.5 cubed, or 0.125. The intensity has lost
    // that share of 3 and stands at 2.625.
    EXPECT_NEAR(light->intensity, 3 * (1 - 0.125f), 1e-3) << "in-cubic at half time";
    Runtime::Run(9);
    EXPECT_EQ(light->intensity, 0);

    auto material = Material::Create("Body");
    material->SetColor(Color::White());
    // A material belongs to no game object, so the link ties the tween's life to one.
    DOColor(material, Color::Black(), 0.5f).SetLink(*go);
    Runtime::Run(30);
    EXPECT_EQ(material->color(), Color::Black());
}

}  // namespace
