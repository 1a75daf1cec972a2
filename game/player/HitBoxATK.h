#pragma once
// One hit volume of a fighter (the front one of the bite and head-butt, the special
// attack's): a trigger collider that stays off until an attack switches it on. Its
// contact rule (which tag it may hit in which match state) belongs to the combat unit.
#include "engine/core/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerCombat;

class HitBoxATK final : public engine::Component {
public:
    engine::Ref<engine::Collider> Collider;  // its own trigger, off when created
    engine::Ref<game::PlayerCombat> PlayerCombat;  // the attacking fighter's
    bool isAI = false;

    void Awake() override;
    void Initialize(game::PlayerCombat& _PlayerCombat);
    void SetIsEnabled(bool isEnabled);
    bool IsEnabled() const;
};

}  // namespace game
