#pragma once
// The one physics world of a run: made on first use, stepped by the engine at
// FramePhase::Physics with the frame's game time, dropped by Runtime::Reset.
// Each step: colliders follow their transforms, bodies move, then trigger and
// collision events are collected and delivered (exits, enters, collisions).
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

namespace detail {
class BulletScene;
class ContactTracker;
}  // namespace detail

class PhysicsWorld {
    struct Key {};

public:
    explicit PhysicsWorld(Key);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Creates the world (and hooks it into the frame) when there is none.
    static PhysicsWorld& Get();
    // Null until something needs a world.
    static PhysicsWorld* Instance();

    // One simulation step; non-positive or non-finite steps do nothing.
    void Step(float dt);
    long StepCount() const { return stepCount_; }
    int ColliderCount() const;
    int BodyCount() const;

    // Components join and leave as they are enabled and disabled.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);

    detail::BulletScene& scene() { return *scene_; }

private:
    std::unique_ptr<detail::BulletScene> scene_;
    std::unique_ptr<detail::ContactTracker> tracker_;
    long stepCount_ = 0;
};

}  // namespace engine
