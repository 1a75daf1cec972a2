#pragma once
// The main menu's calls that the match makes: its fight button (the developer's quick
// road), the free-coins offer after a fight, and the return to it.
#include "game/interfaces/NotBuiltYet.h"

namespace game {

class NullMainMenu;

class IMainMenu {
public:
    using Null = NullMainMenu;
    virtual ~IMainMenu() = default;
    virtual void OnClick_Button_FIGHT() = 0;
    virtual void Reset_HasReceivedFreeCoins() = 0;
    // False: there is no main menu to go to; the caller sets the menu state itself.
    virtual bool GoToMainMenu() = 0;
};

// No main menu flow: the button is not pressed, no offer, nowhere to go.
class NullMainMenu final : public IMainMenu {
public:
    void OnClick_Button_FIGHT() override;
    void Reset_HasReceivedFreeCoins() override;
    bool GoToMainMenu() override;

private:
    NotBuiltYet note_{"main menu flow", "its fight button and its return do nothing"};
};

}  // namespace game
