/*
 * Turns SDL events into presses, drags and stick input on the engine's controls. Handle runs
 * between frames and mostly queues what it gets in pending_; ApplyFrame, registered as an early
 * frame system, takes the queue, decides once whether keys drive the focus or the fight, replays
 * the events in order and finishes with ApplySticks. Presses and releases travel through the
 * queue, while held state (heldKeys_, the right mouse drag, gamepad axes) is read once per frame.
 * A pointer stays tied to the element it went down on through pointers_ until it is let go. While
 * focused_ is set, keys edit typed_ instead of entering the queue.
 */
#include "platform/InputRouter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchPad.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UI.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIPointer.h"

namespace platform {
namespace {

using engine::Vector2;
// The mouse's id in pointers_, which it shares with the finger ids SDL hands out.
constexpr long long kMouse = -1;

// Press has no direction and would fall into the default as Right, so Focus deals with it before
// calling this.
engine::UIFocus::Direction ToDirection(FocusAction a) {
    switch (a) {
        case FocusAction::Up: return engine::UIFocus::Direction::Up;
        case FocusAction::Down: return engine::UIFocus::Direction::Down;
        case FocusAction::Left: return engine::UIFocus::Direction::Left;
        default: return engine::UIFocus::Direction::Right;
    }
}

// The joysticks of that name on screen (the own fighter's), else the first live one.
std::vector<engine::Joystick*> Sticks(const std::string& name) {
    // Several sticks may share the name, so callers get each drawn one; the result is empty only
    // when Find has none either.
    std::vector<engine::Joystick*> out;
    for (engine::Joystick* j : engine::Joystick::All())
        if (j->isActiveAndEnabled() && j->name() == name && engine::Canvas::IsDrawn(j->gameObject())) out.push_back(j);
    if (out.empty())
        if (engine::Joystick* j = engine::Joystick::Find(name)) out.push_back(j);
    return out;
}

// The touchpad of that name on screen, else any touchpad on screen (the menu's and the
// customisation's cameras have their own), else the first live one of that name.
engine::TouchPad* Pad(const std::string& name) {
    engine::TouchPad* other = nullptr;
    for (engine::TouchPad* t : engine::TouchPad::All()) {
        if (!t->isActiveAndEnabled() || !engine::Canvas::IsDrawn(t->gameObject())) continue;
        if (t->name() == name) return t;
        if (!other) other = t;
    }
    return other ? other : engine::TouchPad::Find(name);
}

// A drawn, enabled button wins over others of the same name; Find is only the fallback, so the
// result may be a button that is not on screen, or null.
engine::TouchButton* FindTouchButton(const std::string& name) {
    for (engine::TouchButton* b : engine::TouchButton::All())
        if (b->isActiveAndEnabled() && b->name() == name && engine::Canvas::IsDrawn(b->gameObject())) return b;
    return engine::TouchButton::Find(name);
}

// Maps SDL's 16-bit range to about -1..1. SDL counts stick travel downwards as positive, so
// ApplySticks negates the vertical axes.
float Axis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    return static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
}

Vector2 DeadZone(Vector2 v, float zone) {
    float m = v.Magnitude();
    // Also catches a resting stick of length 0 when the zone is 0, which would divide by zero
    // below.
    if (m <= zone) return {};
    float scaled = std::min(1.0f, (m - zone) / (1 - zone));
    return v / m * scaled;
}

}  // namespace

InputRouter::InputRouter(InputMapping mapping) : mapping_(std::move(mapping)) {
    // The callback holds a raw this, so the router must stay at one address and the destructor has
    // to unregister it.
    systemId_ = engine::Runtime::AddSystem(engine::FramePhase::EarlyUpdate, "desktop input", [this] { ApplyFrame(); });
}

InputRouter::~InputRouter() {
    // Unregistered first, so no frame can call ApplyFrame on a router being torn down.
    engine::Runtime::RemoveSystem(systemId_);
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
}

// Mouse positions are multiplied by pointerScale: with a scale of 2, a mouse at (100, 50) becomes
// (200, 100). Fingers use only size.
void InputRouter::SetScreen(Vector2 size, Vector2 pointerScale) {
    screen_ = size;
    pointerScale_ = pointerScale;
}

