/*
 * Chooses a destination in two steps: a centre is set from the flags, then a point on the sphere
 * of Radius around it is moved onto the path-finding mesh. The directions come from the fighter's
 * transform while the position comes from the origin object.
 */
#include "game/ai/tasks/RandomPointAroundFrontBehindOrSides.h"

#include "engine/bt/TaskFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"

namespace game {

using engine::Vector3;

namespace {

// Draws again when the vector is shorter than about 0.001, too short to give a reliable direction.
// Eight failures in a row end in a fixed direction, so the loop is bounded.
Vector3 OnUnitSphere() {
    for (int i = 0; i < 8; ++i) {
        Vector3 v = engine::Random::InsideUnitSphere();
        if (v.SqrMagnitude() > 1e-6f) return v.Normalized();
    }
    return Vector3::Forward();
}

}  // namespace

void RandomPointAroundFrontBehindOrSides::Fields(engine::bt::TaskFields& f) {
    f.Field("TargetOrigin", TargetOrigin);
    f.Field("InFrontOnly", InFrontOnly);
    f.Field("BehindOnly", BehindOnly);
    f.Field("OnSidesOnly", OnSidesOnly);
    f.Field("Distance", Distance);
    f.Field("Radius", Radius);
    f.Field("PositionFound", PositionFound);
}

engine::bt::TaskStatus RandomPointAroundFrontBehindOrSides::OnUpdate() {
    engine::GameObject* origin = TargetOrigin.Value().Get();
    if (!origin || origin->pendingDestroy()) {
        // The fallback is stored in the setting, so later runs also start from the fighter.
        TargetOrigin = engine::Ref<engine::GameObject>(&gameObject());
        origin = &gameObject();
    }
    const Vector3 p = origin->transform().position();
    const Vector3 forward = transform().forward();
    const Vector3 right = transform().right();

    if (InFrontOnly.Value())
        Origin = p + forward * Distance;
    else if (BehindOnly.Value())
        Origin = p - forward * Distance;
    else if (OnSidesOnly.Value())
        Origin = engine::Random::Range(0, 2) == 0 ? p + right * Distance : p - right * Distance;
    else
        Origin = p;

    // With p at zero, forward (0, 0, 1) and Distance 5, InFrontOnly centres on (0, 0, 5). The
    // offset may point up or down, so the raw point can lie off the ground until it is sampled.
    const Vector3 raw = Origin + OnUnitSphere() * Radius.Value();
    Vector3 walkable;
    PositionFound.SetValue(engine::NavMesh::SamplePosition(raw, MaxSampleDistance, &walkable) ? walkable : raw);
    return engine::bt::TaskStatus::Success;
}

}  // namespace game
