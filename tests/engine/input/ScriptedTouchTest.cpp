/*
 * Drives the touch controls from timed script text and checks what a player's finger would have
 * caused. A test builds its controls, loads lines such as "at 0.1 joystick 0.5 -2", then steps
 * Runtime frame by frame; the lines act inside those steps, not at load. A frame is 1/60 s, so the
 * frame counts decide which lines have run: one at 0.1 has run after 6 frames but not after 5.
 * Runtime and ScriptedInput are used through static calls, hence the reset around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptedInput.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchControls.h"
#include "engine/input/TouchPad.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "tests/engine/ui/CanvasFixture.h"

using namespace engine;

namespace {

class ScriptedTouchTest : public ::testing::Test {
protected:
    // Register before a test loads its script: LoadText already checks the arguments of the verbs
    // it reads.
    void SetUp() override {
        Runtime::Reset();
        TouchControls::RegisterScriptActions();
    }
    void TearDown() override { Runtime::Reset(); }
    // A failed ASSERT returns from Load alone, so the test is marked failed but still runs on.
    void Load(const std::string& text) {
        std::string error;
        ASSERT_TRUE(ScriptedInput::LoadText(text, &error)) << error;
    }
    // A control laid out on the fight's canvas, as a person sees it (1280 x 720 screen).
    template <class T>
    T* OnScreen(const char* name, Vector2 pos) {
        // Made on first use and shared by later controls, so tests that place nothing on screen
        // have no canvas at all.
        if (!canvas) {
            canvas = GameObject::Create("CanvasPlayer");
            canvas->AddComponent<Canvas>();
        }
        return engine::testing::Element(*canvas, name, pos, {160, 160})->AddComponent<T>();
    }
    // Null until the first OnScreen call. The fixture object is new for each test, so the pointer
    // cannot outlive the Reset in TearDown.
    GameObject* canvas = nullptr;
};

TEST_F(ScriptedTouchTest, VerbsAreKnownBeforeAnyControlExists) {
    for (const char* verb : {"joystick", "touchpad", "down", "up", "tap"}) EXPECT_TRUE(ScriptedInput::HasAction(verb));
    std::string error;
    // One axis is missing here, and one after the pad's name below. Both are refused although no
    // control exists, so the count is checked without looking for the target.
    EXPECT_FALSE(ScriptedInput::LoadText("at 0 joystick 1", &error));
    EXPECT_NE(error.find("needs 2"), std::string::npos) << error;
    EXPECT_FALSE(ScriptedInput::LoadText("at 0 touchpad Cam 1", &error));
}

// A number that cannot be read fails the load with its line, not the run later.
TEST_F(ScriptedTouchTest, BadNumbersAreRefusedWhenLoaded) {
    // "0.5x" shows that the whole word has to be a number, and 1e99 fits a double but not a float.
    // The last case puts the same check behind another kind of trigger.
    const struct {
        const char* line;
        const char* word;
    } cases[] = {
        {"at 1 joystick abc def", "abc"},
        {"at 1 joystick 0.5 nan", "nan"},
        {"at 1 joystick inf 0", "inf"},
        {"at 1 joystick 1e99 0", "1e99"},
        {"at 1 joystick 0.5x 0", "0.5x"},
        {"at 1 touchpad Cam 1 y", "y"},
        {"when Fighter after 2 touchpad Cam - 1", "-"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::LoadText(std::string("at 0 log first\n") + c.line + "\n", &error)) << c.line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("\"") + c.word + "\""), std::string::npos) << error;
        EXPECT_EQ(ScriptedInput::Pending(), 0) << "nothing of a refused script is kept: " << c.line;
    }
    // A name after the axes is not a number.
    Load("at 1 joystick -0.5 1e-3 JoystickMovement\nat 1 touchpad Cam 0 0\n");
}

TEST_F(ScriptedTouchTest, JoystickHoldsUntilChangedAndReachesSticksShownLater) {
    auto* own = GameObject::Create("JoystickMovement")->AddComponent<Joystick>();
    // Local to this test, apart from the fixture's member of the same name. It is inactive before
    // its child gets a Joystick, so that stick is still hidden when the 0.1 s line runs.
    GameObject* canvas = GameObject::Create("CanvasPlayer2");
    canvas->SetActive(false);
    auto* later = canvas->CreateChild("JoystickMovement")->AddComponent<Joystick>();
    // With no name after the axes, the line reaches both sticks.
    Load("at 0.1 joystick 0.5 -2\n"
         "at 0.2 joystick 0 0\n");
    Runtime::Run(5);
    EXPECT_FALSE(own->isTouched());
    Runtime::Step();  // 0.1 s
    EXPECT_TRUE(own->isTouched());
    // (0.5, -2) has length sqrt(0.25 + 4) = 2.06, which is over 1, so it is scaled to unit length:
    // 0.5 / 2.06 = 0.243.
    EXPECT_NEAR(own->Horizontal(), 0.5f / std::sqrt(4.25f), 1e-6);
    EXPECT_FALSE(later->isTouched()) << "a hidden stick is not touched";
    canvas->SetActive(true);
    // No script line falls in this frame. The hold from 0.1 s is applied again, and so reaches the
    // stick that has just appeared.
    Runtime::Step();
    EXPECT_TRUE(later->isTouched());
    Runtime::Run(4);
    EXPECT_TRUE(own->isTouched());
    // The twelfth frame. Scripted axes of 0 0 let go of the stick instead of holding it at its
    // centre.
    Runtime::Step();  // 0.2 s
    EXPECT_FALSE(own->isTouched());
    EXPECT_FALSE(later->isTouched());
    Runtime::Run(5);
    EXPECT_FALSE(own->isTouched()) << "the hold is gone";
}

TEST_F(ScriptedTouchTest, JoystickByName) {
    auto* left = GameObject::Create("Left")->AddComponent<Joystick>();
    auto* right = GameObject::Create("Right")->AddComponent<Joystick>();
    Load("at 0 joystick 0 1 Right\n");
    Runtime::Step();
    EXPECT_FALSE(left->isTouched());
    // (0, 1) already has length 1, so an exact comparison works.
    EXPECT_EQ(right->Vertical(), 1.0f);
}

TEST_F(ScriptedTouchTest, TouchPadAndButtons) {
    auto* pad = GameObject::Create("TouchPadCam")->AddComponent<TouchPad>();
    auto* guard = OnScreen<TouchButton>("Button_Guard", {500, -300});
    // The centres are 200 apart and the buttons 160 wide, which leaves a gap of 40: a finger on
    // one cannot land on the other.
    auto* combo = OnScreen<TouchButton>("Button_Attack_Combo", {700, -300});
    int downs = 0, ups = 0, taps = 0;
    guard->AddPressListener([&] { ++downs; });
    guard->AddReleaseListener([&] { ++ups; });
    combo->AddPressListener([&] { ++taps; });
    Load("at 0 touchpad TouchPadCam -80 2.5\n"
         "at 0 down Button_Guard\n"
         "at 0 tap Button_Attack_Combo\n"
         "at 0.5 up Button_Guard\n"
         "at 0.5 touchpad TouchPadCam 0 0\n");
    Runtime::Step();
    EXPECT_EQ(pad->GetAxis(), Vector2(-80, 2.5f));
    EXPECT_TRUE(guard->isPressed());
    EXPECT_EQ(taps, 1);
    // A tap presses and lets go within one frame, so the listener has run but the button is up
    // again.
    EXPECT_FALSE(combo->isPressed());
    Runtime::Run(28);  // 29 frames: just short of 0.5 s
    EXPECT_EQ(pad->GetAxis(), Vector2(-80, 2.5f)) << "held between lines";
    EXPECT_EQ(ups, 0);
    Runtime::Step();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(pad->GetAxis(), Vector2());
}

TEST_F(ScriptedTouchTest, ScriptedPressesObeyTheButton) {
    auto* combo = OnScreen<TouchButton>("Button_Attack_Combo", {700, -300});
    combo->useCooldown = true;
    int taps = 0;
    combo->AddPressListener([&] { ++taps; });
    // The cooldown lasts 6 frames. The tap at 0.05 s comes in frame 3 and is refused; the one at
    // 0.2 s comes in frame 12 and counts.
    combo->ShowCooldown(0.1f, 0.1f);
    Load("at 0.05 tap Button_Attack_Combo\n"
         "at 0.2 tap Button_Attack_Combo\n");
    Runtime::Run(15);
    EXPECT_EQ(taps, 1);
}

TEST_F(ScriptedTouchTest, MissingControlsFailLoudly) {
    // The name exists, but the object is inactive and has no TouchButton, so the name alone must
    // not satisfy the line.
    GameObject::Create("Button_Guard")->SetActive(false);
    Load("at 0 down Button_Guard\n"
         "at 0 touchpad Nowhere 1 1\n"
         "at 0 joystick 1 1 Nowhere\n");
    LogCapture log;
    Runtime::Step();
    EXPECT_TRUE(log.Contains("input: down Button_Guard: no active touch button of that name"));
    EXPECT_TRUE(log.Contains("no active touchpad \"Nowhere\""));
    EXPECT_TRUE(log.Contains("no active joystick \"Nowhere\""));
    // All three lines are due in the same frame, so a failing line does not stop those after it.
    EXPECT_EQ(log.Count("input:"), 3) << "one line a failure";
}

// A scripted finger lands where a person's would: on the control's centre, through the
// hit test, so a hidden or covered button is not pressed and the line says why.
TEST_F(ScriptedTouchTest, AFingerCannotPressWhatItCannotReach) {
    auto* guard = OnScreen<TouchButton>("Button_Guard", {500, -300});
    auto* special = OnScreen<TouchButton>("Button_SpecialAttack", {700, -300});
    int presses = 0;
    special->AddPressListener([&] { ++presses; });
    guard->AddPressListener([&] { ++presses; });
    special->Hide();
    // The menu is built complete but inactive: the first frame's press must still reach the guard
    // button, and activating the menu later is what covers it.
    GameObject* pause = GameObject::Create("CanvasPause");
    pause->AddComponent<Canvas>()->SetSortingOrder(5);
    GameObject* menu = pause->CreateChild("PauseMenu");
    menu->AddComponent<RectTransform>()->SetSizeDelta({1920, 1080});
    menu->AddComponent<Image>();
    menu->SetActive(false);
    Load("at 0 down Button_Guard\n"
         "at 0 tap Button_SpecialAttack\n"
         "at 0.1 up Button_Guard\n"
         "at 0.2 tap Button_Guard\n");
    LogCapture log;
    Runtime::Step();
    EXPECT_TRUE(guard->isPressed());
    // Comparing the whole log also shows that the press that worked logged nothing.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"input: tap Button_SpecialAttack: it is hidden"});
    menu->SetActive(true);
    // Frames 2 to 7, which take in the "up" at 0.1 s; the next six take in the tap at 0.2 s.
    Runtime::Run(6);
    EXPECT_FALSE(guard->isPressed()) << "a held button is let go under the menu that opened over it";
    Runtime::Run(6);
    // The one press is the guard's first. Neither the hidden button nor the covered one told its
    // listeners.
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(log.Contains("input: tap Button_Guard: it is covered by PauseMenu"));
}

// The test player taps its attack only while a thumb could: not while the fight's
// controls are hidden.
TEST_F(ScriptedTouchTest, TheChasingPlayerTapsOnlyAButtonItCanReach) {
    GameObject::Create("Me")->SetTag("Player");
    GameObject::Create("Them")->SetTag("EnemyAI");
    auto* combo = OnScreen<TouchButton>("Button_Attack_Combo", {700, -300});
    int taps = 0;
    combo->AddPressListener([&] { ++taps; });
    combo->Hide();
    // The first two words are the tags set above. This one line keeps acting over later frames, so
    // the same chase starts tapping once the button is shown.
    Load("at 0 chase Player EnemyAI NoCamera Button_Attack_Combo 5\n");
    LogCapture log;
    Runtime::Run(30);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(log.Count("input:"), 0) << "skipping a tap is not a failure";
    combo->Show();
    Runtime::Run(30);
    EXPECT_GT(taps, 0);
}

}  // namespace
