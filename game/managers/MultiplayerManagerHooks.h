#pragma once
// The match manager's calls into units that others own (customisation, sounds, pause,
// options, main menu, progress, analytics, store review, the fighter's combat) and into
// its own screens that come later (fight-mode menu, missions, challenges). Each hook
// names the call it stands for; where that call does not exist yet the hook does the
// safe thing written beside it, so the match flow never waits for it.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/managers/GlobalVariablesManager.h"

namespace net {
class NetworkClient;
}

namespace game {

class AnalyticsManager;
class MultiplayerManager;
class PlayerCombat;
class PlayerDataManager;
class PlayerManager;

namespace match_hooks {

// ---- CustomisationManager ----------------------------------------------------------------
bool HasCustomisation();
// SaveCustomisationIntoPlayerProperties: the equipped items into the local room player.
void SaveCustomisationIntoPlayerProperties(net::NetworkClient& client);
// Both finished-loading counters to 0; loads begun before then no longer count.
void ResetCountItemsFinishedLoadingItems();
// The side's finished-loading counter; 0 without a customisation manager.
std::int32_t CountItemsFinishedLoadingItems(bool isOtherPlayer);
// ClearItemsLoaded_OnPlayers_AfterGame; ends at once without a customisation manager.
engine::Routine ClearItemsLoaded_OnPlayers_AfterGame();

// ---- AudioManager ---------------------------------------------------------------------------
enum class Sound { Click_Select, Click_Confirm, Click_BackCancel, PopupShow, Coins1, Win, Defeat, GetReadyFight };
// Plays a shared interface sound, after delay seconds when delay > 0.
void PlaySound(Sound sound, float pitch = 1, float delay = 0);
void PlayMusic_InGame();
void StopMusic_Menu();
void StopMusic_InGame();
void DecreaseVolumeMusic_InGame();
void IncreaseVolumeMusic_InGame(float delay);

// ---- PauseManager and OptionsManager ------------------------------------------------------
void SetButtonPauseIsShowing(bool isShowing);  // nothing without a pause manager
void ForceDisablePause();                      // nothing without a pause manager
void ForceCloseOptionsMenu();                  // nothing without an options manager

// ---- MenuManager ----------------------------------------------------------------------------
void PressMainMenuFightButton();     // OnClick_Button_FIGHT; logged while missing
void Reset_HasReceivedFreeCoins();   // nothing while missing
// GoToMainMenu; false when there is no main menu to go to.
bool GoToMainMenu();

// ---- progress and analytics -------------------------------------------------------------------
PlayerDataManager* PlayerData();  // null when there is none
void AddGold(std::int32_t amount);  // CurrencyManager::AddGold; logged when there is none
AnalyticsManager* Analytics();    // null when there is none

// ---- InAppReviewManager --------------------------------------------------------------------
bool HasInAppReview();
// ShowPopup_InAppReview, the store's review flow; ends at once without a review manager.
engine::Routine ShowPopup_InAppReview();

// ---- the fighter ------------------------------------------------------------------------------
// The reactions of a booked hit, sent to all copies of the fighter: the guard hit (with
// the guarded-hit count before this hit), the guard break and the damage reaction. Online
// the device that owns the fighter leaves the sending to the other device.
void SendRPC_PlayerGuardHit(PlayerCombat& combat, std::int32_t guardHits);
void SendRPC_PlayerBreakGuard(PlayerCombat& combat);
void SendRPC_PlayerGetHit(PlayerCombat& combat);
// PlayerCombat::PlayerGetHit: reports a landed hit on that fighter, as an attack would.
void PlayerGetHit(PlayerCombat& combat);
void EnableOwnFighterForFreeRoam(PlayerManager& own);
void LookOwnFighterAt(PlayerManager& own, engine::GameObject& target);

// ---- the match manager's own screens that come later -------------------------------------------
// StartMultiplayerManager; false while the fight-mode menu does not exist.
bool StartMultiplayerManager(MultiplayerManager& mm);
void SetMissionCompleted(MultiplayerManager& mm, std::int32_t missionIndex);         // logged while missing
void IncreaseChallengeProgress(MultiplayerManager& mm, Challenges challenge, bool hasWon);  // logged while missing
// Starts UnlockSeriesAnimation; false while it does not exist.
bool StartUnlockSeriesAnimation(MultiplayerManager& mm);
void UpdateButtonsMissions(MultiplayerManager& mm);  // both series; nothing while missing
// ShowPopup_ChallengeCompletedReward; false while it does not exist.
bool ShowPopup_ChallengeCompletedReward(MultiplayerManager& mm);

}  // namespace match_hooks
}  // namespace game
