#pragma once
// A scripted walk for automated runs: waits for the menu and its backdrop, presses the
// main menu's fight button, then the quick fight. Keeps its object across scene loads;
// the walk runs once per object.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class TestRoboFirebase : public engine::Component {
public:
    static constexpr float FirstWaitSeconds = 5;
    static constexpr float AfterSceneSeconds = 2;
    static constexpr float AfterFightButtonSeconds = 3;

    void Awake() override;
    void Start() override;

    engine::Routine TestRoboFirebaseRoutine();
};

}  // namespace game
