#pragma once
// A capsule along the local Y axis: `height` is the total height, caps included.
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;

    ColliderShape WorldShape() const override {
        Vector3 s = transform().lossyScale();
        ColliderShape shape;
        shape.kind = ColliderShape::Kind::Capsule;
        shape.radius = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
        shape.height = std::fabs(height * s.y);
        return shape;
    }
};

}  // namespace engine
