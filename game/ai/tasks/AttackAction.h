#pragma once
// Makes the fighter bite, or shoot with isProjectile, straight away: a plain local call,
// without the attack buttons' input, cooldown and guard tests, so the tree alone sets the
// pace of the computer's attacks. Succeeds; fails without a combat component.
#include "engine/bt/Task.h"
#include "engine/core/Object.h"

namespace game {

class PlayerCombat;

class AttackAction : public engine::bt::Action {
public:
    engine::Ref<game::PlayerCombat> PlayerCombat;  // found when the tree wakes
    bool isProjectile = false;

    void Fields(engine::bt::TaskFields& f) override;
    void OnAwake() override;
    engine::bt::TaskStatus OnUpdate() override;
};

}  // namespace game
