#pragma once
// The live match as the app shell reaches it (MultiplayerManager installs itself,
// Installed<IMatch>): the pause menu hides the bars and quits the match, a scene's boot
// takes a developer start offline, opens the fight-mode menu and sends the start of a
// developer fight on the match's view.
namespace net {
class NetworkView;
}  // namespace net

namespace game {

class IMatch {
public:
    virtual ~IMatch() = default;
    virtual void EnableHeathBars(bool isEnabled) = 0;
    virtual void PlayerQuitFromPause() = 0;
    virtual void UseOfflineMode() = 0;
    virtual void StartMultiplayerManager() = 0;
    // The view with the fixed id 100.
    virtual net::NetworkView* MatchView() = 0;
};

}  // namespace game
