#pragma once
// Marks its object so that it survives scene loads.
#include "engine/core/Component.h"

namespace game {

class KeepAliveAcrossScenes : public engine::Component {
public:
    void Awake() override;
};

}  // namespace game