// Runs outside the frame, so controls are not pressed from here. What changes at once is the
// router's own state: held keys, typed text, open gamepads, the right drag and the hidden focus.
void InputRouter::Handle(const SDL_Event& e) {
    auto at = [&](float x, float y) { return Vector2{x * pointerScale_.x, y * pointerScale_.y}; };
    // The pointer takes over from the keys.
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) focus_.Hide();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a finger as a mouse; taking both would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // fingers come as finger events
            Vector2 p = at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT)
                pending_.push_back({down ? Pending::Type::PointerDown : Pending::Type::PointerUp, kMouse, p, {}});
            else if (e.button.button == SDL_BUTTON_RIGHT) {
                // The right button makes no pointer and hits no element. It only marks where the
                // drag starts; ApplySticks turns the sum into camera movement.
                rightDragging_ = down;
                lastRightMouse_ = p;
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vector2 p = at(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            if (rightDragging_) {
                // Several motions can arrive in one frame, so they are summed: 3 pixels and then 4
                // give 7.
                rightDrag_ = rightDrag_ + (p - lastRightMouse_);
                lastRightMouse_ = p;
            }
            // A press still waiting in the queue is not in pointers_ yet, so a non-empty queue
            // also lets the motion through. Otherwise the first part of a quick drag would be
            // lost. A motion that turns out to belong to no pointer is dropped by PointerMove.
            if (pointers_.count(kMouse) || !pending_.empty())
                pending_.push_back({Pending::Type::PointerMove, kMouse, p, {}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, 0..1, so the screen size
            // alone makes them pixels.
            Vector2 p{e.tfinger.x * screen_.x, e.tfinger.y * screen_.y};
            auto type = e.type == SDL_FINGERDOWN ? Pending::Type::PointerDown
                        : e.type == SDL_FINGERUP ? Pending::Type::PointerUp
                                                 : Pending::Type::PointerMove;
            pending_.push_back({type, static_cast<long long>(e.tfinger.fingerId), p, {}});
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Typing swallows the key here, before heldKeys_ and the queue, so writing a letter
            // neither moves the fighter nor presses a button.
            if (focused_) {
                HandleText(e);
                break;
            }
            int key = static_cast<int>(e.key.keysym.sym);
            bool down = e.type == SDL_KEYDOWN;
            // This set changes at once, not at the next frame. A key tapped between two frames
            // therefore gives no stick movement, though its queued press and release still reach
            // the bindings.
            if (!e.key.repeat) {
                if (down)
                    heldKeys_.insert(key);
                else
                    heldKeys_.erase(key);
            }
            Pending p{Pending::Type::Key, 0, {}};
            p.code = key;
            p.down = down;
            // Repeats are queued too, because a held direction key keeps stepping the focus;
            // KeyOrButton drops them for the fight bindings.
            p.repeat = e.key.repeat != 0;
            pending_.push_back(p);
            break;
        }
        // Letters come as text events, separate from key events, so HandleText only needs the
        // editing keys.
        case SDL_TEXTINPUT:
            // What the field shows while typing is what it will keep.
            if (engine::InputField* field = focused_.Get())
                typed_ = engine::InputField::CapCharacters(typed_ + e.text.text, field->characterLimit());
            break;
        // Here which is a device index, as SDL_GameControllerOpen wants; in the removal event
        // below it is an instance id, hence the different lookup.
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(pads_, [&](SDL_GameController* p) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) != e.cdevice.which) return false;
                SDL_GameControllerClose(p);
                return true;
            });
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pending p{Pending::Type::PadButton, 0, {}};
            p.code = e.cbutton.button;
            p.down = e.type == SDL_CONTROLLERBUTTONDOWN;
            pending_.push_back(p);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Axes without a trigger binding, the sticks among them, stop here; ApplySticks reads
            // the sticks directly.
            auto it = mapping_.padTriggers.find(e.caxis.axis);
            if (it == mapping_.padTriggers.end()) break;
            bool down = e.caxis.value / 32767.0f >= mapping_.padTriggerThreshold;
            // A trigger sends many values but should press once, so only a crossing of the
            // threshold is queued. With a threshold of 0.5, the values 0.3, 0.6, 0.8, 0.4 give a
            // press at 0.6 and a release at 0.4. A new axis starts as not down.
            bool& was = triggerDown_[e.caxis.axis];
            if (down != was) {
                was = down;
                Pending p{Pending::Type::PadTrigger, 0, {}};
                p.code = e.caxis.axis;
                p.down = down;
                pending_.push_back(p);
            }
            break;
        }
        default: break;
    }
}

