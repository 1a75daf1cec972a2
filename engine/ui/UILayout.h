#pragma once
// Where the interface sits on a screen: what a renderer draws and where a touch
// lands. Layouts are authored on a 1920 x 1080 reference screen, y up, anchored
// positions from the centre of the parent's rectangle. The reference is scaled to
// fit the screen's height and centred; a root canvas covers the whole screen, and
// a panel centred on its parent at least as big as the reference fills its parent
// (full-screen overlays and screens stay full-screen on wider displays). Local scales
// scale an element and everything below it about its pivot.
// Screen rectangles are in pixels, origin top left, y down.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class GameObject;

struct UIElement {
    GameObject* object = nullptr;
    Rect screen;      // pixels
    float alpha = 1;  // canvas groups' opacity
    int canvasOrder = 0;
    float scale = 1;  // the local scales' product (its height's): labels are drawn that much smaller
};

class UILayout {
public:
    static constexpr Vector2 ReferenceSize{1920, 1080};

    // Pixels per reference unit on a screen of that size.
    static float Scale(Vector2 screen);
    // Every drawn element (active, under an enabled root canvas, not a hidden touch
    // control), back to front: root canvases by sorting order then creation, each one
    // depth-first.
    static std::vector<UIElement> DrawList(Vector2 screen);
    // The screen rectangle of a drawn element; false when it is not drawn.
    static bool ScreenRect(const GameObject& object, Vector2 screen, Rect* out);
    // The one hit test of every click, touch and scripted press: the topmost drawn
    // element under the point that touches can reach (UI::CanBeTouched) and that catches
    // them: a raycast-target Image, a Button, Slider or InputField, or a PointerHandler
    // (the touch controls). A picture that catches covers what lies below it; one that
    // does not (raycastTarget off) lets the touch through. Null when the point hits nothing.
    static GameObject* HitTest(Vector2 point, Vector2 screen);
    // Whether the element catches touches where it is drawn (see HitTest).
    static bool Catches(const GameObject& object);

    // The screen the interface is laid out on, in pixels: the window's drawing size, or
    // in a headless run the size it was started with (1280 x 720 unless told).
    static Vector2 Screen();
    static void SetScreen(Vector2 size);
    static bool Contains(const Rect& r, Vector2 p) {
        return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
    }
};

}  // namespace engine
