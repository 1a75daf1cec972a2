#pragma once
// Every road from a match back to the menu is a disconnection (offline mode reports one
// too): the end screen's buttons, the pause menu's quit, an opponent leaving while the
// match loads, the lobby's back button, a lost connection. The disconnection starts the
// way back: loading screen, the menu scene and its desert backdrop, the fight items off,
// then the next mission at once, or the main menu with the challenge-reward popups and
// the store review check (the connection-error road ends on the fight-mode menu).
#include <cstdint>

#include "engine/core/Routine.h"

namespace game {

class MultiplayerManager;

class WayBackToMenu {
public:
    // A review is asked for after this many wins.
    static constexpr std::int32_t WinsBeforeReview = 2;

    explicit WayBackToMenu(MultiplayerManager& match) : match_(match) {}

    void PlayerQuitFromPause();
    // Every road back to the menu; a client that is no longer connected goes back at once.
    void DisconnectPhoton();
    // The disconnection's way back, once (a second disconnection meanwhile is logged).
    void Start();
    engine::Routine Coroutine_GoBackToMenu();
    void GoNextMission();
    engine::Routine CheckIfShow_Popup_RateTheGame();
    // The end of the connection-error road: the fight-mode menu as the fight button opens
    // it, then the connection-error popup, whose OK leaves the mode buttons to try again.
    engine::Routine ShowConnectionErrorInFightModeMenu();
    // More than two wins and never asked before.
    static bool ShouldAskForReview(std::int32_t gamesWon, bool alreadyShown);

private:
    MultiplayerManager& match_;
    engine::RoutineHandle goBackToMenuRoutine_;
};

}  // namespace game
