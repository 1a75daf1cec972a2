/*
 * Drives tweens frame by frame through Runtime and checks what handles, callbacks and targets see
 * when a tween is killed, completed, rewound, looped or loses its target. A frame is a sixtieth of
 * a second, so frame counts stand for durations: 30 frames take a one-second linear drain from 1
 * to 0.5. Handles outlive their tweens, and several checks call a dead one on purpose. The tween
 * list is shared state, so the fixture resets the runtime before and after a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

class TweenControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        image = GameObject::Create("Bar")->AddComponent<Image>();
        image->SetFillAmount(1);
    }
    void TearDown() override { Runtime::Reset(); }
    float Fill() const { return image->fillAmount(); }
    // Linear, so the fill after a number of frames can be read off directly. The callback captures
    // the fixture, which is sound because TearDown resets the runtime, and with it the tweens,
    // before the fixture goes.
    Tween Drain(float duration = 1) {
        return DOFillAmount(image, 0, duration).SetEase(Ease::Linear).OnComplete([this] { ++completions; });
    }
    Image* image = nullptr;
    int completions = 0;
};

TEST_F(TweenControlTest, KillStopsWhereItIsAndKillCompletingJumpsToTheEnd) {
    Tween t = Drain();
    Runtime::Run(15);
    t.Kill();
    float at = Fill();
    Runtime::Run(60);
    EXPECT_FLOAT_EQ(Fill(), at);
    EXPECT_EQ(completions, 0) << "a plain kill has no completion";
    EXPECT_FALSE(t.IsActive());

    // Starts from the 0.75 that the first drain left after 15 of its 60 frames.
    Tween u = Drain();
    Runtime::Run(15);
    u.Kill(true);
    EXPECT_EQ(Fill(), 0);
    EXPECT_EQ(completions, 1);
    u.Kill(true);
    u.Complete();
    EXPECT_EQ(completions, 1) << "a dead tween does nothing";
}

TEST_F(TweenControlTest, CompleteFiresOnceEvenWhenKept) {
    Tween t = Drain().SetAutoKill(false);
    Runtime::Run(10);
    t.Complete();
    t.Complete();
    EXPECT_EQ(Fill(), 0);
    EXPECT_EQ(completions, 1);
    // Longer than the whole drain, so a kept tween that went on ticking would complete a second
    // time here.
    Runtime::Run(70);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t.IsActive()) << "kept for replay";
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
}

TEST_F(TweenControlTest, RewindAndRestartOfAKeptTween) {
    Tween t = Drain().SetAutoKill(false).SetDelay(0.5f);
    // The 0.5 s delay and the 1 s drain take 30 + 60 = 90 frames, so the tween has just finished.
    Runtime::Run(90);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Fill(), 0);

    int rewinds = 0;
    t.OnRewind([&] { ++rewinds; });
    t.Rewind();
    EXPECT_EQ(Fill(), 1) << "back to the start value";
    EXPECT_EQ(rewinds, 1);
    EXPECT_FALSE(t.IsPlaying());
    Runtime::Run(30);
    EXPECT_EQ(Fill(), 1) << "rewound tweens stay paused";

    t.Play();
    // These 30 frames are used up by the delay. The next 30 are half of the drain, which gives
    // 0.5.
    Runtime::Run(30);
    EXPECT_EQ(Fill(), 1) << "the delay runs again after a rewind that includes it";
    Runtime::Run(30);
    EXPECT_NEAR(Fill(), 0.5f, 1e-4);

    // Passing false skips the delay. With it, the 60 frames below would reach only 0.5 instead of
    // 0.
    t.Restart(false);
    EXPECT_EQ(Fill(), 1);
    Runtime::Run(60);
    EXPECT_EQ(Fill(), 0) << "restart without the delay";
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenControlTest, PausedTweenPlaysBackwardsToItsStart) {
    Tween t = Drain().SetAutoKill(false);
    // Paused before its first frame, so the tween stands at position 0 when it is told to play
    // backwards.
    t.Pause();
    Runtime::Run(30);
    EXPECT_EQ(Fill(), 1);
    t.PlayBackwards();
    Runtime::Step();
    EXPECT_EQ(Fill(), 1) << "nothing to go back from";

    t.PlayForward();
    Runtime::Run(30);
    EXPECT_NEAR(Fill(), 0.5f, 1e-4);
    int rewinds = 0;
    // Added only now, so the count covers just the journey back from the middle.
    t.OnRewind([&] { ++rewinds; });
    t.PlayBackwards();
    Runtime::Run(15);
    EXPECT_NEAR(Fill(), 0.75f, 1e-4);
    // 15 frames back from 0.5 gave 0.75, and 15 more reach the start. Arriving there counts as a
    // rewind and stops the tween, but is no completion.
    Runtime::Run(15);
    EXPECT_EQ(Fill(), 1);
    EXPECT_EQ(rewinds, 1);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenControlTest, CallbacksMayKillOrRestartTheirOwnTween) {
    // Declared before it is assigned so that the callback can capture it by reference. By the time
    // the callback runs, it holds the real handle.
    Tween t;
    int runs = 0;
    t = DOFillAmount(image, 0, 0.5f).OnComplete([&] {
        // The first two completions restart and the third does not: three runs of 30 frames, well
        // inside the 200 below.
        if (++runs < 3) t.Restart();
    });
    Runtime::Run(200);
    EXPECT_EQ(runs, 3) << "a restart from the completion keeps an auto-killed tween alive";
    EXPECT_FALSE(t.IsActive());

    Tween k;
    // The fill is 0 after the runs above, so this one goes up. Auto-kill is off, which leaves the
    // kill in the callback as the thing that ends it.
    k = DOFillAmount(image, 1, 0.5f).SetAutoKill(false).OnComplete([&] { k.Kill(); });
    Runtime::Run(40);
    EXPECT_FALSE(k.IsActive());
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

// The tween list grows (and moves) under the running callback, and everything is killed
// from inside it: the tweens still to be ticked in that pass are neither lost nor freed.
TEST_F(TweenControlTest, CallbackThatMakesManyTweensAndKillsAllLeavesThePassSound) {
    int later = 0, made = 0;
    DelayedCall(0.1f, [&] {
        // Even with no delay these do not run while being made. They are still waiting when
        // KillAll(false) drops them without completing them, so made stays 0.
        for (int i = 0; i < 64; ++i) DelayedCall(0, [&] { ++made; });
        TweenManager::KillAll(false);
    });
    DelayedCall(0.1f, [&] { ++later; });  // after it in the list, killed before its turn
    Runtime::Run(20);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

// A tween that stops being usable lets go of its target and callbacks by the end of the
// next frame, whichever way it stopped; a handle kept to it does not hold them.
struct LetGoCase {
    const char* name;
    // Stops the tween in one particular way. It is given the handle, the animated image and a
    // spare object, and a case uses what it needs.
    std::function<void(Tween&, Image*&, GameObject* other)> stop;
};

class LetGoTest : public TweenControlTest, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(LetGoTest, CallbacksAreReleased) {
    GameObject* other = GameObject::Create("Other");
    // A probe for the callback's lifetime: once held is reset below, the copy inside the rewind
    // callback is the sole owner, so watch expires exactly when that callback is freed.
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    Tween t = Drain(0.5f).SetAutoKill(true).OnRewind([held] {});
    held.reset();
    // 3 frames of a 30-frame tween, so it is still running when the case stops it.
    Runtime::Run(3);
    ASSERT_FALSE(watch.expired()) << "a running tween keeps its callbacks";
    GetParam().stop(t, image, other);
    Runtime::Run(2);
    // The handle t is still in scope here, which shows that it does not keep the callbacks alive.
    EXPECT_TRUE(watch.expired());
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, LetGoTest,
    ::testing::Values(LetGoCase{"Killed", [](Tween& t, Image*&, GameObject*) { t.Kill(); }},
                      LetGoCase{"Completed", [](Tween& t, Image*&, GameObject*) { t.Complete(); }},
                      LetGoCase{"RanOut", [](Tween&, Image*&, GameObject*) { Runtime::Run(40); }},
                      LetGoCase{"TargetDestroyed",
                                [](Tween&, Image*& image, GameObject*) { Destroy(&image->gameObject()); }},
                      LetGoCase{"LinkedObjectDestroyed",
                                [](Tween& t, Image*&, GameObject* other) {
                                    t.SetLink(*other);
                                    // Only 6 of the 30 frames have passed after this, so the tween
                                    // ends through its link and not by running out.
                                    Runtime::Run(3);
                                    Destroy(other);
                                }},
                      LetGoCase{"AllKilled", [](Tween&, Image*&, GameObject*) { TweenManager::KillAll(false); }},
                      LetGoCase{"KilledByTarget",
                                [](Tween&, Image*& image, GameObject*) { TweenManager::KillTweensOf(*image, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenControlTest, DestroyedTargetStopsTheTweenSilently) {
    Tween t = Drain();
    Runtime::Run(10);
    Destroy(&image->gameObject());
    Runtime::Step();  // destroyed at the end of this frame
    Runtime::Step();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 0);
    t.Complete();
    t.Restart();
    // Long enough for a full drain, so a Complete or Restart that revived the tween would show up
    // as a completion.
    Runtime::Run(70);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);

    // Only the component going is enough.
    auto* other = GameObject::Create("Other")->AddComponent<Image>();
    Tween u = DOFade(other, 0, 1);
    // Destroys the component and not its object. The fade lasts 60 frames and just 2 are run, so
    // it cannot have ended by itself.
    Destroy(other);
    Runtime::Run(2);
    EXPECT_FALSE(u.IsActive());
}

TEST_F(TweenControlTest, LaterTweenOnTheSameValueHasTheLastWord) {
    // The health bar's damage trail: a second drop before the first trail ends.
    auto* damage = GameObject::Create("Damage")->AddComponent<Image>();
    image->SetFillAmount(0.9f);
    DOFillAmount(damage, image->fillAmount(), 0.5f).SetDelay(0.1f).SetEase(Ease::InCubic);
    Runtime::Run(20);
    image->SetFillAmount(0.8f);
    DOFillAmount(damage, image->fillAmount(), 0.5f).SetDelay(0.1f).SetEase(Ease::InCubic);
    // The first trail ends at frame 36 (6 of delay, 30 of movement), the second at 20 + 36 = 56.
    // At frame 42 the second is still on its way down, and at frame 82 its 0.8 must stand, not the
    // first one's 0.9.
    Runtime::Run(22);
    EXPECT_GT(damage->fillAmount(), 0.8f);
    Runtime::Run(40);
    EXPECT_FLOAT_EQ(damage->fillAmount(), 0.8f);
}

TEST_F(TweenControlTest, LoopsRestartAndYoyo) {
    int done = 0;
    Tween r = DOFillAmount(image, 0, 0.5f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++done; });
    // A loop takes 30 frames, so 45 frames are one and a half loops.
    Runtime::Run(45);
    EXPECT_NEAR(Fill(), 0.5f, 1e-4) << "half way through the second loop";
    Runtime::Run(45);
    EXPECT_EQ(Fill(), 0);
    EXPECT_EQ(done, 1) << "one completion for all loops";

    image->SetFillAmount(1);
    Tween y = DOFillAmount(image, 0, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Runtime::Run(45);
    EXPECT_NEAR(Fill(), 0.5f, 1e-4) << "on the way back";
    Runtime::Run(15);
    EXPECT_EQ(Fill(), 1) << "a yoyo of two loops ends where it began";
    EXPECT_FALSE(y.IsActive());

    Tween forever = DOFillAmount(image, 0, 0.5f).SetLoops(-1, LoopType::Yoyo);
    // 20 loops, an even number, bring a yoyo back to 1. The 0 below therefore comes from Complete,
    // which puts an endless yoyo at its end value.
    Runtime::Run(600);
    EXPECT_TRUE(forever.IsPlaying());
    forever.Complete();
    EXPECT_EQ(Fill(), 0);
    EXPECT_FALSE(forever.IsActive());
}

TEST_F(TweenControlTest, ResetKillsEveryTween) {
    // Auto-kill is off to show that a reset does not spare kept tweens.
    Tween t = Drain().SetAutoKill(false);
    Runtime::Step();
    EXPECT_EQ(TweenManager::ActiveCount(), 1);
    Runtime::Reset();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
    t.Restart();  // harmless on the dead handle
    Runtime::Run(5);
}

TEST_F(TweenControlTest, GenericFloatTweenAndItsLink) {
    float v = 2;
    GameObject* owner = GameObject::Create("Owner");
    Tween t = DOFloat([&] { return v; }, [&](float x) { v = x; }, 4, 1).SetEase(Ease::Linear).SetLink(*owner);
    Runtime::Run(30);
    EXPECT_NEAR(v, 3, 1e-4);
    Destroy(owner);
    Runtime::Run(60);
    // Destruction waits for the end of the frame, so one more tick may move v by 2 / 60 = 0.033,
    // which the wider tolerance allows.
    EXPECT_NEAR(v, 3, 0.05f);
    EXPECT_FALSE(t.IsActive());

    LogCapture log;
    Tween bad = DOFloat([] { return 0.0f; }, [](float) { throw std::runtime_error("setter"); }, 1, 1);
    Runtime::Run(2);
    EXPECT_FALSE(bad.IsActive()) << "a failing setter stops its tween, not the frame";
    EXPECT_TRUE(log.Contains("setter"));
}

TEST_F(TweenControlTest, RelativeAndFromValues) {
    float v = 10;
    // Relative makes 5 an offset, so the end is 10 + 5 = 15. As an absolute target it would be 5.
    DOFloat([&] { return v; }, [&](float x) { v = x; }, 5, 0.5f).SetRelative();
    Runtime::Run(30);
    EXPECT_FLOAT_EQ(v, 15);

    Tween f = DOFade(image, 1, 0.5f).From(0.0f);
    EXPECT_EQ(image->color().a, 0) << "a from value is taken at once";
    Runtime::Run(30);
    EXPECT_EQ(image->color().a, 1);
    LogCapture log;
    // A vector cannot be the start of a fade, which animates a single float. The mismatch is
    // logged and the call goes on.
    DOFade(image, 1, 0.5f).From(Vector3{1, 2, 3});
    EXPECT_TRUE(log.Contains("From ignored"));
}

TEST_F(TweenControlTest, NullTargetGivesAnEmptyHandle) {
    LogCapture log;
    // The setters must accept an empty handle, since callers chain them without checking whether
    // the target was null.
    Tween t = DOFade(static_cast<Image*>(nullptr), 0, 1).SetDelay(1).OnComplete([] {});
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_FALSE(t.IsActive());
    t.Restart();
    t.Kill(true);
    EXPECT_TRUE(log.Contains("DOFade: no target"));
}

}  // namespace
