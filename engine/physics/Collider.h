#pragma once
// Base of every collider: a shape on a GameObject that takes part in the physics
// world while it is enabled on an active object. Triggers report overlaps
// instead of blocking.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;

// A collider's shape in world scale, as the physics world builds it.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 halfExtents;   // box
    float radius = 0;      // sphere, capsule
    float height = 0;      // capsule: total height, caps included (Y axis)
    bool upright = false;  // keeps the world up axis whatever the object's rotation
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vector3 center;  // offset of the shape in the object's local space

    // The Rigidbody on this object, when it is enabled; colliders of children
    // follow their transforms instead of riding with a parent's body.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;
    int layer() const;
    // True while the collider takes part in the world (enabled, object active).
    bool inWorld() const { return registered_; }

    // World-space centre of the shape.
    Vector3 WorldCenter() const;
    virtual ColliderShape WorldShape() const = 0;

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    bool registered_ = false;
};

}  // namespace engine
