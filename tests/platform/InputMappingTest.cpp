/*
 * Checks how key and gamepad bindings are read from JSON, with no window and no SDL start-up. One
 * test loads the shipped mapping from disk and looks up its tables by SDL key, button and axis
 * code. The other feeds small broken texts to the parser and expects each to be refused with a
 * message that names the faulty entry. Both rely on a result that tests false on failure and on an
 * error string filled in through a pointer.
 */
#include <gtest/gtest.h>

#include <map>

#include <SDL.h>

#include "platform/InputMapping.h"

using platform::InputBinding;
using platform::InputMapping;

namespace {

// Built from a compile-time path, so the result does not depend on the folder the test is run
// from.
std::string ContentDir() { return std::string(SAURIA_SOURCE_DIR) + "/content"; }

// One key can carry several bindings, so the kind picks among them and the first match wins. Null
// means the key is unbound or has no binding of that kind. The pointer leads into the mapping's
// own list, so the mapping must outlive it.
const InputBinding* Bound(const InputMapping& m, SDL_Keycode key, InputBinding::Kind kind) {
    auto it = m.keys.find(static_cast<int>(key));
    if (it == m.keys.end()) return nullptr;
    for (const InputBinding& b : it->second)
        if (b.kind == kind) return &b;
    return nullptr;
}

TEST(InputMappingTest, TheShippedMappingReachesEveryFightControl) {
    std::string error;
    auto m = InputMapping::LoadFile(InputMapping::DefaultPath(ContentDir()), &error);
    // Asserts rather than expects, because everything below dereferences the mapping.
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->joystick, "JoystickMovement");
    EXPECT_EQ(m->touchpad, "TouchPadCam");

    const InputBinding* up = Bound(*m, SDLK_w, InputBinding::Kind::Move);
    ASSERT_TRUE(up);
    // Up is positive y and left is negative x, each of length one.
    EXPECT_EQ(up->direction, (engine::Vector2{0, 1}));
    ASSERT_TRUE(Bound(*m, SDLK_LEFT, InputBinding::Kind::Move));
    EXPECT_EQ(Bound(*m, SDLK_LEFT, InputBinding::Kind::Move)->direction, (engine::Vector2{-1, 0}));
    ASSERT_TRUE(Bound(*m, SDLK_e, InputBinding::Kind::Look));

    // Every touch button of the fighter has a key and a gamepad input.
    for (const char* button :
         {"Button_Attack_Combo", "Button_Guard", "Button_Attack_Projectile", "Button_SpecialAttack", "Button_LockOn"}) {
        // The flags gather over all the bindings, so one match anywhere is enough. The kind is
        // tested before front(), which must not be called on an empty target list.
        bool key = false, pad = false;
        for (auto& [code, list] : m->keys)
            for (auto& b : list) key |= b.kind == InputBinding::Kind::TouchButton && b.targets.front() == button;
        // A button or a trigger will do. They sit in separate tables because SDL numbers buttons
        // and axes independently: 4 is both the left trigger's axis and the Back button.
        for (auto* table : {&m->padButtons, &m->padTriggers})
            for (auto& [code, list] : *table)
                for (auto& b : list) pad |= b.kind == InputBinding::Kind::TouchButton && b.targets.front() == button;
        EXPECT_TRUE(key) << button;
        EXPECT_TRUE(pad) << button;
    }
    EXPECT_EQ(m->KeyCaption("Button_Attack_Combo"), "J") << "the first key listed is shown";
    EXPECT_TRUE(m->padTriggers.count(SDL_CONTROLLER_AXIS_TRIGGERLEFT));

    // Pause and back press interface buttons by name, pause first for P.
    const InputBinding* pause = Bound(*m, SDLK_p, InputBinding::Kind::UiButton);
    ASSERT_TRUE(pause);
    // Order matters here, so the first target is compared; for Escape below, Button_Back may stand
    // anywhere in the list.
    EXPECT_EQ(pause->targets.front(), "Button_Pause");
    const InputBinding* back = Bound(*m, SDLK_ESCAPE, InputBinding::Kind::UiButton);
    ASSERT_TRUE(back);
    EXPECT_NE(std::find(back->targets.begin(), back->targets.end(), "Button_Back"), back->targets.end());

