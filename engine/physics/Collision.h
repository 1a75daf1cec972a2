#pragma once
// What a body learns when it touches another: handed to OnCollisionEnter.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;        // from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
};

struct Collision {
    Ref<Collider> collider;      // the other collider
    Ref<GameObject> gameObject;  // the other collider's object
    Ref<Rigidbody> rigidbody;    // the other's body, when it has one
    Vector3 relativeVelocity;    // this side's velocity minus the other's, as they met
    std::vector<ContactPoint> contacts;

    Vector3 point() const { return contacts.empty() ? Vector3{} : contacts.front().point; }
    Vector3 normal() const { return contacts.empty() ? Vector3{} : contacts.front().normal; }
};

}  // namespace engine
