/*
 * Loads short input scripts, steps the runtime and checks which controls react and what is logged
 * when one cannot. A line starting with "at" runs at a time, one starting with "when" waits for
 * its object, and "then" makes a line wait for the one before it. Script, runtime and screen size
 * are global, so they are cleaned up around a test. Elements get a canvas of their own with a
 * rising sorting order, which lets a test put one thing over another by making it later.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UI.h"
#include "engine/ui/UILayout.h"
#include "tests/engine/ui/CanvasFixture.h"

using namespace engine;

namespace {

class ScriptedPressTest : public ::testing::Test {
protected:
    // Both are cleared here as well as afterwards, so neither script lines nor objects left by
    // other tests can act in this one.
    void SetUp() override {
        Runtime::Reset();
        ScriptedInput::Clear();
    }
    void TearDown() override {
        ScriptedInput::Clear();
        Runtime::Reset();
        // One test widens the screen to 2400x1080, and the size would otherwise carry over into
        // the next.
        UILayout::SetScreen({1280, 720});
    }
    // For scripts that must load. An assertion in a helper returns from the helper only, so the
    // test itself goes on after a failed load, with the parser's message in the output.
    void Load(const std::string& text) {
        std::string error;
        ASSERT_TRUE(ScriptedInput::LoadText(text, &error)) << error;
    }
    // An element laid out on a canvas of its own, drawn above the ones made before it.
    GameObject* OnScreen(const char* name, Vector2 pos = {}, Vector2 size = {300, 120}) {
        GameObject* canvas = GameObject::Create(std::string("Canvas_") + name);
        // The increment comes first: the first canvas gets 1, the next 2, so a newer element wins
        // the hit test where two overlap.
        canvas->AddComponent<Canvas>()->SetSortingOrder(++order);
        return engine::testing::Element(*canvas, name, pos, size);
    }
    // Starts at 0 for a test, since googletest makes a new fixture object for it.
    int order = 0;
};

TEST_F(ScriptedPressTest, UiVerbsExistBeforeAnyButtonIsMade) {
    // A runner loads its script before the first scene has any button.
    EXPECT_TRUE(ScriptedInput::HasAction("press"));
    EXPECT_TRUE(ScriptedInput::HasAction("slider"));
    EXPECT_TRUE(ScriptedInput::HasAction("type"));
    UI::RegisterScriptActions();  // again: harmless
    EXPECT_TRUE(ScriptedInput::HasAction("press"));
}

TEST_F(ScriptedPressTest, PressAtATimeAndWhenTheButtonAppears) {
    GameObject* go = OnScreen("Button_Fight");
    int clicks = 0;
    go->AddComponent<Button>()->AddListener([&] { ++clicks; });

    std::string error;
    // The second line names an object that does not exist yet. It loads all the same and waits,
    // without holding up the first.
    ASSERT_TRUE(ScriptedInput::LoadText("at 0.5 press Button_Fight\n"
                                        "when Popup_OK press Popup_OK\n",
                                        &error))
        << error;
    // At 60 frames a second half a second is 30 frames: after 29 nothing may have happened, after
    // 31 the press must have.
    Runtime::Run(29);
    EXPECT_EQ(clicks, 0);
    Runtime::Run(2);
    EXPECT_EQ(clicks, 1);

    GameObject* popup = OnScreen("Popup_OK", {0, 300});
    int ok = 0;
    popup->AddComponent<Button>()->AddListener([&] { ++ok; });
    // One step is enough for the waiting line to find the new button and click it, after which the
    // script has nothing left to do.
    Runtime::Step();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(ScriptedInput::Pending(), 0);
}

TEST_F(ScriptedPressTest, PressOfAMissingButtonIsReportedNotFatal) {
    LogCapture log;
    std::string error;
    // A missing name is found out only when the line runs, because objects may come and go after
    // loading. A line without a name is refused at once.
    ASSERT_TRUE(ScriptedInput::LoadText("at 0 press Nowhere\n", &error)) << error;
    Runtime::Step();
    EXPECT_TRUE(log.Contains("Nowhere"));
    EXPECT_TRUE(log.Contains("press"));
    EXPECT_FALSE(ScriptedInput::LoadText("at 0 press\n", &error)) << "the name is required";
}

TEST_F(ScriptedPressTest, SliderAndTypeVerbs) {
    auto* slider = OnScreen("Slider_Volume", {0, 200})->AddComponent<Slider>();
    auto* field = OnScreen("InputField_PlayerName", {0, -200})->AddComponent<InputField>();
    // Counted in letters and spaces, "Big Rex the " is exactly 12, so the scripted text is cut
    // there and keeps its trailing space.
    field->SetCharacterLimit(12);
    std::string ended;
    // Records the text handed over when editing ends, which shows that the verb finishes the edit
    // as well as filling the field.
    field->onEndEdit().AddListener([&](const std::string& s) { ended = s; });

    std::string error;
    EXPECT_FALSE(ScriptedInput::LoadText("at 0 slider Slider_Volume 0.5\nat 0 slider Slider_Volume loud\n", &error))
        << "a bad number is refused when the script loads";
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find("\"loud\" is not a number"), std::string::npos) << error;
    // The text to type is the rest of the line, spaces included, without quotes.
    ASSERT_TRUE(ScriptedInput::LoadText("at 0 slider Slider_Volume 0.25\n"
                                        "at 0 type InputField_PlayerName Big Rex the Mighty\n",
                                        &error))
        << error;
    Runtime::Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(ended, "Big Rex the ");
    EXPECT_EQ(field->text(), "Big Rex the ");
}

// A scripted press is a click at the button's centre: it fails, in one line saying why,
// where a person's click would, and `when` waits until a click would work.
TEST_F(ScriptedPressTest, APressIsAClickAtTheCentreAndWhenWaitsUntilItWouldWork) {
    int clicks = 0;
    GameObject* quick = OnScreen("Button_QuickFight", {-400, 0});
    quick->AddComponent<Image>();
    quick->AddComponent<Button>()->AddListener([&] { ++clicks; });
    // Made later, so its canvas lies above the button's, and at 1920x1080 units it covers the
    // button's centre.
    GameObject* picture = OnScreen("Fond_ModeSelection", {}, {1920, 1080});
    Image* art = picture->AddComponent<Image>();

    const struct {
        std::string line;
        std::string why;
    } refusals[] = {
        {"press Button_QuickFight", "input: press Button_QuickFight: it is covered by Fond_ModeSelection"},
        {"press Nowhere", "input: press Nowhere: no active object of that name with a Button"},
        {"slider Button_QuickFight 0.5",
         "input: slider Button_QuickFight: no active object of that name with a Slider"},
    };
    for (const auto& r : refusals) {
        ScriptedInput::Clear();
        Load("at 0 " + r.line + "\n");
        // Capturing starts after the script has loaded, and the whole list is compared, so a
        // refusal must be exactly one line.
        LogCapture log;
        Runtime::Step();
        EXPECT_EQ(log.Lines(), std::vector<std::string>{r.why}) << r.line;
    }
    EXPECT_EQ(clicks, 0);

    ScriptedInput::Clear();
    // The button exists and is active from the start, so being there is not enough to end the
    // wait.
    Load("when Button_QuickFight press Button_QuickFight\n");
    Runtime::Run(10);
    EXPECT_EQ(clicks, 0) << "covered: not yet";
    // The picture is still drawn but lets the click through, so the waiting press goes off on the
    // next step.
    art->SetRaycastTarget(false);
    Runtime::Step();
    EXPECT_EQ(clicks, 1);

    // Off screen on a narrow screen, there on a wide one.
    quick->GetComponent<RectTransform>()->SetAnchoredPosition({-1100, 0});
    ScriptedInput::Clear();
    Load("at 0 press Button_QuickFight\n");
    LogCapture log;
    Runtime::Step();
    EXPECT_TRUE(log.Contains("input: press Button_QuickFight: it is off screen")) << log.Lines().front();
    UILayout::SetScreen({2400, 1080});
    ScriptedInput::Clear();
    Load("at 0 press Button_QuickFight\n");
    Runtime::Step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScriptedPressTest, WhatAScriptStillWaitsForIsReportedWithItsLine) {
    GameObject* ok = OnScreen("Button_OK");
    // Visible and uncovered but switched off, so the wait has to report this reason and not a
    // missing object.
    ok->AddComponent<Button>()->SetInteractable(false);
    GameObject* panel = OnScreen("Panel_Hidden");
    panel->GetComponent<RectTransform>();
    // OnScreen returns the element, so its canvas is reached through the parent. The element
    // itself stays active.
    panel->transform().parent()->gameObject().GetComponent<Canvas>()->SetEnabled(false);
    Load("# waits\n"
         "when Button_OK press Button_OK\n"
         "then when Button_Next press Button_Next\n"
         "when Panel_Hidden log shown\n"
         "when Button_Gone after 2 press Button_Gone\n");
    // A few frames let the waits begin. Capturing starts only after them, so the list holds
    // nothing but the report.
    Runtime::Run(5);
    LogCapture log;
    ScriptedInput::ReportWaiting();
    const std::vector<std::string> expected = {
        "input: line 2: still waiting for Button_OK (to press Button_OK): it is not interactable",
        "input: line 4: still waiting for Panel_Hidden (to log shown): its canvas is hidden",
        "input: line 5: still waiting for Button_Gone (to press Button_Gone): there is no active object of that name",
    };
    EXPECT_EQ(log.Lines(), expected) << "line 3 waits for line 2, not for its object";
}

}  // namespace
