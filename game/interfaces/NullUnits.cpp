// What the game does while a unit is not built: each null notes its first call once.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/interfaces/IOnlineRoad.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/MultiplayerManager.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

engine::Routine EndAtOnce() { co_return; }

}  // namespace

engine::Routine NullOnlineRoad::Play_Online1v1(MultiplayerManager& match) {
    note_.Note();
    match.ShowPopupErrorMessage_NoInternet_InFightModeSelection();
    return EndAtOnce();
}

}  // namespace game
