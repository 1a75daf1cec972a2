/*
 * Moves an upright capsule by sweeping it through the scene and sliding it along what it hits.
 * Move syncs the scene, pushes the capsule out of overlaps, sweeps, then writes the transform,
 * velocity and flags. SimpleMove and ApplyGravity both build up verticalSpeed_ and fall through
 * Move; simpleMoveFrame_ makes ApplyGravity skip a frame in which SimpleMove has already run.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;

}  // namespace

ColliderShape CharacterController::WorldShape() const {
    Vector3 s = transform().lossyScale();
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
    // Never shorter than its two caps: a world radius of 0.5 with height 0.6 gives 1.0, a sphere.
    shape.height = std::max(std::fabs(height * s.y), 2.0f * shape.radius);
    shape.upright = true;
    return shape;
}

float CharacterController::Gravity() const { return Physics::Gravity().y; }

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (!motion.IsFinite()) {
        LogWarning("CharacterController.Move: non-finite motion ignored on " + name());
        return collisionFlags_;
    }
    if (!inWorld()) {
        if (!warnedOutsideWorld_)
            LogWarning("CharacterController.Move on " + name() + ", which is disabled or inactive");
        warnedOutsideWorld_ = true;
        return collisionFlags_ = CollisionNone;
    }
    detail::BulletScene& scene = PhysicsWorld::Get().scene();
    scene.Sync();

    const Vector3 start = WorldCenter();
    Vector3 pos = start;
    // Something moved into the capsule (or it was placed inside): push out first.
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        auto pens = scene.CharacterPenetrations(*this, pos);
        if (pens.empty()) break;
        for (const auto& p : pens) pos += p.normal * (p.depth + skinWidth * 0.5f);
    }

    int flags = CollisionNone;
    // The least upward normal that counts as ground: at 45 degrees about 0.707, so a normal with y
    // 0.8 is below and one with y 0.5 is a side.
    const float cosSlope = std::cos(Mathf::Clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
    Vector3 remaining = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
        float length = remaining.Magnitude();
        if (length < 1e-6f) break;
        Vector3 dir = remaining / length;
        detail::CharacterHit hit;
        if (!scene.SweepCharacter(*this, pos, pos + remaining, &hit)) {
            pos += remaining;
            break;
        }
        // Stops skinWidth short of the hit: length 1, fraction 0.5 and skin 0.02 travel 0.48. The
        // clamp keeps a hit nearer than the skin from moving the capsule backwards.
        float travel = std::max(0.0f, hit.fraction * length - skinWidth);
        pos += dir * travel;
        Vector3 n = hit.normal;
        if (n.y >= cosSlope)
            flags |= CollisionBelow;
        else if (n.y <= -cosSlope)
            flags |= CollisionAbove;
        else
            flags |= CollisionSides;
        Vector3 rest = remaining - dir * travel;
        // Drops the part going into the surface: a rest of (0.3, -0.4, 0) on a floor with normal
        // (0, 1, 0) leaves (0.3, 0, 0).
        remaining = rest - n * Vector3::Dot(rest, n);  // slide along what was hit
    }

    // pos is the capsule's centre, which may be offset from the object, so the difference is
    // applied.
    transform().SetPosition(transform().position() + (pos - start));
    scene.PlaceCharacter(*this);
    float dt = Time::DeltaTime();
    velocity_ = dt > 0 ? (pos - start) / dt : Vector3{};
    collisionFlags_ = static_cast<CollisionFlags>(flags);
    return collisionFlags_;
}

bool CharacterController::SimpleMove(Vector3 speed) {
    float dt = Time::DeltaTime();
    // Set before the finite check, so a call with a rejected speed still counts as this frame's
    // fall.
    simpleMoveFrame_ = Time::FrameCount();
    if (!speed.IsFinite()) {
        LogWarning("CharacterController.SimpleMove: non-finite speed ignored on " + name());
        speed = {};
    }
    // Standing: a small constant push keeps it on the ground down slopes.
    if (isGrounded() && verticalSpeed_ < 0) verticalSpeed_ = 0;
    verticalSpeed_ += Gravity() * dt;
    Move(Vector3{speed.x * dt, verticalSpeed_ * dt, speed.z * dt});
    if (isGrounded() && verticalSpeed_ < 0) verticalSpeed_ = 0;
    return isGrounded();
}

void CharacterController::ApplyGravity(float dt) {
    if (simpleMoveFrame_ == Time::FrameCount()) return;  // SimpleMove already fell this frame
    if (isGrounded() && verticalSpeed_ < 0) verticalSpeed_ = 0;
    verticalSpeed_ += Gravity() * dt;
    // Move overwrites velocity and flags, so both are saved for the merge below. Ground comes from
    // the fall alone: sides and below before (5), nothing touched now (0), leaves sides (1).
    Vector3 keep = velocity_;
    CollisionFlags before = collisionFlags_;
    Move(Vector3{0, verticalSpeed_ * dt, 0});
    if (isGrounded() && verticalSpeed_ < 0) verticalSpeed_ = 0;
    // The fall is part of this frame's movement: keep the caller's sideways report.
    velocity_ = {keep.x, velocity_.y, keep.z};
    collisionFlags_ = static_cast<CollisionFlags>(collisionFlags_ | (before & ~CollisionBelow));
}

}  // namespace engine
