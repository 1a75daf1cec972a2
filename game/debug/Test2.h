#pragma once
// Switches to the test scene "Test", asynchronously.
#include "engine/core/Component.h"

namespace game {

// Lives with its scene.
class Test2 : public engine::Component {
public:
    void ChangeScene();
};

}  // namespace game
