#include "game/player/HitBoxATK.h"

#include "engine/physics/Collider.h"
#include "game/player/PlayerCombat.h"

namespace game {

void HitBoxATK::Awake() {
    Collider = GetComponent<engine::Collider>();
    if (Collider) Collider->SetEnabled(false);
}

void HitBoxATK::Initialize(game::PlayerCombat& _PlayerCombat) {
    PlayerCombat = &_PlayerCombat;
    isAI = _PlayerCombat.isAI;
}

void HitBoxATK::SetIsEnabled(bool isEnabled) {
    if (Collider) Collider->SetEnabled(isEnabled);
}

bool HitBoxATK::IsEnabled() const { return Collider && Collider->enabled(); }

}  // namespace game
