#pragma once
// What one match has learned on the way that is not its phase: which sides have their
// stage, how the fight ended, and why the device is leaving. All of it is cleared before
// every fight (MultiplayerManager::ResetMultiplayerParameters: round = {}).
namespace game {

struct MatchRound {
    // Readiness handshake (counted on the master).
    bool Player1_ScenesAreReady = false;
    bool Player2_ScenesAreReady = false;
    // How the fight ended.
    bool hasGameEndedByTimer = false;
    bool isDraw = false;
    // Why the way back to the menu runs, and where it goes.
    bool isGoingToNextMission = false;
    bool PlayerJustLeftOnlineGame = false;  // quit a running online fight from the pause menu
    bool OnlineOpponentLeftTheGame = false;
    // The service refused the device's fighter or shut down: nothing is booked and the
    // way back ends on the connection-error popup.
    bool hasConnectionError = false;

    bool operator==(const MatchRound&) const = default;
};

}  // namespace game