// Acts at once: called inside the frame.
void InputRouter::Bindings(const std::vector<InputBinding>* list, bool down) {
    if (!list) return;
    // Move and Look bindings are passed over: they act for as long as a key is held, so
    // ApplySticks reads them from heldKeys_.
    for (const InputBinding& b : *list) {
        // A touch button binding must carry at least one name, since front() is taken unchecked.
        if (b.kind == InputBinding::Kind::TouchButton) {
            if (engine::TouchButton* t = FindTouchButton(b.targets.front())) {
                if (down)
                    t->Press();
                else
                    t->Release();
            }
        } else if (b.kind == InputBinding::Kind::UiButton && down) {
            // Interface buttons act on the press alone; their release does nothing.
            PressFirstUiButton(b.targets);
        }
    }
}

// Offers a press to the focus first and to the fight bindings second. Whoever took the press also
// gets the release, even if the fight controls appeared or went away in between.
void InputRouter::KeyOrButton(const Pending& e) {
    const bool pad = e.type == Pending::Type::PadButton;
    const auto& focusTable = pad ? mapping_.focusPadButtons : mapping_.focusKeys;
    std::set<int>& focusDown = pad ? focusPadButtonsDown_ : focusKeysDown_;
    auto focusKey = focusTable.find(e.code);
    if (e.down && menus_ && focusKey != focusTable.end()) {
        // A held direction steps on; a held confirm presses once.
        if (!e.repeat || focusKey->second != FocusAction::Press) Focus(focusKey->second);
        // Remembered so the release can be matched. Without it, a key pressed in a menu and let go
        // in a fight would release a touch button it did not press.
        if (!e.repeat) focusDown.insert(e.code);
        return;
    }
    // erase returns 1 when the focus had taken the press, which ends the release here.
    if (!e.down && focusDown.erase(e.code)) return;
    // A key held in a fight thus gives one Press and one Release.
    if (e.repeat) return;
    const auto& table = pad ? mapping_.padButtons : mapping_.keys;
    auto it = table.find(e.code);
    Bindings(it == table.end() ? nullptr : &it->second, e.down);
}

void InputRouter::Focus(FocusAction action) {
    if (action != FocusAction::Press) {
        focus_.Move(ToDirection(action), screen_);
        return;
    }
    // When the pressed object holds a usable text field, typing starts just as after a click on
    // it.
    if (engine::GameObject* go = focus_.Press(screen_))
        if (auto* field = go->GetComponent<engine::InputField>(); field && field->IsUsable()) BeginTyping(field);
}

bool InputRouter::FightControlsShown() const {
    for (engine::Joystick* j : engine::Joystick::All())
        if (j->isActiveAndEnabled() && j->name() == mapping_.joystick && engine::Canvas::IsDrawn(j->gameObject()))
            return true;
    return false;
}

// Queued rather than done here, so presses already waiting are carried out first and then released
// with the rest.
void InputRouter::LetGoOfEverything() { pending_.push_back({Pending::Type::LetGo, 0, {}}); }

// Touch buttons and joysticks get their Release; a held Button is merely forgotten, so it does not
// count as clicked. A pointer's later release finds no entry and is ignored.
void InputRouter::LetGo() {
    for (auto& [id, ptr] : pointers_) {
        engine::Component* c = ptr.target.Get();
        if (!c) continue;
        if (ptr.kind == PointerKind::TouchButton) static_cast<engine::TouchButton*>(c)->Release();
        if (ptr.kind == PointerKind::Joystick) static_cast<engine::Joystick*>(c)->Release();
    }
    pointers_.clear();
    // Keys whose press went to the focus are skipped, as they hold no touch button.
    for (int key : heldKeys_)
        if (auto it = mapping_.keys.find(key); it != mapping_.keys.end() && !focusKeysDown_.count(key))
            Bindings(&it->second, false);
    // With no key left, ApplySticks at the end of this same frame also releases a joystick the
    // keys were driving, unless a gamepad stick is moving it.
    heldKeys_.clear();
    focusKeysDown_.clear();
    focusPadButtonsDown_.clear();
    for (auto& [axis, down] : triggerDown_)
        if (down) {
            // Cleared so that the next value over the threshold counts as a new press.
            down = false;
            if (auto it = mapping_.padTriggers.find(axis); it != mapping_.padTriggers.end())
                Bindings(&it->second, false);
        }
    rightDragging_ = false;
    rightDrag_ = {};
}

