/*
 * Checks the joystick, touch pad and touch button by calling them directly, with no script in
 * between. State set by a call such as SetInput or Press can be read back at once, while drags and
 * cooldowns move on with Runtime::Step. The button tests share a fixture whose listeners append
 * "down" and "up" to one list, so a comparison with that list checks both which listeners ran and
 * their order. A frame is 1/60 s, which is where the frame counts and remaining times come from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchPad.h"

using namespace engine;

namespace {

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

// --- Joystick ---

struct StickCase {
    float x, y;
    float h, v;
};

// Input of length 1 or less is kept, and longer input is scaled to length 1 with its direction
// unchanged: (0.3, -0.4) has length 0.5 and stays, while (3, 4) has length 5 and becomes (0.6,
// 0.8).
TEST_F(TouchTest, JoystickDirectionStaysWithinTheUnitCircle) {
    auto* stick = GameObject::Create("JoystickMovement")->AddComponent<Joystick>();
    const float d = std::sqrt(0.5f);
    for (StickCase c :
         {StickCase{0.3f, -0.4f, 0.3f, -0.4f}, {3, 4, 0.6f, 0.8f}, {1, 1, d, d}, {-2, 0, -1, 0}, {0, 0, 0, 0}}) {
        stick->SetInput(c.x, c.y);
        // This holds for (0, 0) as well: a finger resting at the centre is a touch with no
        // direction, which differs from Release.
        EXPECT_TRUE(stick->isTouched());
        EXPECT_NEAR(stick->Horizontal(), c.h, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(stick->Vertical(), c.v, 1e-6) << c.x << "," << c.y;
        EXPECT_LE(stick->Direction().Magnitude(), 1.0f + 1e-6f);
    }
}

TEST_F(TouchTest, JoystickReleaseByCallBadInputOrHiding) {
    auto* stick = GameObject::Create("JoystickMovement")->AddComponent<Joystick>();
    stick->SetInput(0.5f, 0.5f);
    Runtime::Run(5);
    EXPECT_TRUE(stick->isTouched()) << "held across frames";
    stick->Release();
    EXPECT_FALSE(stick->isTouched());
    EXPECT_EQ(stick->Direction(), Vector2());

    stick->SetInput(1, 0);
    LogCapture log;
    // The stick was held at (1, 0). A non-finite value lets go of it instead of keeping the last
    // good direction.
    stick->SetInput(std::nanf(""), 0);
    EXPECT_FALSE(stick->isTouched());
    EXPECT_EQ(stick->Horizontal(), 0.0f);
    EXPECT_TRUE(log.Contains("non-finite joystick input"));

    stick->SetInput(1, 0);
    // Deactivating the object ends the touch without a frame having to run.
    stick->gameObject().SetActive(false);
    EXPECT_FALSE(stick->isTouched());
}

// --- TouchPad ---

TEST_F(TouchTest, TouchPadFoundByNameWhileActive) {
    auto* cam = GameObject::Create("TouchPadCam")->AddComponent<TouchPad>();
    EXPECT_EQ(TouchPad::Find("TouchPadCam"), cam);
    EXPECT_EQ(TouchPad::Find("Other"), nullptr);
    // The component still exists here; being inactive is enough to keep Find from returning it.
    cam->gameObject().SetActive(false);
    EXPECT_EQ(TouchPad::Find("TouchPadCam"), nullptr);
}

TEST_F(TouchTest, TouchPadDragLastsOneFrameUnlessHeld) {
    auto* pad = GameObject::Create("TouchPadCam")->AddComponent<TouchPad>();
    // Drags made before a step add up: 30 + 10 and -4 + 0 give (40, -4). The next step shows that
    // sum and the one after clears it.
    pad->Drag(30, -4);
    pad->Drag(10, 0);
    EXPECT_EQ(pad->GetAxis(), Vector2()) << "a drag between frames belongs to the next one";
    Runtime::Step();
    EXPECT_EQ(pad->GetAxis(), Vector2(40, -4));
    Runtime::Step();
    EXPECT_EQ(pad->GetAxis(), Vector2());

    // Unlike Drag, this value stays from frame to frame until Release, which takes effect at once,
    // with no step between.
    pad->SetDrag(120, 3);
    Runtime::Run(10);
    EXPECT_TRUE(pad->isTouched());
    EXPECT_EQ(pad->Horizontal(), 120.0f) << "unclamped: the camera clamps";
    EXPECT_EQ(pad->Vertical(), 3.0f);
    pad->Release();
    EXPECT_EQ(pad->GetAxis(), Vector2());
}

// --- TouchButton ---

class TouchButtonTest : public TouchTest {
protected:
    // The base SetUp has to come first: it resets Runtime, and the button must be created after
    // that reset.
    void SetUp() override {
        TouchTest::SetUp();
        button = GameObject::Create("Button_Attack_Combo")->AddComponent<TouchButton>();
        button->AddPressListener([this] { calls.push_back("down"); });
        button->AddReleaseListener([this] { calls.push_back("up"); });
    }
    TouchButton* button = nullptr;
    // What the listeners did, in order. As a fixture member it outlives the Reset in TearDown, so
    // a listener called during teardown would still have a list to write to.
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(TouchButtonTest, ListenersRunInOrderAndMayChangeTheList) {
    int second = 0;
    // Captured by reference because the id is known only once AddPressListener has returned, and
    // the listener needs it to remove itself.
    second = button->AddPressListener([&] {
        calls.push_back("down2");
        button->RemoveListener(second);
        button->AddPressListener([&] { calls.push_back("added"); });
    });
    EXPECT_TRUE(button->Tap());
    // A listener added during a press waits for the next one: "added" is absent here and takes the
    // place of "down2" in the second tap.
    EXPECT_EQ(calls, (Calls{"down", "down2", "up"}));
    calls.clear();
    EXPECT_TRUE(button->Tap());
    EXPECT_EQ(calls, (Calls{"down", "added", "up"}));
}

TEST_F(TouchButtonTest, PressAndReleasePairUp) {
    EXPECT_TRUE(button->Press());
    // A refused press returns false and calls no listener. In the same way the second Release
    // below finds nothing to release and adds no second "up".
    EXPECT_FALSE(button->Press()) << "already down";
    button->Release();
    button->Release();
    EXPECT_EQ(calls, (Calls{"down", "up"}));
    EXPECT_FALSE(button->isPressed());
}

TEST_F(TouchButtonTest, ListenerThatThrowsIsLoggedAndOthersRun) {
    // Sits between "down" and "after", so the list shows that the exception stopped neither the
    // later listener nor the press itself.
    button->AddPressListener([] { throw std::runtime_error("boom"); });
    button->AddPressListener([this] { calls.push_back("after"); });
    LogCapture log;
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(calls, (Calls{"down", "after"}));
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(TouchButtonTest, HiddenButtonIgnoresPressesAndHidingReleases) {
    button->Press();
    button->Hide();
    // Hide lets go of the button and runs the release listeners, so code that acts while a button
    // is held is not left waiting for an "up".
    EXPECT_EQ(calls, (Calls{"down", "up"})) << "a held press ends with the button";
    EXPECT_FALSE(button->isShown());
    EXPECT_FALSE(button->Press());
    EXPECT_FALSE(button->Tap());
    button->Show();
    EXPECT_TRUE(button->Tap());
    EXPECT_EQ(calls, (Calls{"down", "up", "down", "up"}));
}

TEST_F(TouchButtonTest, InactiveOrDisabledIgnoresAndDeactivationReleases) {
    button->Press();
    button->gameObject().SetActive(false);
    EXPECT_EQ(calls, (Calls{"down", "up"}));
    EXPECT_FALSE(button->Press());
    // Active again before it is disabled, so the refusal below can come from SetEnabled alone.
    button->gameObject().SetActive(true);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Press());
    // Still just the first "down" and "up": the refused presses told nobody.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TouchButtonTest, DestroyedWhileHeldTellsNobody) {
    button->Press();
    // Followed by a step so that the destruction is carried out. Unlike hiding or deactivating, it
    // sends no "up", so a listener must not count on a release for every press.
    Destroy(&button->gameObject());
    Runtime::Step();
    EXPECT_EQ(calls, (Calls{"down"}));
}

// taken is what Tap should return while the cooldown runs: a button with useCooldown set refuses,
// one without it only shows the cooldown.
struct CooldownCase {
    const char* name;
    bool useCooldown;
    bool taken;
};

// WithParamInterface adds the parameter to the existing button fixture, so the listeners and the
// list are there for these cases too.
class CooldownOptionTest : public TouchButtonTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(CooldownOptionTest, PressDuringCooldownDependsOnTheOption) {
    button->useCooldown = GetParam().useCooldown;
    // 0.5 s left of a total of 5. The 30 frames below are enough because the time left is what
    // counts down; the total serves the fraction.
    button->ShowCooldown(0.5f, 5);
    EXPECT_TRUE(button->IsCoolingDown());
    EXPECT_EQ(button->Tap(), GetParam().taken);
    // An accepted tap adds "down" and "up", a refused one nothing.
    EXPECT_EQ(calls.size(), GetParam().taken ? 2u : 0u);
    Runtime::Run(30);
    EXPECT_FALSE(button->IsCoolingDown());
    EXPECT_TRUE(button->Tap()) << "free again once the cooldown has run out";
}

INSTANTIATE_TEST_SUITE_P(Option, CooldownOptionTest,
                         ::testing::Values(CooldownCase{"Set", true, false}, CooldownCase{"Clear", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchButtonTest, CooldownCountsDownOnGameTime) {
    button->ShowCooldown(0.15f, 0.15f);
    EXPECT_FLOAT_EQ(button->CooldownFraction(), 1.0f);
    int frames = 0;
    // The limit of 100 ends the loop if the cooldown never runs out, so the test fails instead of
    // hanging.
    while (button->IsCoolingDown() && frames < 100) {
        Runtime::Step();
        ++frames;
    }
    EXPECT_EQ(frames, 9) << "0.15 s is nine frames, without a float sliver making ten";

    // At scale 0 frames pass but game time does not: 1 s of 2 remains and the fraction stays 0.5.
    // At scale 1, 30 frames take off 0.5 s.
    Time::SetTimeScale(0);
    button->ShowCooldown(1, 2);
    Runtime::Run(30);
    EXPECT_FLOAT_EQ(button->CooldownRemaining(), 1.0f);
    EXPECT_FLOAT_EQ(button->CooldownFraction(), 0.5f);
    Time::SetTimeScale(1);
    Runtime::Run(30);
    EXPECT_NEAR(button->CooldownRemaining(), 0.5f, 1e-5);
}

TEST_F(TouchButtonTest, CooldownClearsOnZeroBadValuesOrClear) {
    button->useCooldown = true;
    for (float left : {0.0f, -1.0f, std::nanf("")}) {
        // A running cooldown is set first, so the next call has something to clear. Zero, negative
        // and NaN all end it.
        button->ShowCooldown(2, 2);
        button->ShowCooldown(left, 2);
        EXPECT_FALSE(button->IsCoolingDown()) << left;
        EXPECT_EQ(button->CooldownFraction(), 0.0f) << left;
    }
    button->ShowCooldown(2, 2);
    button->ClearCooldown();
    // useCooldown is set, so this tap would be refused if any cooldown were left.
    EXPECT_TRUE(button->Tap());
    // With a total of 0 there is nothing to divide by, so the fraction is fixed at 1 while the 3 s
    // still count.
    button->ShowCooldown(3, 0);
    EXPECT_EQ(button->CooldownFraction(), 1.0f) << "no total: shown as full";
}

TEST_F(TouchButtonTest, ListsForgetDestroyedButtonsWhenTheyGo) {
    auto* second = GameObject::Create("Second")->AddComponent<TouchButton>();
    Runtime::Step();
    EXPECT_EQ(TouchButton::All(), (std::vector<TouchButton*>{button, second}));
    Destroy(&second->gameObject());
    Runtime::Step();
    EXPECT_EQ(TouchButton::All(), (std::vector<TouchButton*>{button}));
    EXPECT_EQ(TouchButton::Find("Second"), nullptr);
    // Between two lookups in one frame, without a frame end in between.
    auto* third = GameObject::Create("Third")->AddComponent<TouchButton>();
    EXPECT_EQ(TouchButton::Find("Third"), third);
    // The lookup above has just returned this button, so the list must drop it at once instead of
    // handing out a dead pointer until the next frame.
    Runtime::DestroyImmediately({&third->gameObject()});
    EXPECT_EQ(TouchButton::All(), (std::vector<TouchButton*>{button}));
    button->ShowCooldown(1, 1);
    Runtime::Step();  // counts down the living only
    EXPECT_LT(button->CooldownRemaining(), 1.0f);
}

// Only awake buttons count down: one on an object that was never active keeps its
// cooldown until it wakes, then counts from there.
TEST_F(TouchButtonTest, CooldownOfAButtonNotYetAwakeWaitsForItsAwake) {
    GameObject* hidden = GameObject::Create("Hidden");
    // Inactive before the component is added, so the button has not woken when its cooldown is
    // set.
    hidden->SetActive(false);
    auto* late = hidden->AddComponent<TouchButton>();
    late->ShowCooldown(0.5f, 0.5f);
    button->ShowCooldown(0.5f, 0.5f);
    // 12 frames are 0.2 s: the awake button goes from 0.5 to 0.3 while the sleeping one stays. The
    // next 12 take them to 0.1 and 0.3.
    Runtime::Run(12);
    EXPECT_FLOAT_EQ(late->CooldownRemaining(), 0.5f);
    EXPECT_NEAR(button->CooldownRemaining(), 0.3f, 1e-5);
    hidden->SetActive(true);
    Runtime::Run(12);
    EXPECT_NEAR(late->CooldownRemaining(), 0.3f, 1e-5);
    EXPECT_NEAR(button->CooldownRemaining(), 0.1f, 1e-5);
    // Cleared, then shown again before a frame ran: counted once a frame, not twice.
    button->ClearCooldown();
    button->ShowCooldown(0.5f, 0.5f);
    // 6 frames take off 0.1 s and leave 0.4. A button entered twice in the count would be down to
    // 0.3.
    Runtime::Run(6);
    EXPECT_NEAR(button->CooldownRemaining(), 0.4f, 1e-5);
    Destroy(hidden);
    Runtime::Run(2);  // a destroyed button leaves the count without harm
    EXPECT_TRUE(button->IsCoolingDown());
}

}  // namespace
