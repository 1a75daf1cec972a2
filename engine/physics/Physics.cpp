/*
 * Checks the input of ray, sphere-sweep and overlap queries, hands it to the scene of the current
 * PhysicsWorld, and stores the gravity setting. Both casts go through Prepare, which normalizes
 * the direction and bounds the length, and then give the scene a start and an end point. Queries
 * look the world up with Instance(), so they never create one and find nothing before it exists.
 * Gravity is kept outside the world, which reads it when it is built.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

Vector3& GravitySetting() {
    static Vector3 g{0, -9.81f, 0};
    return g;
}

// A usable ray, or false (logged) for a degenerate one.
bool Prepare(Vector3 origin, Vector3& direction, float& maxDistance, const char* what) {
    if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance)) {
        LogWarning(std::string("Physics.") + what + ": non-finite input ignored");
        return false;
    }
    direction = direction.Normalized();
    if (direction == Vector3{} || maxDistance <= 0) return false;
    // Infinity has to go before the callers multiply: for direction (0, 0, 1) the end point would
    // contain 0 * infinity, which is NaN. With the cut, the ray ends 100000 units along z.
    maxDistance = std::min(maxDistance, Physics::MaxQueryDistance);
    return true;
}

}  // namespace

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
std::string RaycastHit::tag() const { return collider ? collider->tag() : std::string(); }

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit,
                      bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::Instance();
    if (!w || !Prepare(origin, direction, maxDistance, "Raycast")) return false;
    return w->scene().Raycast(origin, origin + direction * maxDistance, layerMask, hitTriggers, hit);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, int layerMask,
                         RaycastHit* hit, bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::Instance();
    // Written as !(radius > 0) so that a NaN radius is turned away along with zero and negative
    // ones.
    if (!w || !Prepare(origin, direction, maxDistance, "SphereCast") || !(radius > 0)) return false;
    return w->scene().SphereSweep(origin, origin + direction * maxDistance, radius, layerMask, hitTriggers, hit);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::Instance();
    if (!w || !center.IsFinite() || !(radius > 0) || !std::isfinite(radius)) return {};
    return w->scene().OverlapSphere(center, radius, layerMask, hitTriggers);
}

Vector3 Physics::Gravity() { return GravitySetting(); }

void Physics::SetGravity(Vector3 gravity) {
    if (!gravity.IsFinite()) {
        LogWarning("Physics.SetGravity: non-finite gravity refused");
        return;
    }
    GravitySetting() = gravity;
    // A live world is told at once; a later one picks the value up in its constructor.
    if (PhysicsWorld* w = PhysicsWorld::Instance()) w->scene().SetGravity(gravity);
}

}  // namespace engine