void InputRouter::HandleText(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN) return;
    SDL_Keycode k = e.key.keysym.sym;
    if (k == SDLK_RETURN || k == SDLK_KP_ENTER)
        EndTyping(true);
    else if (k == SDLK_ESCAPE)
        EndTyping(false);
    else if (k == SDLK_BACKSPACE && !typed_.empty()) {
        // Drop one whole UTF-8 character.
        size_t i = typed_.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(typed_[i]) & 0xC0) == 0x80) --i;
        // The loop has stepped back over continuation bytes (10xxxxxx) to the character's first
        // byte. For "aé", bytes 61 C3 A9, i goes from 2 to 1 and "a" remains.
        typed_.erase(i);
    }
}

// Leaves typing mode either way; without confirm the text is thrown away and the field is not
// touched. The field is read before focused_ is reset, since the reset loses it.
void InputRouter::EndTyping(bool confirm) {
    engine::InputField* field = focused_.Get();
    focused_.Reset();
    SDL_StopTextInput();
    if (confirm && field) {
        std::string text = typed_;
        engine::Ref<engine::InputField> ref(field);
        // Confirmed inside the frame, as a scripted `type` is.
        pendingText_.push_back({ref, text});
    }
    typed_.clear();
}

// Field and text are copied first because EndTyping clears both. It is told not to confirm, or the
// text would be submitted a second time at a later frame.
void InputRouter::LeaveTyping() {
    engine::InputField* field = focused_.Get();
    std::string text = typed_;
    EndTyping(false);
    if (field) field->SubmitText(std::move(text));
}

const engine::InputField* InputRouter::Focused() const { return focused_.Get(); }

bool InputRouter::IsHeld(const engine::GameObject& object) const {
    for (auto& [id, p] : pointers_)
        if (p.object.Get() == &object) return true;
    return false;
}

// The first one a click could reach: a back button under a popup is not pressed.
void InputRouter::PressFirstUiButton(const std::vector<std::string>& names) {
    // The order of the names decides, not the order of the objects: the second name is tried only
    // when no object of the first could be pressed. Returning right after the press also ends the
    // walk over the live objects, which the press may change.
    for (const std::string& name : names)
        for (engine::GameObject* go : engine::GameObject::AllLive())
            if (go->activeInHierarchy() && go->name() == name && focus_.PressIfReachable(*go, screen_)) return;
}

void InputRouter::BeginTyping(engine::InputField* field) {
    if (focused_.Get() == field) return;  // a click on the field being typed in keeps the typing
    focused_ = field;
    // Typing goes on from the text the field already has, not from an empty one.
    typed_ = field->text();
    // Keys now type: what they held is let go.
    for (int key : heldKeys_)
        if (auto it = mapping_.keys.find(key); it != mapping_.keys.end()) Bindings(&it->second, false);
    // Their later key-up events go to HandleText, which ignores them, so they would otherwise stay
    // held after the typing ends.
    heldKeys_.clear();
    SDL_StartTextInput();
}

void InputRouter::PointerDown(long long id, Vector2 p) {
    // The one hit test decides; the element that takes the touch is the pointer's.
    const engine::PointerTarget at = engine::UIPointer::At(p, screen_);
    // A click away from the field being typed in keeps the name, before the click acts
    // (typing a name and clicking Confirm saves that name).
    if (focused_ && at.handler != focused_.Get()) LeaveTyping();
    // Stored even when nothing was hit. Its kind is then None, and moving or releasing it has no
    // effect.
    Pointer ptr;
    ptr.last = p;
    if (engine::Component* c = at.handler) {
        ptr.object = at.object;
        ptr.target = c;
        if (dynamic_cast<engine::TouchButton*>(c))
            ptr.kind = PointerKind::TouchButton;
        else if (dynamic_cast<engine::Joystick*>(c))
            ptr.kind = PointerKind::Joystick;
        else if (dynamic_cast<engine::TouchPad*>(c))
            ptr.kind = PointerKind::TouchPad;
        else if (dynamic_cast<engine::Slider*>(c))
            ptr.kind = PointerKind::Slider;
        else if (dynamic_cast<engine::InputField*>(c))
            ptr.kind = PointerKind::InputField;
        else if (dynamic_cast<engine::Button*>(c))
            ptr.kind = PointerKind::Button;
    }
    if (ptr.kind == PointerKind::TouchButton) static_cast<engine::TouchButton*>(ptr.target.Get())->Press();
    // A joystick and a slider answer to the position itself, so they react to the touch at once. A
    // touchpad needs a distance and waits for the first motion.
    if (ptr.kind == PointerKind::Joystick || ptr.kind == PointerKind::Slider) Follow(ptr, p);
    pointers_[id] = ptr;
}

