#pragma once
// One hit volume of a fighter (the front one of the bite and head-butt, the special
// attack's): a trigger collider that stays off until an attack switches it on. A fighter
// that enters it while it is on, and carries the tag that the match state makes the
// target, is reported as hit once per entry.
#include <string_view>

#include "engine/core/GameObject.h"
#include "game/state/GlobalVariablesManager.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerCombat;

class HitBoxATK final : public engine::Component {
public:
    engine::Ref<engine::Collider> Collider;        // its own trigger, off when created
    engine::Ref<game::PlayerCombat> PlayerCombat;  // the attacking fighter's
    bool isAI = false;                             // the attacker is the computer

    // The tag an attack may hit: in the lobby and against the computer the other side of
    // the computer fight ("Player" for the computer's attacks, else "EnemyAI"); online
    // "OtherPlayer"; empty in any other state, where nothing is hit. Projectiles use it too.
    static std::string_view TargetTag(GameState state, bool attackerIsAI);

    void Awake() override;
    // By the attacking fighter's reset.
    void Initialize(game::PlayerCombat& _PlayerCombat);
    void SetIsEnabled(bool isEnabled);
    bool IsEnabled() const;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
