// The fall-back end of a stretch that a clip's closing event ends, on the fighter's own
// clips: the special attack (closed by event 5) as the combat unit uses it.
#include "tests/game/ai/AITestSupport.h"
#include "engine/animation/Animator.h"
#include "game/player/ClipWindow.h"

namespace aitest {
namespace {

class ClipWindowTest : public AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        animator = GameObject::Create("Model")->AddComponent<Animator>();
        ASSERT_TRUE(animator->LoadController("animation/Dinosaur.json"));
    }
    // Sets the trigger and opens the window, as the press of the special attack does.
    void Start() {
        animator->SetTrigger("SpecialAttack");
        window.Open(animator);
    }
    // Frames until the window lapses (polled once a frame, as an Update does); -1 if not within max.
    int FramesToLapse(int max) {
        for (int i = 1; i <= max; ++i) {
            Runtime::Step();
            if (window.Lapsed()) return i;
        }
        return -1;
    }

    Animator* animator = nullptr;
    game::ClipWindow window{"SpecialAttack", "SpecialAttack", 1.0f};
};

TEST_F(ClipWindowTest, TheClosingEventEndsItAndNothingLapses) {
    Start();
    Runtime::Run(30);
    EXPECT_FALSE(window.Lapsed());
    EXPECT_TRUE(window.HasEnteredClip());
    window.Close();  // event 5
    EXPECT_EQ(FramesToLapse(200), -1);
    EXPECT_FALSE(window.IsOpen());
}

TEST_F(ClipWindowTest, ItLapsesOnceWhenTheClipIsLeftEarlyOrNeverStarts) {
    // Cut short: the fighter dies during the strike.
    Start();
    Runtime::Run(30);
    ASSERT_TRUE(animator->IsInState("SpecialAttack"));
    animator->SetBool("isDead", true);
    EXPECT_GT(FramesToLapse(10), 0);
    EXPECT_FALSE(window.Lapsed()) << "only once";

    // Never starts: the trigger is cleared before the clip can play.
    animator->SetBool("isDead", false);
    Runtime::Run(10);
    animator->Play("GetHit");
    Start();
    animator->ResetTrigger("SpecialAttack");
    EXPECT_EQ(FramesToLapse(3), 1);

    // Never starts: a state that never leads there holds the trigger for good.
    animator->Play("Death");
    animator->SetBool("isDead", true);
    Start();
    const int frames = FramesToLapse(120);
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 61) << "after its 1 s wait";

    // Nothing to play it on.
    window.Open(nullptr);
    EXPECT_TRUE(window.Lapsed());
}

}  // namespace
}  // namespace aitest
