#pragma once
// A sphere collider; the radius scales with the largest axis of the object.
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ColliderShape WorldShape() const override {
        Vector3 s = transform().lossyScale();
        ColliderShape shape;
        shape.kind = ColliderShape::Kind::Sphere;
        shape.radius = std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        return shape;
    }
};

}  // namespace engine