// Passes a position to the element the pointer went down on, even when it has since left that
// element's rectangle.
void InputRouter::Follow(Pointer& ptr, Vector2 p) {
    engine::Component* c = ptr.target.Get();
    engine::GameObject* go = ptr.object.Get();
    // The element can be destroyed while the pointer is down; the references then give null.
    if (!c || !go) return;
    engine::Rect r;
    if (ptr.kind == PointerKind::Joystick && engine::UILayout::ScreenRect(*go, screen_, &r)) {
        // Half the shorter side is full travel: on a 200 by 100 stick, 25 pixels right of the
        // centre gives x = 0.5. At least 1, so an empty rectangle does not divide by zero. Screen
        // y grows downwards, so it is flipped. Values beyond 1 are passed on as they are.
        float radius = std::max(1.0f, std::min(r.width, r.height) * 0.5f);
        Vector2 center{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        static_cast<engine::Joystick*>(c)->SetInput((p.x - center.x) / radius, (center.y - p.y) / radius);
    } else if (ptr.kind == PointerKind::TouchPad) {
        Vector2 d = p - ptr.last;
        // Dividing by the interface scale makes a drag turn the camera equally at different
        // resolutions. With a drag scale of 15 and an interface scale of 2, 10 pixels give 10 *
        // 7.5 = 75 units.
        float s = mapping_.mouseDragScale / std::max(0.01f, engine::UILayout::Scale(screen_));
        static_cast<engine::TouchPad*>(c)->Drag(d.x * s, -d.y * s);
    } else if (ptr.kind == PointerKind::Slider && engine::UILayout::ScreenRect(*go, screen_, &r)) {
        auto* slider = static_cast<engine::Slider*>(c);
        // The width check prevents a division by zero. On a slider from x = 100 with width 200, a
        // pointer at 150 sets 0.25; past either end it stays at 0 or 1.
        if (slider->IsUsable() && r.width > 0)
            slider->SetNormalizedValue(engine::Mathf::Clamp01((p.x - r.x) / r.width));
    }
    ptr.last = p;
}

void InputRouter::PointerMove(long long id, Vector2 p) {
    auto it = pointers_.find(id);
    if (it != pointers_.end()) Follow(it->second, p);
}

void InputRouter::PointerUp(long long id, Vector2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer ptr = it->second;
    // Removed before the element acts, so IsHeld no longer reports this pointer while the press
    // runs.
    pointers_.erase(it);
    engine::Component* c = ptr.target.Get();
    if (!c) return;
    switch (ptr.kind) {
        case PointerKind::TouchButton: static_cast<engine::TouchButton*>(c)->Release(); break;
        case PointerKind::Joystick: static_cast<engine::Joystick*>(c)->Release(); break;
        case PointerKind::Button: {
            // A click: let go over the same button.
            if (engine::UIPointer::At(p, screen_).object == ptr.object.Get()) static_cast<engine::Button*>(c)->Press();
            break;
        }
        case PointerKind::InputField: {
            auto* field = static_cast<engine::InputField*>(c);
            if (field->IsUsable()) BeginTyping(field);
            break;
        }
        // Sliders and touchpads got their input while the pointer moved, so letting go adds
        // nothing.
        default: break;
    }
}

// Works from what is held now, not from events, and so runs once per frame even when nothing
// arrived.
void InputRouter::ApplySticks() {
    // Joystick: a finger on it first, then a gamepad's left stick, then the keys.
    bool pointerOnStick = false;
    for (auto& [id, p] : pointers_)
        if (p.kind == PointerKind::Joystick) pointerOnStick = true;
    Vector2 move, look;
    for (SDL_GameController* pad : pads_) {
        Vector2 l = DeadZone({Axis(pad, SDL_CONTROLLER_AXIS_LEFTX), -Axis(pad, SDL_CONTROLLER_AXIS_LEFTY)},
                             mapping_.padDeadZone);
        Vector2 r = DeadZone({Axis(pad, SDL_CONTROLLER_AXIS_RIGHTX), -Axis(pad, SDL_CONTROLLER_AXIS_RIGHTY)},
                             mapping_.padDeadZone);
        // With several gamepads the stick pushed furthest moves the fighter, while the right
        // sticks add up for the camera.
        if (l.Magnitude() > move.Magnitude()) move = l;
        look = look + r * mapping_.padLookSpeed;
    }
    // Keys move the fighter only while its controls are on screen (else they move the focus).
    if (move.Magnitude() == 0 && !menus_) {
        for (int key : heldKeys_)
            if (auto it = mapping_.keys.find(key); it != mapping_.keys.end())
                for (const InputBinding& b : it->second)
                    if (b.kind == InputBinding::Kind::Move) move = move + b.direction;
        // Two keys held at once add up: up (0, 1) and right (1, 0) make (1, 1), cut to about
        // (0.71, 0.71) so a diagonal is no stronger than one direction. Opposite keys cancel out.
        if (move.Magnitude() > 1) move = move / move.Magnitude();
    }
    // Look keys are not tied to menus_, so they also turn a camera shown in a menu.
    for (int key : heldKeys_)
        if (auto it = mapping_.keys.find(key); it != mapping_.keys.end())
            for (const InputBinding& b : it->second)
                if (b.kind == InputBinding::Kind::Look) look = look + b.direction * mapping_.keyLookSpeed;
    if (!pointerOnStick) {
        bool moving = move.Magnitude() > 0;
        // The stick is released once, in the frame the movement stops. Releasing it in every idle
        // frame would disturb a stick that something else moves.
        if (moving || drivingJoystick_)
            for (engine::Joystick* j : Sticks(mapping_.joystick)) {
                if (moving)
                    j->SetInput(move);
                else
                    j->Release();
            }
        drivingJoystick_ = moving;
    }
    if (rightDrag_.Magnitude() > 0) {
        float s = mapping_.mouseDragScale / std::max(0.01f, engine::UILayout::Scale(screen_));
        look = look + Vector2{rightDrag_.x * s, -rightDrag_.y * s};
        // The drag is a distance, not a state; left in place it would turn the camera again in the
        // next frame.
        rightDrag_ = {};
    }
    if (look.Magnitude() > 0)
        if (engine::TouchPad* pad = Pad(mapping_.touchpad)) pad->Drag(look.x, look.y);
}

void InputRouter::ApplyFrame() {
    std::vector<Pending> events;
    // The queue is emptied before anything acts, so whatever is queued during this frame waits for
    // the next one.
    events.swap(pending_);
    std::vector<std::pair<engine::Ref<engine::InputField>, std::string>> texts;
    texts.swap(pendingText_);
    // Settled before the events, so they are all judged by the same state even if one of them
    // opens or closes a menu.
    menus_ = !FightControlsShown();
    if (menus_)
        focus_.Refresh(screen_);
    else
        focus_.Hide();
    for (const Pending& e : events) {
        switch (e.type) {
            case Pending::Type::PointerDown: PointerDown(e.pointer, e.position); break;
            case Pending::Type::PointerMove: PointerMove(e.pointer, e.position); break;
            case Pending::Type::PointerUp: PointerUp(e.pointer, e.position); break;
            case Pending::Type::Key:
            case Pending::Type::PadButton: KeyOrButton(e); break;
            case Pending::Type::PadTrigger:
                if (auto it = mapping_.padTriggers.find(e.code); it != mapping_.padTriggers.end())
                    Bindings(&it->second, e.down);
                break;
            case Pending::Type::LetGo: LetGo(); break;
        }
    }
    // Confirmed texts follow the events; a field destroyed in the meantime is skipped.
    for (auto& [field, text] : texts)
        if (engine::InputField* f = field.Get()) f->SubmitText(text);
    // Comes last, so pointers pressed or released in this frame, and keys let go by LetGo or by
    // the start of typing, already count.
    ApplySticks();
}

}  // namespace platform
