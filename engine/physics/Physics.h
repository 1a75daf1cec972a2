#pragma once
// Queries against the physics world: rays, sphere sweeps and overlaps, filtered
// by layer mask. Triggers are seen only when asked for.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Ref<Collider> collider;

    // Null (or empty) once the collider is gone.
    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
    std::string tag() const;
};

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Longest query; an infinite distance is cut to this.
    static constexpr float MaxQueryDistance = 100000.0f;

    // Nearest collider along the ray. A collider the origin lies inside is not hit.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = LayerMask::DefaultRaycastLayers, RaycastHit* hit = nullptr,
                        bool hitTriggers = false);
    // Nearest collider that a sphere moving along the ray touches; `distance` is
    // how far the sphere travelled. Colliders it already overlaps at the origin
    // are not reported.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance = Infinity,
                           int layerMask = LayerMask::DefaultRaycastLayers, RaycastHit* hit = nullptr,
                           bool hitTriggers = false);
    // Colliders overlapping the sphere, in the order they joined the world.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = LayerMask::AllLayers,
                                                bool hitTriggers = false);

    // Kept across runs; (0, -9.81, 0) until changed.
    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);
};

}  // namespace engine
