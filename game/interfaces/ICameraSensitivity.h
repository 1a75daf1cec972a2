#pragma once
// The options' camera sensitivity as the fight camera reads it (OptionsManager installs
// itself, Installed<ICameraSensitivity>).
namespace game {

class ICameraSensitivity {
public:
    virtual ~ICameraSensitivity() = default;
    virtual float GetOptions_CameraSensitivityMultiplier() const = 0;
};

}  // namespace game
