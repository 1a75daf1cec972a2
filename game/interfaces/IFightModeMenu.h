#pragma once
// The fight-mode menu (quick fight, missions, challenges, online) that the match
// manager opens from the main menu, from a developer start and for the next mission.
#include "game/interfaces/NotBuiltYet.h"

namespace game {

class MultiplayerManager;
class NullFightModeMenu;

class IFightModeMenu {
public:
    using Null = NullFightModeMenu;
    virtual ~IFightModeMenu() = default;
    // The menu's opening; on the way to the next mission it starts that mission.
    virtual void StartMultiplayerManager(MultiplayerManager& match) = 0;
    // The online attempt's three refusals, each opening its popup (the online road has
    // hidden its connecting panel already); dismissing one goes back to the mode buttons.
    virtual void ShowPopupErrorMessage_NoInternet_InFightModeSelection(MultiplayerManager& match) = 0;
    virtual void ShowPopupError_OnlineModeIsNotAvailable(MultiplayerManager& match) = 0;
    virtual void ShowPopupError_NotLatestVersion(MultiplayerManager& match) = 0;
};

// No menu: the next mission starts directly, on the current series; a refused online
// attempt shows the template's popup when it has one; otherwise nothing opens.
class NullFightModeMenu final : public IFightModeMenu {
public:
    void StartMultiplayerManager(MultiplayerManager& match) override;
    void ShowPopupErrorMessage_NoInternet_InFightModeSelection(MultiplayerManager& match) override;
    void ShowPopupError_OnlineModeIsNotAvailable(MultiplayerManager& match) override;
    void ShowPopupError_NotLatestVersion(MultiplayerManager& match) override;

private:
    NotBuiltYet note_{"fight-mode menu", "the next mission starts directly; nothing else opens"};
};

}  // namespace game
