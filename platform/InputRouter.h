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
//    move the joystick and turn the touchpad, as content/input/Mapping.json says.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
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

private:
    enum class PointerKind { None, Button, TouchButton, Joystick, TouchPad, Slider, InputField };
    struct Pointer {
        PointerKind kind = PointerKind::None;
        engine::Ref<engine::Component> target;
        engine::Ref<engine::GameObject> object;
        engine::Vector2 last;
    };
    struct Pending {
        enum class Type { PointerDown, PointerMove, PointerUp, TouchButtonDown, TouchButtonUp, UiPress } type;
        long long pointer = 0;
        engine::Vector2 position;
        std::vector<std::string> names;
    };

    void PointerDown(long long id, engine::Vector2 p);
    void PointerMove(long long id, engine::Vector2 p);
    void PointerUp(long long id, engine::Vector2 p);
    void Follow(Pointer& ptr, engine::Vector2 p);
    void Bindings(const std::vector<InputBinding>* list, bool down);
    void PressFirstUiButton(const std::vector<std::string>& names);
    void ApplySticks();
    void HandleText(const SDL_Event& e);
    void EndTyping(bool confirm);

    InputMapping mapping_;
    int systemId_ = 0;
    engine::Vector2 screen_{1280, 720};
    engine::Vector2 pointerScale_{1, 1};
    std::vector<Pending> pending_;
    std::map<long long, Pointer> pointers_;
    std::set<int> heldKeys_;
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
