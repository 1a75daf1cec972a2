#pragma once
// Where a pointer lands and what it works there, for every road a touch takes: the
// window's mouse and fingers, scripted presses and the screen check. One hit test
// (UILayout::HitTest) decides; the nearest element at or above the element hit that
// handles a pointer takes it, so a label or picture inside a button passes the touch
// to its button.
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Component;
class GameObject;

struct PointerTarget {
    GameObject* hit = nullptr;     // the topmost drawn element that catches touches there
    GameObject* object = nullptr;  // the element that takes the touch (null: nothing does)
    Component* handler = nullptr;  // its PointerHandler, Slider, InputField or Button
};

class UIPointer {
public:
    static PointerTarget At(Vector2 point, Vector2 screen);
    // The component of this element that a pointer works, in that order of kinds; null
    // when it handles none.
    static Component* HandlerOf(const GameObject& object);
    // Whether the element's handler would act on a touch now (interactable, usable,
    // shown, not cooling down).
    static bool Usable(const GameObject& object);
    // Why a finger at the element's on-screen centre would not work it now: not drawn,
    // off screen, covered (by what), touches let through, not interactable. Empty when it
    // would. *centre gets that centre when the element is drawn.
    static std::string Obstacle(const GameObject& object, Vector2 screen, Vector2* centre = nullptr);
    // The element's name and, when another element has the same name, its parent's.
    static std::string Describe(const GameObject& object);
};

}  // namespace engine
