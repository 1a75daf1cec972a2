/*
 * Buffers what game code asks of a body: the setters store a velocity and raise a dirty flag, and
 * AddForce sums into two pending totals. Enabling joins the world, creating it if needed;
 * disabling and destruction only leave one that still exists.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::~Rigidbody() {
    if (registered_)
        if (PhysicsWorld* w = PhysicsWorld::Instance()) w->Remove(*this);
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (!v.IsFinite()) {
        LogWarning("Rigidbody.SetVelocity: non-finite velocity refused on " + name());
        return;
    }
    velocity_ = v;
    velocityDirty_ = true;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!w.IsFinite()) {
        LogWarning("Rigidbody.SetAngularVelocity: non-finite velocity refused on " + name());
        return;
    }
    angularVelocity_ = w;
    angularVelocityDirty_ = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!force.IsFinite()) {
        LogWarning("Rigidbody.AddForce: non-finite force refused on " + name());
        return;
    }
    // The floor keeps the Impulse division usable for a zero or negative mass. With mass 2, an
    // Acceleration of 3 adds a force of 6, and an Impulse of 10 adds a velocity change of 5.
    float m = mass > 1e-4f ? mass : 1e-4f;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingForce_ += force * m; break;
        case ForceMode::Impulse: pendingVelocityChange_ += force / m; break;
        case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
    }
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(*this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Instance()) w->Remove(*this);
}

}  // namespace engine
