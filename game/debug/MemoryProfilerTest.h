#pragma once
#include "engine/core/Component.h"

namespace game {

// Test scenes switched by buttons; the object stays across the loads.
class MemoryProfilerTest : public engine::Component {
public:
    void Awake() override;
    void GOToScene1();
    void GOToScene2();
};

}  // namespace game
