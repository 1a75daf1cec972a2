#pragma once
// Spins its object about its own up axis while enabled.
#include "engine/core/Component.h"

namespace game {

class AutoRotate : public engine::Component {
public:
    float RotateSpeed = 5;  // degrees per second
    bool isEnabled = false;

    void Update() override;
};

}  // namespace game
