/*
 * Drives buttons, sliders and text fields from a script instead of a player. LoadText parses the
 * script and returns false with a message when a line is malformed; accepted commands then run
 * while the runtime steps its frames. A command waits for a time ("at") or for an object to appear
 * ("when"), and finds its target by name. The script state is static, so the fixture clears it
 * before and after a test to keep commands from reaching the next one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

class ScriptedPressTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        ScriptedInput::Clear();
    }
    void TearDown() override {
        ScriptedInput::Clear();
        Runtime::Reset();
    }
};

// SetUp has just reset the runtime and cleared the script, so the verbs must be there after both
// calls and without any widget.
TEST_F(ScriptedPressTest, UiVerbsExistBeforeAnyButtonIsMade) {
    // A runner loads its script before the first scene has any button.
    EXPECT_TRUE(ScriptedInput::HasAction("press"));
    EXPECT_TRUE(ScriptedInput::HasAction("slider"));
    EXPECT_TRUE(ScriptedInput::HasAction("type"));
    UI::RegisterScriptActions();  // again: harmless
    EXPECT_TRUE(ScriptedInput::HasAction("press"));
}

TEST_F(ScriptedPressTest, PressAtATimeAndWhenTheButtonAppears) {
    GameObject* go = GameObject::Create("Button_Fight");
    int clicks = 0;
    go->AddComponent<Button>()->AddListener([&] { ++clicks; });

    std::string error;
    ASSERT_TRUE(ScriptedInput::LoadText("at 0.5 press Button_Fight\n"
                                        "when Popup_OK press Popup_OK\n",
                                        &error))
        << error;
    // At 60 frames a second, 0.5 s is frame 30. After 29 frames the press is not yet due; two more
    // pass it with a frame to spare for rounding.
    Runtime::Run(29);
    EXPECT_EQ(clicks, 0);
    Runtime::Run(2);
    EXPECT_EQ(clicks, 1);

    GameObject* popup = GameObject::Create("Popup_OK");
    int ok = 0;
    popup->AddComponent<Button>()->AddListener([&] { ++ok; });
    // The "when" command has waited since the script was loaded, and one step after its object
    // exists is enough to run it. Nothing is then left pending.
    Runtime::Step();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(ScriptedInput::Pending(), 0);
}

TEST_F(ScriptedPressTest, PressOfAMissingButtonIsReportedNotFatal) {
    LogCapture log;
    std::string error;
    // The name is looked up only when the command runs, so a script naming an absent object still
    // loads. Leaving the name out is a syntax error and fails at load.
    ASSERT_TRUE(ScriptedInput::LoadText("at 0 press Nowhere\n", &error)) << error;
    Runtime::Step();
    EXPECT_TRUE(log.Contains("Nowhere"));
    EXPECT_TRUE(log.Contains("press"));
    EXPECT_FALSE(ScriptedInput::LoadText("at 0 press\n", &error)) << "the name is required";
}

TEST_F(ScriptedPressTest, SliderAndTypeVerbs) {
    auto* slider = GameObject::Create("Slider_Volume")->AddComponent<Slider>();
    auto* field = GameObject::Create("InputField_PlayerName")->AddComponent<InputField>();
    field->SetCharacterLimit(12);
    std::string ended;
    field->onEndEdit().AddListener([&](const std::string& s) { ended = s; });

    std::string error;
    EXPECT_FALSE(ScriptedInput::LoadText("at 0 slider Slider_Volume 0.5\nat 0 slider Slider_Volume loud\n", &error))
        << "a bad number is refused when the script loads";
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find("\"loud\" is not a number"), std::string::npos) << error;
    ASSERT_TRUE(ScriptedInput::LoadText("at 0 slider Slider_Volume 0.25\n"
                                        "at 0 type InputField_PlayerName Big Rex the Mighty\n",
                                        &error))
        << error;
    Runtime::Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    // The verb takes the rest of the line, spaces included. The limit of 12 counts spaces too, so
    // the cut falls after the one that follows "the" and keeps it.
    EXPECT_EQ(ended, "Big Rex the ");
    EXPECT_EQ(field->text(), "Big Rex the ");
}

}  // namespace
