/*
 * Picks a point on the ground plane around a centre and stores it for later tasks, leaving a white
 * line and point as a debug mark. Unlike its sibling with sides, it does not consult the
 * path-finding mesh, so the point may not be walkable.
 */
#include "game/ai/tasks/RandomPointAroundOrInFront.h"

#include "engine/bt/TaskFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/ai/DebugDraw.h"

namespace game {

using engine::Vector3;

void RandomPointAroundOrInFront::Fields(engine::bt::TaskFields& f) {
    f.Field("TargetOrigin", TargetOrigin);
    f.Field("InFrontOnly", InFrontOnly);
    f.Field("Radius", Radius);
    f.Field("PositionFound", PositionFound);
}

engine::bt::TaskStatus RandomPointAroundOrInFront::OnUpdate() {
    engine::GameObject* origin = TargetOrigin.Value().Get();
    if (!origin || origin->pendingDestroy()) {
        // Only this task's setting changes; the tree variable keeps what it held.
        TargetOrigin = engine::Ref<engine::GameObject>(&gameObject());
        origin = &gameObject();
    }
    Vector3 centre = origin->transform().position();
    if (InFrontOnly.Value()) centre += transform().forward() * Radius;

    const Vector3 r = engine::Random::InsideUnitSphere();
    // Only x and z of the random vector count. Centre (10, 3, 4), Radius 5 and r (0.4, 0.9, -0.2)
    // give (12, 0, 3).
    const Vector3 found{centre.x + r.x * Radius, 0, centre.z + r.z * Radius};
    PositionFound.SetValue(found);

    DebugDraw::Line(found, found + Vector3::Up() * 10, engine::Color::White(), 10);
    DebugDraw::Point(found, engine::Color::White(), 10);
    return engine::bt::TaskStatus::Success;
}

}  // namespace game
