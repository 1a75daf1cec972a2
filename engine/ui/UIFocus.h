#pragma once
// The focus that keys and gamepads move between the interface's controls. It reaches
// what a click could: an active, usable Button, Slider or InputField that takes a touch
// at the centre of its rectangle (UIPointer, the one hit test), so a control that is
// covered (a popup over it, a fade, a touch control), hidden or off screen is skipped,
// and the buttons of the top screen are the ones in reach. A direction moves to the nearest
// control that way on screen; a press acts on the focused control only while a click
// at its centre would still reach it. The focus shows once a key asks for it and hides
// when the pointer is used.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

struct FocusTarget {
    GameObject* object = nullptr;
    Rect screen;  // pixels, as UILayout places it
};

class UIFocus {
public:
    enum class Direction { Up, Down, Left, Right };
    // A slider moves this fraction of its range a key press.
    static constexpr float SliderStep = 0.05f;

    // The controls in reach, in reading order: rows from the top, each from the left.
    std::vector<FocusTarget> Targets(Vector2 screen) const;
    // Whether a click at the centre of the object would reach it, and where it is.
    bool Reachable(const GameObject& object, Vector2 screen, Rect* where = nullptr) const;

    // The focused control (null when none); it may be out of reach for now.
    GameObject* Current() const { return current_.Get(); }
    bool shown() const { return shown_; }
    // Where to draw the mark: the focused control while shown and in reach.
    bool MarkRect(Vector2 screen, Rect* out) const;

    // A direction key: the focus shows, on the first control in reach when it has none;
    // otherwise it moves to the nearest control that way (left and right move a
    // focused slider's value instead) and stays when there is none.
    void Move(Direction direction, Vector2 screen);
    // The confirm key: a focused button in reach is pressed; a slider or a text field in
    // reach is returned for the caller (a field starts typing). Without a focus in reach
    // the focus shows on the first control and nothing is pressed. Null otherwise.
    GameObject* Press(Vector2 screen);
    // Presses the button of that object when a click at its centre would reach it.
    bool PressIfReachable(GameObject& object, Vector2 screen) const;
    // Once a frame while shown: a focus out of reach moves to the first control in reach
    // (a fade that covers everything leaves it where it is).
    void Refresh(Vector2 screen);
    // The pointer took over: no mark until the next key.
    void Hide() { shown_ = false; }
    void Clear();

private:
    // A new focus when the present one is out of reach: see Regain in the source.
    bool Regain(Vector2 screen);
    void Take(const FocusTarget& target);

    Ref<GameObject> current_;
    // The control that a popup (or anything over it) took the focus from.
    Ref<GameObject> coveredFocus_;
    Vector2 lastCentre_;
    bool shown_ = false;
};

}  // namespace engine
