/*
 * Pins down the exact frame on which a tween starts, moves and ends, for game time, real time,
 * delays and zero durations. Frames are 1/60 s, so a one-second fade takes 60 of them; several
 * tests stop one frame short, check that the tween is still going, then take the last step. The
 * image starts opaque, and its alpha shows how far the fade has got.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

class TweenTimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        image = GameObject::Create("FadeNoir")->AddComponent<Image>();
    }
    void TearDown() override { Runtime::Reset(); }
    float Alpha() const { return image->color().a; }
    Image* image = nullptr;
};

TEST_F(TweenTimingTest, GameTimeTweenTakesItsDurationInFrames) {
    int done = 0;
    Tween t = DOFade(image, 0, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    Runtime::Run(30);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-4);
    // Frame 59 of 60: nearly transparent but not done. The single step after it must both write
    // the exact end value and run the completion.
    Runtime::Run(29);
    EXPECT_GT(Alpha(), 0);
    EXPECT_EQ(done, 0);
    Runtime::Step();
    EXPECT_EQ(Alpha(), 0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.IsActive()) << "killed once complete";
    Runtime::Run(10);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTimingTest, TimeScaleZeroStopsGameTimeButNotRealTime) {
    Time::SetTimeScale(0);
    Tween game = DOFade(image, 0, 1);
    auto* other = GameObject::Create("FadeNoir2")->AddComponent<Image>();
    bool realDone = false;
    Tween real = DOFade(other, 0, 1).SetUpdate(true).OnComplete([&] { realDone = true; });
    Runtime::Run(60);
    EXPECT_TRUE(realDone);
    EXPECT_EQ(other->color().a, 0);
    EXPECT_EQ(Alpha(), 1) << "the game-time fade has not moved";
    EXPECT_TRUE(game.IsPlaying());

    // The game-time fade has used none of its second so far. At half speed a frame counts for
    // 1/120 s, so it needs 120 frames: 119 leave it alive and one more ends it.
    Time::SetTimeScale(0.5f);
    Runtime::Run(119);
    EXPECT_TRUE(game.IsActive());
    Runtime::Step();
    EXPECT_FALSE(game.IsActive()) << "half speed: twice the frames";
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(TweenTimingTest, DelayWaitsAndTheStartValueIsTakenAfterIt) {
    // 30 frames of delay and 30 of fade. Frame 45 is half way through the fade, so starting from
    // 0.8 it reads 0.4; taking the start value when the tween was made would give 0.5.
    Tween t = DOFade(image, 0, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    Runtime::Run(15);
    image->SetAlpha(0.8f);  // changed during the delay: the fade starts from here
    Runtime::Run(15);
    EXPECT_FLOAT_EQ(Alpha(), 0.8f);
    Runtime::Run(15);
    EXPECT_NEAR(Alpha(), 0.4f, 1e-4);
    Runtime::Run(14);
    EXPECT_TRUE(t.IsActive());
    Runtime::Step();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Alpha(), 0);
}

// Makes a tween from Update, in the middle of a frame.
class Starter : public Component {
public:
    Image* image = nullptr;
    Tween made;
    long madeAt = -1;
    void Update() override {
        // A negative madeAt means no tween has been made yet; without this check there would be a
        // new fade in every frame.
        if (madeAt >= 0) return;
        madeAt = Time::FrameCount();
        made = DOFade(image, 0, 1);
    }
};

TEST_F(TweenTimingTest, TweenMadeDuringAFrameFirstMovesInTheNextOne) {
    auto* s = GameObject::Create("Starter")->AddComponent<Starter>();
    s->image = image;
    Runtime::Step();
    ASSERT_TRUE(s->made.IsActive());
    EXPECT_EQ(Alpha(), 1) << "not moved in the frame that made it";
    // With the step before it, 60 frames have run, but the one that made the tween does not count
    // towards its duration. The fade is therefore at 59 of 60 and needs one more.
    Runtime::Run(59);
    EXPECT_TRUE(s->made.IsActive());
    Runtime::Step();
    EXPECT_FALSE(s->made.IsActive()) << "60 frames after the frame that made it";
}

TEST_F(TweenTimingTest, ZeroDurationCompletesOnTheNextFrame) {
    int done = 0;
    DOFade(image, 0.25f, 0).OnComplete([&] { ++done; });
    // Even with no duration nothing is written by the call itself; value and completion both come
    // with the next frame.
    EXPECT_EQ(Alpha(), 1);
    Runtime::Step();
    EXPECT_EQ(Alpha(), 0.25f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTimingTest, DelayedCallCountsGameTimeOrRealTime) {
    int game = 0, real = 0;
    DelayedCall(0.5f, [&] { ++game; });
    DelayedCall(0.5f, [&] { ++real; }).SetUpdate(true);
    Time::SetTimeScale(0);
    // With game time stopped, 30 frames are half a second of real time only. The game-time call
    // keeps its full wait and needs 30 more frames once time runs again.
    Runtime::Run(30);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    Time::SetTimeScale(1);
    Runtime::Run(30);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);
}

}  // namespace
