#pragma once
// Succeeds when a sphere cast from StartRaycastSightFromGo's object towards Target's
// object (plus OffsetPosition) first touches a collider bearing the target's tag, as it
// was when the task started. Anything else in the way (a rock, the other fighter's
// shield on a layer of LayerToHit) fails it, and so does touching nothing at all.
// The results stay readable for inspection.
#include <string>

#include "engine/bt/Shared.h"
#include "engine/bt/Task.h"
#include "engine/physics/LayerMask.h"

namespace game {

class IsInSight : public engine::bt::Conditional {
public:
    engine::bt::Shared<engine::Ref<engine::GameObject>> Target;
    engine::Vector3 OffsetPosition{0, 1, 0};
    // None or empty: the fighter itself (tree data cannot name its own owner).
    engine::bt::Shared<engine::Ref<engine::GameObject>> StartRaycastSightFromGo;
    float SphereCastRadius = 0.2f;
    float SphereRaycastDistance = 0;
    // Tree data: layer names separated by spaces or commas ("Player Obstacle").
    int LayerToHit = engine::LayerMask::DefaultRaycastLayers;

    // Results of the last start and tick.
    std::string TargetTag;
    engine::Vector3 RaycastDirection;
    engine::Vector3 HitPoint;
    bool DidSphereCastHit = false;
    bool TargetIsHit = false;

    void Fields(engine::bt::TaskFields& f) override;
    void OnStart() override;
    engine::bt::TaskStatus OnUpdate() override;

    // "Player, Obstacle" -> mask; false with the unknown name in *bad.
    static bool ParseLayers(const std::string& names, int* mask, std::string* bad);
};

}  // namespace game
