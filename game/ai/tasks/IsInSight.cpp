/*
 * Answers whether the fighter has a clear line to its target. The tree data's layer names become a
 * bit mask, OnStart records the target's tag, and each tick casts a sphere towards the target and
 * compares the tag of the first collider touched with the recorded one.
 */
#include "game/ai/tasks/IsInSight.h"

#include <sstream>

#include "engine/bt/TaskFields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace game {

using engine::bt::TaskStatus;

// Each name sets one bit: layers 3 and 8 give 8 + 256 = 264. An empty list gives 0. On an unknown
// name *mask is left untouched, so the caller keeps its earlier value.
bool IsInSight::ParseLayers(const std::string& names, int* mask, std::string* bad) {
    std::string spaced = names;
    for (char& c : spaced)
        if (c == ',') c = ' ';
    std::istringstream in(spaced);
    int out = 0;
    for (std::string name; in >> name;) {
        int layer = engine::LayerMask::NameToLayer(name);
        if (layer < 0) {
            if (bad) *bad = name;
            return false;
        }
        out |= 1 << layer;
    }
    *mask = out;
    return true;
}

void IsInSight::Fields(engine::bt::TaskFields& f) {
    f.Field("Target", Target);
    f.Field("OffsetPosition", OffsetPosition);
    f.Field("StartRaycastSightFromGo", StartRaycastSightFromGo);
    f.Field("SphereCastRadius", SphereCastRadius);
    f.Field("SphereRaycastDistance", SphereRaycastDistance);
    // Without this entry LayerToHit keeps its default mask. The names are parsed only if reading
    // them went well, so an earlier read error is not followed by a misleading one about layers.
    if (f.Has("LayerToHit")) {
        std::string names;
        f.Field("LayerToHit", names);
        std::string bad;
        if (f.ok() && !ParseLayers(names, &LayerToHit, &bad)) f.Fail("LayerToHit: no layer named '" + bad + "'");
    }
}

void IsInSight::OnStart() {
    engine::GameObject* target = Target.Value().Get();
    TargetTag = target ? target->tag() : std::string();
}

TaskStatus IsInSight::OnUpdate() {
    // Cleared before the early returns, so a failed tick does not show the previous hit. HitPoint
    // keeps its last value.
    DidSphereCastHit = false;
    TargetIsHit = false;
    engine::GameObject* target = Target.Value().Get();
    engine::GameObject* from = StartRaycastSightFromGo.Value().Get();
    if (!from) from = &gameObject();
    if (!target) return TaskStatus::Failure;

    const engine::Vector3 start = from->transform().position();
    const engine::Vector3 toTarget = target->transform().position() + OffsetPosition - start;
    // When the two points all but coincide there is no direction to normalise, so zero is used.
    RaycastDirection = toTarget.Magnitude() > 0.00001f ? toTarget.Normalized() : engine::Vector3::Zero();

    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(start, SphereCastRadius, RaycastDirection, SphereRaycastDistance, LayerToHit,
                                     &hit))
        return TaskStatus::Failure;
    DidSphereCastHit = true;
    HitPoint = hit.point;
    engine::Collider* collider = hit.collider.Get();
    // An empty tag, from a start without a target, matches nothing even if a target appears later.
    TargetIsHit = collider && !TargetTag.empty() && collider->CompareTag(TargetTag);
    return TargetIsHit ? TaskStatus::Success : TaskStatus::Failure;
}

}  // namespace game
