#pragma once
// An upright capsule moved only by Move: it collides and slides against every
// solid collider outside its own object tree, other controllers included; simulated
// bodies and triggers do not block it. It counts as a solid collider for
// triggers, rays and bodies (isTrigger is ignored). No step climbing.
#include "engine/physics/Collider.h"

namespace engine {

enum CollisionFlags : int {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4,
};

class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;       // total, caps included; `center` places it on the object
    float skinWidth = 0.02f;   // gap kept to what it touches
    float slopeLimit = 45.0f;  // degrees: flatter surfaces count as ground
    // Falls by the world's gravity in each physics step in which SimpleMove was
    // not called; leave it off when the caller applies gravity through Move.
    bool useGravity = false;

    // Moves by `motion` (world units, this frame), colliding and sliding.
    CollisionFlags Move(Vector3 motion);
    // Moves at `speed` (units per second) along the ground: the vertical part is
    // ignored and gravity applied. Returns isGrounded().
    bool SimpleMove(Vector3 speed);

    // Touched ground in the last move.
    bool isGrounded() const { return (collisionFlags_ & CollisionBelow) != 0; }
    CollisionFlags collisionFlags() const { return collisionFlags_; }
    // What the last move achieved, per second.
    Vector3 velocity() const { return velocity_; }
    float verticalSpeed() const { return verticalSpeed_; }

    ColliderShape WorldShape() const override;

private:
    friend class PhysicsWorld;
    void ApplyGravity(float dt);  // the useGravity fall of one physics step
    float Gravity() const;

    CollisionFlags collisionFlags_ = CollisionNone;
    Vector3 velocity_;
    float verticalSpeed_ = 0;
    long simpleMoveFrame_ = -1;
    bool warnedOutsideWorld_ = false;
};

}  // namespace engine
