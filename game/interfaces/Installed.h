#pragma once
// The one live implementation of an interface through which a unit calls a unit above
// it (the fighter reports its hits to the match, the match closes the pause menu). The
// implementing component installs itself while it is the live one; the slot reads empty
// once that component is gone, so a caller finds a live implementation or none, and
// does nothing without one, as it would without the other unit's instance.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

template <class Interface>
class Installed {
public:
    static Interface* Get() { return owner_ ? implementation_ : nullptr; }
    static void Install(engine::Component& owner, Interface& implementation) {
        owner_ = engine::Ref<engine::Component>(&owner);
        implementation_ = &implementation;
    }
    // Only the installed implementation empties the slot.
    static void Uninstall(const Interface& implementation) {
        if (implementation_ != &implementation) return;
        owner_.Reset();
        implementation_ = nullptr;
    }

private:
    static inline engine::Ref<engine::Component> owner_;
    static inline Interface* implementation_ = nullptr;
};

}  // namespace game
