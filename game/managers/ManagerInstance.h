#pragma once
// The managers' `instance` rule: the first one created stays; a later duplicate
// removes itself (its whole object, or only its component for the managers that
// live beside others on a shared object). An instance whose object is gone
// counts as absent, so the next one takes the slot.
#include "engine/core/GameObject.h"

namespace game {

enum class DuplicateRemoval { WholeObject, ComponentOnly };

// Call from Awake. Returns true when self now holds the slot; false when self is
// a duplicate and has asked for its removal (which takes effect at the end of the
// frame, so the caller's remaining code must not assume it is gone).
template <class T>
bool ClaimInstance(engine::Ref<T>& instance, T& self, DuplicateRemoval removal, bool keepAliveAcrossScenes) {
    T* current = instance.Get();
    if (current && current != &self && !current->pendingDestroy()) {
        if (removal == DuplicateRemoval::WholeObject)
            engine::Destroy(&self.gameObject());
        else
            engine::Destroy(&self);
        return false;
    }
    instance = engine::Ref<T>(&self);
    if (keepAliveAcrossScenes) engine::DontDestroyOnLoad(&self.gameObject());
    return true;
}

}  // namespace game
