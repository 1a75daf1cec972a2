#pragma once
// A simulated body: moves its object by velocity, gravity and contacts. Its shape
// is the non-trigger colliders on the same object; with none enabled it still
// flies but touches nothing.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace detail {
class BulletScene;
}

enum class ForceMode {
    Force,           // newtons, spread over the next step
    Acceleration,    // m/s², mass ignored
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s, at once, mass ignored
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;     // follows its transform; velocity does not move it
    bool freezeRotation = false;  // contacts do not turn it
    float drag = 0.0f;            // linear damping per second

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void SetAngularVelocity(Vector3 w);
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    bool inWorld() const { return registered_; }

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    friend class detail::BulletScene;
    bool registered_ = false;
    Vector3 velocity_;
    Vector3 angularVelocity_;
    bool velocityDirty_ = false;
    bool angularVelocityDirty_ = false;
    Vector3 pendingForce_;           // applied over the next step
    Vector3 pendingVelocityChange_;  // applied at the next step
};

}  // namespace engine
