#pragma once
// The options menu as the rest of the game sees it: closed by force when a fight ends,
// and the camera sensitivity that the fight camera reads.
#include "game/interfaces/NotBuiltYet.h"

namespace game {

class NullOptions;

class IOptions {
public:
    using Null = NullOptions;
    virtual ~IOptions() = default;
    virtual void ForceCloseOptionsMenu() = 0;
    virtual float GetOptions_CameraSensitivityMultiplier() = 0;
};

// No options menu: nothing to close, the camera at its authored sensitivity (1).
class NullOptions final : public IOptions {
public:
    void ForceCloseOptionsMenu() override;
    float GetOptions_CameraSensitivityMultiplier() override;

private:
    NotBuiltYet note_{"options menu", "nothing to close, camera sensitivity 1"};
};

}  // namespace game
