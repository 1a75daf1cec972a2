// The match manager's calls into units that others own: the customisation manager, the
// main menu and the fighter. Each hook names the call it stands for; where that unit is
// not in the tree yet the hook does nothing (the fighter's calls compile in once its
// headers are there).
#include "engine/core/Log.h"
#include "game/managers/MultiplayerManager.h"

#if __has_include("game/player/PlayerManager.h") && __has_include("game/player/PlayerMovement.h")
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#define SAURIA_HAS_PLAYER_MANAGER 1
#endif

namespace game {

// CustomisationManager::instance->SaveCustomisationIntoPlayerProperties(): the
// equipped items into the local room player's "ItemColor", "ItemHat" and "ItemNecklace"
// (match::ItemProperties builds the update).
void MultiplayerManager::SaveEquippedItemsIntoPlayerProperties() {}

// Both finished-loading counters of CustomisationManager (the own side's and the other
// side's) back to 0.
void MultiplayerManager::ResetCustomisationItemCounters() {}

// MenuManager::instance->OnClick_Button_FIGHT().
void MultiplayerManager::PressMainMenuFightButton() {
    engine::LogWarning("Match: the main menu's fight button cannot be pressed from here yet");
}

void MultiplayerManager::EnableOwnFighterForFreeRoam() {
#ifdef SAURIA_HAS_PLAYER_MANAGER
    if (PlayerManager* own = LocalPlayerManager.Get()) {
        own->SetInputIsEnabled(true);
        own->SetCanvasPlayerIsShowing(true);
    }
#endif
}

void MultiplayerManager::LookOwnFighterAt([[maybe_unused]] engine::GameObject& target) {
#ifdef SAURIA_HAS_PLAYER_MANAGER
    if (PlayerManager* own = LocalPlayerManager.Get())
        if (auto* movement = own->PlayerMovement.Get()) movement->EnableLookAnimator(true, &target.transform());
#endif
}

void MultiplayerManager::BindLocalPlayerManager([[maybe_unused]] engine::GameObject& fighter) {
#ifdef SAURIA_HAS_PLAYER_MANAGER
    LocalPlayerManager = engine::Ref<PlayerManager>(fighter.GetComponent<PlayerManager>());
#endif
}

}  // namespace game
