#pragma once
// What keys, the mouse and gamepads do, read from content/input/Mapping.json. Every
// binding lands on a control the game already has: the movement joystick, the camera
// touchpad, touch buttons by object name, and interface buttons by object name (the
// first one of a list that a click could reach gets the press). The focus keys move
// and press the focus between interface controls (engine/ui/UIFocus) while no fight
// controls are on screen; in a fight the same keys keep their fight bindings.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace platform {

struct InputBinding {
    enum class Kind { Move, Look, TouchButton, UiButton };
    Kind kind = Kind::Move;
    engine::Vector2 direction;         // Move, Look: unit direction
    std::vector<std::string> targets;  // TouchButton: one name; UiButton: candidates in order
};

// What a focus key does.
enum class FocusAction { Up, Down, Left, Right, Press };

struct InputMapping {
    std::string joystick = "JoystickMovement";
    std::string touchpad = "TouchPadCam";
    float mouseDragScale = 15;  // touchpad units per reference-screen pixel of drag
    float keyLookSpeed = 60;    // touchpad units held while a look key is down
    float padDeadZone = 0.25f;  // stick travel ignored, 0..1
    float padLookSpeed = 60;    // touchpad units at a full right stick
    float padTriggerThreshold = 0.5f;

    // Keyed by SDL key code, gamepad button and gamepad axis (triggers).
    std::map<int, std::vector<InputBinding>> keys;
    std::map<int, std::vector<InputBinding>> padButtons;
    std::map<int, std::vector<InputBinding>> padTriggers;
    // The focus keys, by SDL key code and gamepad button.
    std::map<int, FocusAction> focusKeys;
    std::map<int, FocusAction> focusPadButtons;

    // The first key listed for each touch button.
    std::map<std::string, std::string, std::less<>> keyCaptions;

    // The first key bound to a touch button, for its caption ("J"); empty when none.
    std::string KeyCaption(std::string_view touchButton) const;

    // Null with *error (one line: what and where) for a malformed mapping.
    static std::optional<InputMapping> Parse(std::string_view json, std::string* error);
    static std::optional<InputMapping> LoadFile(const std::string& path, std::string* error);
    static std::string DefaultPath(const std::string& contentDir) { return contentDir + "/input/Mapping.json"; }
};

}  // namespace platform
