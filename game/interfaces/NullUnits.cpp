// What the game does while a unit is not built: each null notes its first call once.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/interfaces/IOptions.h"
#include "game/interfaces/IPause.h"
#include "game/interfaces/IStoreReview.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/MultiplayerManager.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

engine::Routine EndAtOnce() { co_return; }

}  // namespace

void NullPause::SetButtonPauseIsShowing(bool) { note_.Note(); }
void NullPause::ForceDisablePause() { note_.Note(); }

void NullOptions::ForceCloseOptionsMenu() { note_.Note(); }
float NullOptions::GetOptions_CameraSensitivityMultiplier() {
    note_.Note();
    return 1.0f;
}

bool NullStoreReview::IsAvailable() {
    note_.Note();
    return false;
}
engine::Routine NullStoreReview::ShowPopup_InAppReview() {
    note_.Note();
    return EndAtOnce();
}

}  // namespace game
