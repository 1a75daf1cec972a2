#pragma once
// The main menu as the units below it reach it (MenuManager installs itself,
// Installed<IMainMenu>): the way back to it, the gold, level and experience it shows,
// the camera rig it films from, and the fight button the match's developer shortcut
// presses. Without a main menu (a fight started directly) nothing happens.
#include <cstdint>

namespace game {

class IMainMenu {
public:
    virtual ~IMainMenu() = default;
    // Shows and refreshes the main menu, clears the menu lock, plays the menu music.
    virtual void GoToMainMenu() = 0;
    // The main menu's own screen off, the menu scene staying (a screen over it follows).
    virtual void HideMainMenu() = 0;
    virtual void OnClick_Button_FIGHT() = 0;
    virtual void SetCurrentPlayerGold(std::int32_t TotalGold) = 0;
    virtual void SetCurrentPlayerLevel(std::int32_t LevelToSet) = 0;
    virtual void SetCurrentPlayerExp(float AmountExpToSet) = 0;
    virtual void FlashRedPlayerGold() = 0;
    virtual void SetToCameraCustomisation(bool isEnabled) = 0;
};

// The main menu's free-gold offer (FreeGoldOffer installs itself, Installed<IFreeGoldOffer>).
class IFreeGoldOffer {
public:
    virtual ~IFreeGoldOffer() = default;
    // The end of every fight: the offer may come again.
    virtual void ResetHasReceivedFreeCoins() = 0;
};

}  // namespace game
