#include "game/ai/tasks/AttackAction.h"

#include "engine/bt/TaskFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/player/PlayerCombat.h"

namespace game {

using engine::bt::TaskStatus;

namespace {

// The combat component's attacks as its remote-call handlers run them on this device.
template <class C = PlayerCombat>
bool Attack(C& combat, bool projectile) {
    if constexpr (requires { combat.RPC_Attack_Bite(); combat.RPC_Attack_Projectile(); }) {
        if (projectile)
            combat.RPC_Attack_Projectile();
        else
            combat.RPC_Attack_Bite();
        return true;
    } else {
        return false;
    }
}

}  // namespace

void AttackAction::Fields(engine::bt::TaskFields& f) { f.Field("isProjectile", isProjectile); }

void AttackAction::OnAwake() {
    PlayerCombat = gameObject().GetComponent<game::PlayerCombat>();
    if (!PlayerCombat) engine::LogError("AttackAction on '" + gameObject().name() + "': no PlayerCombat");
}

TaskStatus AttackAction::OnUpdate() {
    game::PlayerCombat* combat = PlayerCombat.Get();
    if (!combat) return TaskStatus::Failure;
    if (!Attack(*combat, isProjectile)) {
        if (!warned_) engine::LogWarning("AttackAction: the fighter has no attacks yet");
        warned_ = true;
        return TaskStatus::Failure;
    }
    return TaskStatus::Success;
}

}  // namespace game