    // The focus: arrows and Return, the d-pad and A.
    using platform::FocusAction;
    const std::map<int, FocusAction> keys{{SDLK_UP, FocusAction::Up},        {SDLK_DOWN, FocusAction::Down},
                                          {SDLK_LEFT, FocusAction::Left},    {SDLK_RIGHT, FocusAction::Right},
                                          {SDLK_RETURN, FocusAction::Press}, {SDLK_KP_ENTER, FocusAction::Press}};
    // Compares whole maps, so an extra focus key fails just as a missing one does.
    EXPECT_EQ(m->focusKeys, keys);
    const std::map<int, FocusAction> pad{{SDL_CONTROLLER_BUTTON_DPAD_UP, FocusAction::Up},
                                         {SDL_CONTROLLER_BUTTON_DPAD_DOWN, FocusAction::Down},
                                         {SDL_CONTROLLER_BUTTON_DPAD_LEFT, FocusAction::Left},
                                         {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, FocusAction::Right},
                                         {SDL_CONTROLLER_BUTTON_A, FocusAction::Press}};
    EXPECT_EQ(m->focusPadButtons, pad);
}

TEST(InputMappingTest, AMalformedMappingIsRefusedWithWhatAndWhere) {
    // Out-of-range numbers get the same wording as wrong types: a lookSpeed of -3 and a deadZone
    // of 1.5 are both refused with "must be a number".
    struct Case {
        const char* json;
        const char* expected;  // in the error
    } cases[] = {
        {"{ \"keyboard\": ", "not valid JSON"},
        {"[]", "not an object"},
        {"{\"keyboards\": {}}", "unknown entry \"keyboards\""},
        {"{\"keyboard\": {\"move\": {\"up\": [\"NoSuchKey\"]}}}", "keyboard.move.up: no key named \"NoSuchKey\""},
        {"{\"keyboard\": {\"move\": {\"forward\": [\"W\"]}}}", "keyboard.move: unknown entry \"forward\""},
        {"{\"keyboard\": {\"touchButtons\": {\"Button_Guard\": []}}}",
         "keyboard.touchButtons.Button_Guard must be a non-empty list"},
        {"{\"keyboard\": {\"touchButtons\": {\"Button_Guard\": \"K\"}}}",
         "keyboard.touchButtons.Button_Guard must be a non-empty list"},
        {"{\"keyboard\": {\"uiButtons\": [{\"inputs\": [\"P\"]}]}}",
         "keyboard.uiButtons[0] needs \"inputs\" and \"press\""},
        {"{\"keyboard\": {\"lookSpeed\": -3}}", "keyboard.lookSpeed must be a number"},
        {"{\"gamepad\": {\"touchButtons\": {\"Button_Guard\": [\"triangle\"]}}}",
         "gamepad.touchButtons.Button_Guard: no gamepad button or trigger named \"triangle\""},
        {"{\"gamepad\": {\"touchButtons\": {\"Button_Guard\": [\"leftx\"]}}}",
         "no gamepad button or trigger named \"leftx\""},
        {"{\"gamepad\": {\"deadZone\": 1.5}}", "gamepad.deadZone must be a number"},
        {"{\"joystick\": 3}", "\"joystick\" must be an object name"},
        {"{\"mouse\": {\"dragScale\": \"fast\"}}", "mouse.dragScale must be a number"},
        {"{\"keyboard\": {\"focus\": {\"press\": [\"Enterr\"]}}}", "keyboard.focus.press: no key named \"Enterr\""},
        {"{\"keyboard\": {\"focus\": {\"back\": [\"Escape\"]}}}", "keyboard.focus: unknown entry \"back\""},
        {"{\"keyboard\": {\"focus\": {\"up\": [\"Up\"], \"down\": [\"Up\"]}}}", "\"Up\" is already a focus input"},
        {"{\"gamepad\": {\"focus\": {\"press\": [\"lefttrigger\"]}}}", "gamepad.focus.press: no gamepad button named"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the case before cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(InputMapping::Parse(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n  gave: " << error;
    }
    std::string error;
    EXPECT_FALSE(InputMapping::LoadFile("/nonexistent/Mapping.json", &error));
    // The path has to be in the message, since a missing file has no entry to point at.
    EXPECT_NE(error.find("/nonexistent/Mapping.json"), std::string::npos) << error;
    EXPECT_TRUE(InputMapping::Parse("{}", &error)) << "an empty mapping is valid: nothing is bound";
}

}  // namespace
