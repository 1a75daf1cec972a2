#pragma once
// A box collider: `size` is the full edge length on each local axis.
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::One();

    ColliderShape WorldShape() const override {
        Vector3 s = transform().lossyScale();
        ColliderShape shape;
        shape.kind = ColliderShape::Kind::Box;
        shape.halfExtents = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f,
                             std::fabs(size.z * s.z) * 0.5f};
        return shape;
    }
};

}  // namespace engine
