/*
 * Combines the canvas groups on an object and its ancestors into one answer for interaction,
 * raycasts or opacity; with no enabled group the answers are true, true and 1.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Calls fn for each enabled group from the object upwards; fn returns false to stop.
template <class Fn>
void WalkGroups(const GameObject& object, Fn fn) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!fn(*g)) return;
            // Takes effect only after the loop, so the other groups on this same object still
            // count.
            if (g->ignoreParentGroups()) stop = true;
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float a) {
    // Caught before the clamp, so NaN cannot reach the product in EffectiveAlpha.
    if (std::isnan(a)) {
        LogWarning("CanvasGroup \"" + name() + "\": alpha NaN taken as 0");
        a = 0;
    }
    alpha_ = Mathf::Clamp01(a);
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    // The assignment is also the return value, so the first group that refuses ends the walk.
    WalkGroups(object, [&](const CanvasGroup& g) { return allowed = g.interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    WalkGroups(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts(); });
    return allowed;
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float a = 1;
    WalkGroups(object, [&](const CanvasGroup& g) {
        // Two nested groups at 0.5 give 0.25.
        a *= g.alpha();
        return true;
    });
    return a;
}

}  // namespace engine
