#pragma once
// The objects of one match that its parts share, owned by the match instead of read from
// the run state: the fight cameras and spawn points (template data), the bars' images
// (taken on the first frame; the left ones belong to the device's own fighter), and the
// fighters of the match as the match binds them. The match publishes into the run state
// what other units read there (GlobalVariablesManager's setters).
#include "engine/core/GameObject.h"

namespace engine {
class Image;
}  // namespace engine

namespace net {
class NetworkPlayer;
}  // namespace net

namespace game {

class PlayerCombat;
class PlayerManager;

struct MatchContext {
    // ---- template data ----------------------------------------------------------------------
    engine::Ref<engine::GameObject> PlayerCamera;
    engine::Ref<engine::GameObject> PlayerCameraLockOn;
    engine::Ref<engine::GameObject> SpawnPositionPlayer1;
    engine::Ref<engine::GameObject> SpawnPositionPlayer2;

    // ---- the bars, from the first frame ------------------------------------------------------
    engine::Ref<engine::Image> HealthBarFillAmount_LEFT;
    engine::Ref<engine::Image> HealthBarFillAmount_RIGHT;
    engine::Ref<engine::Image> HealthBarFillAmount_LEFT_Damage;
    engine::Ref<engine::Image> HealthBarFillAmount_RIGHT_Damage;

    // ---- the fighters -----------------------------------------------------------------------
    engine::Ref<PlayerManager> LocalPlayerManager;  // the fighter this device spawned
    // The sides of the running fight, bound at its start (player one: the master's).
    engine::Ref<PlayerCombat> Player1Master_Combat;
    engine::Ref<PlayerCombat> Player2_Combat;
    engine::Ref<net::NetworkPlayer> CurrentOpponentPlayer;  // who entered the master's room
};

}  // namespace game
