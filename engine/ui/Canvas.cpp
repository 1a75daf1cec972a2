/*
 * Decides whether an object is drawn by climbing to the root; an active object with no canvas
 * above it passes.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"

namespace engine {

bool Canvas::IsDrawn(const GameObject& object) {
    if (!object.activeInHierarchy() || object.pendingDestroy()) return false;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (Canvas* c : t->gameObject().GetComponents<Canvas>())
            if (!c->enabled()) return false;
    return true;
}

}  // namespace engine
