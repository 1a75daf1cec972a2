/*
 * Flattens the live hierarchy into a list of screen rectangles ordered from back to front, and
 * answers position and hit questions from that list. DrawList sorts the root canvases and Walk
 * descends each one, handing rectangle, scale and opacity down from parent to child. Layout is
 * done in reference units and turned into pixels only by ToScreen. ScreenRect and HitTest rebuild
 * the list on each call, so they follow the hierarchy as it stands but cost a full walk. The only
 * state kept is the screen size.
 */
#include "engine/ui/UILayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UI.h"

namespace engine {
namespace {

// Reference units, centre origin, y up; `scale` is the scale its children are drawn at
// (the product of the local scales from the root canvas down).
struct RefRect {
    Vector2 center;
    Vector2 size;
    Vector2 scale{1, 1};
};

bool HasCanvasAbove(const GameObject& go) {
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return true;
    return false;
}

// A canvas nested in another is laid out as an ordinary child and drawn with its root's sorting
// order; its own is not read here.
bool IsRootCanvas(const GameObject& go) { return go.GetComponent<Canvas>() && !HasCanvasAbove(go); }

// A child is laid out in its parent's scaled space and scaled by its own local scale about
// its pivot, as the whole subtree below it is (a dialog flattened to nothing takes its
// buttons with it).
RefRect ChildRect(const GameObject& go, const RefRect& parent) {
    const Vector3 own = go.transform().localScale();
    const Vector2 scale{parent.scale.x * own.x, parent.scale.y * own.y};
    const RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt) return {parent.center, {parent.size.x * own.x, parent.size.y * own.y}, scale};
    Vector2 size = rt->sizeDelta();
    Vector2 pos = rt->anchoredPosition();
    // An unshifted element at least as large as the reference screen is taken as a full cover and
    // gets its parent's whole area, so a backdrop still reaches the edges of a wider screen. Its
    // pivot plays no part.
    if (size.x >= UILayout::ReferenceSize.x && size.y >= UILayout::ReferenceSize.y && pos == Vector2{})
        return {parent.center, {parent.size.x * own.x, parent.size.y * own.y}, scale};
    Vector2 pivot = rt->pivot();
    size = {size.x * scale.x, size.y * scale.y};
    // The offset takes the parent's scale only, since the element's own scale acts about its
    // pivot. With parent scale 2 centred at 0, own scale 0.5, x 30, width 100 and pivot 0, the
    // pivot lands at 60, the width stays 100 and the centre is 110.
    Vector2 pivotPoint = parent.center + Vector2{pos.x * parent.scale.x, pos.y * parent.scale.y};
    return {{pivotPoint.x + (0.5f - pivot.x) * size.x, pivotPoint.y + (0.5f - pivot.y) * size.y}, size, scale};
}

Rect ToScreen(const RefRect& r, Vector2 screen, float s) {
    // On 1280x720 at s = 1, a 200x80 element centred at (0, 100) gets left 540 and top 220; y is
    // subtracted because pixels grow downwards.
    float left = screen.x * 0.5f + (r.center.x - r.size.x * 0.5f) * s;
    float top = screen.y * 0.5f - (r.center.y + r.size.y * 0.5f) * s;
    return {left, top, r.size.x * s, r.size.y * s};
}

float OwnAlpha(const GameObject& go) {
    float a = 1;
    for (CanvasGroup* g : go.GetComponents<CanvasGroup>())
        if (g->enabled()) a *= g->alpha();
    return a;
}

void Walk(GameObject& go, const RefRect& parent, float alpha, int order, Vector2 screen, float s,
          std::vector<UIElement>& out) {
    // Each early return drops the whole subtree, not just this object.
    if (!go.activeInHierarchy() || go.pendingDestroy()) return;
    for (Canvas* c : go.GetComponents<Canvas>())
        if (!c->enabled()) return;
    if (const PointerHandler* h = go.GetComponent<PointerHandler>(); h && h->enabled() && !h->IsShownOnScreen()) return;
    // A root canvas ignores its own transform and fills the screen. Dividing by `s` makes its
    // height ReferenceSize.y, so only the width varies with the screen's shape.
    RefRect rect = IsRootCanvas(go) ? RefRect{{}, {screen.x / s, screen.y / s}} : ChildRect(go, parent);
    alpha *= OwnAlpha(go);
    // Added before its children, so they lie above it and later siblings above earlier ones;
    // HitTest relies on this order. Opacity is recorded but not tested, so a fully transparent
    // element stays listed.
    out.push_back({&go, ToScreen(rect, screen, s), alpha, order, rect.scale.y});
    for (Transform* child : go.transform().children()) Walk(child->gameObject(), rect, alpha, order, screen, s, out);
}

Vector2& TheScreen() {
    static Vector2 screen{1280, 720};
    return screen;
}

}  // namespace

bool UILayout::Catches(const GameObject& go) {
    if (const Image* image = go.GetComponent<Image>(); image && image->enabled() && image->raycastTarget()) return true;
    // Only the presence of these components counts, so a disabled button still stops a touch from
    // reaching what lies beneath it.
    return go.GetComponent<Button>() || go.GetComponent<Slider>() || go.GetComponent<InputField>() ||
           go.GetComponent<PointerHandler>();
}

Vector2 UILayout::Screen() { return TheScreen(); }

void UILayout::SetScreen(Vector2 size) {
    // Any other size is ignored and the last good one stays.
    if (std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 1 && size.y >= 1) TheScreen() = size;
}

float UILayout::Scale(Vector2 screen) { return screen.y > 0 ? screen.y / ReferenceSize.y : 1.0f; }

std::vector<UIElement> UILayout::DrawList(Vector2 screen) {
    std::vector<GameObject*> roots;
    for (GameObject* go : GameObject::AllLive())
        if (go->activeInHierarchy() && IsRootCanvas(*go)) roots.push_back(go);
    // Stable, so canvases of equal order keep their AllLive order from call to call.
    std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
        return a->GetComponent<Canvas>()->sortingOrder() < b->GetComponent<Canvas>()->sortingOrder();
    });
    float s = Scale(screen);
    std::vector<UIElement> out;
    // The parent alpha of a root canvas is the groups above it (rare, but a 3D parent may carry one).
    for (GameObject* root : roots) {
        float alpha = 1;
        // Starts at the parent because Walk applies the root's own groups; starting at the root
        // would count them twice.
        for (const Transform* t = root->transform().parent(); t; t = t->parent()) alpha *= OwnAlpha(t->gameObject());
        Walk(*root, {{}, {screen.x / s, screen.y / s}}, alpha, root->GetComponent<Canvas>()->sortingOrder(), screen, s,
             out);
    }
    return out;
}

bool UILayout::ScreenRect(const GameObject& object, Vector2 screen, Rect* out) {
    // An element outside the screen is still found, with a rectangle beyond the edges. When false
    // is returned, `out` is untouched.
    for (const UIElement& e : DrawList(screen))
        if (e.object == &object) {
            *out = e.screen;
            return true;
        }
    return false;
}

GameObject* UILayout::HitTest(Vector2 point, Vector2 screen) {
    std::vector<UIElement> list = DrawList(screen);
    // Backwards means topmost first. An element that catches nothing is passed over, and the
    // result is the catching object itself: an image inside a button is returned as that image.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const GameObject& go = *it->object;
        if (!Contains(it->screen, point) || !UI::CanBeTouched(go)) continue;
        if (Catches(go)) return it->object;
    }
    return nullptr;
}

}  // namespace engine
