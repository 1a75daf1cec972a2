/*
 * Decides which element takes a touch at a point, and puts into words why a given element would
 * not get one. At takes the topmost hit from UILayout::HitTest and climbs its parents until
 * HandlerOf finds a component. Obstacle runs the same lookup at an element's own centre and
 * returns the first reason met, so the order of its checks decides what is reported. No state is
 * kept between calls.
 */
#include "engine/ui/UIPointer.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UILayout.h"

namespace engine {
namespace {

std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

}  // namespace

Component* UIPointer::HandlerOf(const GameObject& go) {
    if (auto* h = go.GetComponent<PointerHandler>()) return h;
    if (auto* s = go.GetComponent<Slider>()) return s;
    if (auto* f = go.GetComponent<InputField>()) return f;
    if (auto* b = go.GetComponent<Button>()) return b;
    return nullptr;
}

// Asks the kinds in HandlerOf's order, and the first one present decides alone: an unusable Slider
// is not rescued by a Button beside it. Keep both orders the same.
bool UIPointer::Usable(const GameObject& go) {
    if (auto* h = go.GetComponent<PointerHandler>()) return h->TakesPointer();
    if (auto* s = go.GetComponent<Slider>()) return s->IsUsable();
    if (auto* f = go.GetComponent<InputField>()) return f->IsUsable();
    if (auto* b = go.GetComponent<Button>()) return b->IsPressable();
    return false;
}

PointerTarget UIPointer::At(Vector2 point, Vector2 screen) {
    PointerTarget t;
    t.hit = UILayout::HitTest(point, screen);
    // The climb starts at the hit itself. When it runs out of parents, hit stays set with a null
    // object: the touch is caught but works nothing.
    for (Transform* tr = t.hit ? &t.hit->transform() : nullptr; tr; tr = tr->parent()) {
        GameObject& go = tr->gameObject();
        if (Component* c = HandlerOf(go)) {
            t.object = &go;
            t.handler = c;
            break;
        }
    }
    return t;
}

std::string UIPointer::Describe(const GameObject& go) {
    // An active element counts itself, so two active ones named "Play" give 2 and each is told
    // apart by its parent, as in "Menu/Play".
    int same = 0;
    for (GameObject* other : GameObject::AllLive())
        if (other->activeInHierarchy() && other->name() == go.name()) ++same;
    const Transform* parent = go.transform().parent();
    if (same > 1 && parent) return parent->gameObject().name() + "/" + go.name();
    return go.name();
}

std::string UIPointer::Obstacle(const GameObject& go, Vector2 screen, Vector2* centre) {
    if (!go.activeInHierarchy() || go.pendingDestroy()) return "it is not active";
    if (!Canvas::IsDrawn(go)) return "its canvas is hidden";
    Rect r;
    if (!UILayout::ScreenRect(go, screen, &r)) {
        if (auto* h = go.GetComponent<PointerHandler>(); h && !h->IsShownOnScreen()) return "it is hidden";
        for (const Transform* t = go.transform().parent(); t; t = t->parent())
            if (auto* h = t->gameObject().GetComponent<PointerHandler>(); h && !h->IsShownOnScreen())
                return "it is inside the hidden " + t->gameObject().name();
        return "it is on no canvas";
    }
    const Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // Set before the remaining checks, so an off-screen or covered element still reports its
    // centre; the returns above leave it untouched.
    if (centre) *centre = c;
    if (c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y)
        return "it is off screen (its centre is at " + Number(c.x) + ", " + Number(c.y) + " on a " + Number(screen.x) +
               " x " + Number(screen.y) + " screen)";
    if (!CanvasGroup::AllowsRaycasts(go)) return "a canvas group lets touches through it";
    const PointerTarget at = At(c, screen);
    if (at.object != &go) {
        if (!at.hit) return "nothing catches a touch at its centre";
        if (at.hit == at.object || !at.object) return "it is covered by " + Describe(*at.hit);
        return "it is covered by " + Describe(*at.hit) + " (which passes the touch to " + Describe(*at.object) + ")";
    }
    if (!Usable(go)) {
        if (!HandlerOf(go)) return "it takes no touch";
        return "it is not interactable";
    }
    return {};
}

}  // namespace engine
