/*
 * Enters the collider in the physics world on enable, takes it out on disable or destruction, and
 * answers queries about its object, body and centre.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
    // Covers a collider destroyed while still registered; Instance can be null, and then there is
    // nothing to leave.
    if (registered_)
        if (PhysicsWorld* w = PhysicsWorld::Instance()) w->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    auto* rb = GetComponent<Rigidbody>();
    // A body outside the world counts as none.
    return rb && rb->inWorld() ? rb : nullptr;
}

const std::string& Collider::tag() const { return gameObject().tag(); }
bool Collider::CompareTag(std::string_view t) const { return gameObject().CompareTag(t); }
int Collider::layer() const { return gameObject().layer(); }

Vector3 Collider::WorldCenter() const { return transform().TransformPoint(center); }

void Collider::OnEnable() { PhysicsWorld::Get().Add(*this); }

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Instance()) w->Remove(*this);
}

}  // namespace engine
