#include "game/player/HitBoxATK.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerCombat.h"

namespace game {

std::string_view HitBoxATK::TargetTag(GameState state, bool attackerIsAI) {
    switch (state) {
        case GameState::LobbyMultiplayer:
        case GameState::VS_AI_InGame: return attackerIsAI ? "Player" : "EnemyAI";
        case GameState::MultiplayerInGame: return "OtherPlayer";
        default: return {};
    }
}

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

// The victim's character collider sits on its root, beside its PlayerCombat. The own
// fighter, the ground and other volumes never carry the target tag.
void HitBoxATK::OnTriggerEnter(engine::Collider& other) {
    if (!PlayerCombat) return;  // not set up by a fighter: it hits nothing
    std::string_view target = TargetTag(GlobalVariablesManager::CurrentGameState, isAI);
    if (target.empty() || !other.CompareTag(target)) return;
    auto* victim = other.gameObject().GetComponent<game::PlayerCombat>();
    if (!victim) return;
    // The special attack's pulses are told apart in the log, as the projectile's hits are.
    if (PlayerCombat->HitBox_SpecialAttack.Get() == this) engine::Log("Special attack: hit " + std::string(target));
    victim->PlayerGetHit();
}

}  // namespace game
