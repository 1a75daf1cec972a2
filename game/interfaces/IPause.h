#pragma once
// The pause menu as the fight sees it: its button during a fight, and a forced close
// when the fight ends or the match goes back to the menu.
#include "game/interfaces/NotBuiltYet.h"

namespace game {

class NullPause;

class IPause {
public:
    using Null = NullPause;
    virtual ~IPause() = default;
    virtual void SetButtonPauseIsShowing(bool isShowing) = 0;
    virtual void ForceDisablePause() = 0;
};

// No pause menu: no button, nothing to close.
class NullPause final : public IPause {
public:
    void SetButtonPauseIsShowing(bool isShowing) override;
    void ForceDisablePause() override;

private:
    NotBuiltYet note_{"pause menu", "no pause button, nothing to close"};
};

}  // namespace game
