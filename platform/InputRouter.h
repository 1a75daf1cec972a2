#pragma once
// Mouse, touch, keyboard and gamepads onto the game's controls. Events are taken
// between frames and acted on at the start of the next one (the frame system
// "desktop input", at EarlyUpdate), the way a scripted press is:
//  - a pointer (the mouse's left button or a finger) goes to the topmost interface
//    element under it: a Button is pressed when the pointer is let go over it, a
//    touch button is held while the pointer is down, the joystick follows the
//    pointer, a touchpad gets the pointer's drag, a slider its position, and a text
//    field takes the keyboard once clicked (Return confirms, Escape leaves);
//  - the right mouse button drags the camera touchpad anywhere on the screen (the
//    mapping's, else whichever touchpad is on screen);
//  - keys and gamepad buttons press touch buttons and interface buttons by name,
//    move the joystick and turn the touchpad, as content/input/Mapping.json says;
//  - while no fight controls are on screen (the movement joystick is not shown: the
//    menus, the pause menu, popups), the mapping's focus keys (arrows, Return, the
//    d-pad, A) move and press the focus between interface controls instead
//    (engine/ui/UIFocus, through the same hit test as a click); in a fight they keep
//    their fight bindings. Pressing the pointer hides the focus until the next key.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UIFocus.h"
#include "platform/InputMapping.h"

namespace engine {
class Component;
class GameObject;
class InputField;
}  // namespace engine

namespace platform {

class InputRouter {
public:
    explicit InputRouter(InputMapping mapping);
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;
    ~InputRouter();

    // The screen the interface is laid out on (pixels), for pointer positions.
    void SetScreen(engine::Vector2 size, engine::Vector2 pointerScale);
    void Handle(const SDL_Event& event);
    // What the events since the last frame do (called at the frame's start).
    void ApplyFrame();

    // A pointer is down on this element (its pressed look).
    bool IsHeld(const engine::GameObject& object) const;
    // The text field being typed into, and what has been typed so far.
    const engine::InputField* Focused() const;
    const std::string& Typed() const { return typed_; }
    const InputMapping& mapping() const { return mapping_; }
    // The key focus, and whether keys drive it this frame (no fight controls on screen).
    const engine::UIFocus& focus() const { return focus_; }
    bool FocusInUse() const { return menus_; }
    // The window went to the background: at the next frame every held pointer, key,
    // stick and touch button is let go (no release would come for them).
    void LetGoOfEverything();

private:
    enum class PointerKind { None, Button, TouchButton, Joystick, TouchPad, Slider, InputField };
    struct Pointer {
        PointerKind kind = PointerKind::None;
        engine::Ref<engine::Component> target;
        engine::Ref<engine::GameObject> object;
        engine::Vector2 last;
    };
    struct Pending {
        enum class Type { PointerDown, PointerMove, PointerUp, Key, PadButton, PadTrigger, LetGo } type;
        long long pointer = 0;
        engine::Vector2 position;
        int code = 0;  // Key, PadButton, PadTrigger: SDL key code, button or axis
        bool down = false;
        bool repeat = false;  // a held key's repeat: moves the focus again, nothing else
    };

    void PointerDown(long long id, engine::Vector2 p);
    void PointerMove(long long id, engine::Vector2 p);
    void PointerUp(long long id, engine::Vector2 p);
    void Follow(Pointer& ptr, engine::Vector2 p);
    void Bindings(const std::vector<InputBinding>* list, bool down);
    void KeyOrButton(const Pending& e);
    void Focus(FocusAction action);
    // The movement joystick is on screen: keys drive the fighter, not the focus.
    bool FightControlsShown() const;
    void PressFirstUiButton(const std::vector<std::string>& names);
    void BeginTyping(engine::InputField* field);
    void LetGo();
    void ApplySticks();
    void HandleText(const SDL_Event& e);
    void EndTyping(bool confirm);
    // Inside the frame: the field takes what was typed at once (a click elsewhere).
    void LeaveTyping();

    InputMapping mapping_;
    int systemId_ = 0;
    engine::Vector2 screen_{1280, 720};
    engine::Vector2 pointerScale_{1, 1};
    std::vector<Pending> pending_;
    std::map<long long, Pointer> pointers_;
    std::set<int> heldKeys_;
    // Keys and pad buttons whose press went to the focus: their release goes nowhere.
    std::set<int> focusKeysDown_, focusPadButtonsDown_;
    engine::UIFocus focus_;
    bool menus_ = true;
    std::map<int, bool> triggerDown_;
    std::vector<SDL_GameController*> pads_;
    engine::Vector2 rightDrag_;
    bool rightDragging_ = false;
    engine::Vector2 lastRightMouse_;
    bool drivingJoystick_ = false;
    engine::Ref<engine::InputField> focused_;
    std::string typed_;
    std::vector<std::pair<engine::Ref<engine::InputField>, std::string>> pendingText_;
};

}  // namespace platform
