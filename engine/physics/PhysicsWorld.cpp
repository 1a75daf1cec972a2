/*
 * Owns the single world in a static slot and drives each step through the Bullet scene and the
 * contact tracker. Get() fills the slot on demand; the frame system and the reset hook it installs
 * look at the slot again when they run, so they work for whichever world is there. Components
 * enter and leave through Add and Remove, which keep their registered_ flag in line with the
 * scene.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

std::unique_ptr<PhysicsWorld>& Slot() {
    static std::unique_ptr<PhysicsWorld> world;
    return world;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Key)
    : scene_(std::make_unique<detail::BulletScene>()), tracker_(std::make_unique<detail::ContactTracker>()) {
    scene_->SetGravity(Physics::Gravity());
}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered forgets the world rather than call into a dead one.
    for (auto& e : scene_->colliders()) e->collider->registered_ = false;
    for (auto& b : scene_->bodies()) b->rb->registered_ = false;
}

PhysicsWorld& PhysicsWorld::Get() {
    auto& slot = Slot();
    if (slot) return *slot;
    // Outlives the world: after a reset empties the slot, the next Get() builds a new world
    // without installing the system and the hook a second time.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Runtime::AddSystem(FramePhase::Physics, "physics", [] {
            if (auto& w = Slot()) w->Step(Time::DeltaTime());
        });
        Runtime::AddResetHook([] { Slot().reset(); });
    }
    slot = std::make_unique<PhysicsWorld>(Key{});
    return *slot;
}

PhysicsWorld* PhysicsWorld::Instance() { return Slot().get(); }

int PhysicsWorld::ColliderCount() const { return scene_->ColliderCount(); }
int PhysicsWorld::BodyCount() const { return scene_->BodyCount(); }

void PhysicsWorld::Add(Collider& c) {
    scene_->Add(c);
    c.registered_ = true;
}

void PhysicsWorld::Remove(Collider& c) {
    scene_->Remove(c);
    c.registered_ = false;
}

void PhysicsWorld::Add(Rigidbody& rb) {
    scene_->Add(rb);
    rb.registered_ = true;
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    scene_->Remove(rb);
    rb.registered_ = false;
}

void PhysicsWorld::Step(float dt) {
    // The negated comparison also stops NaN; a skipped step leaves StepCount() unchanged.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    scene_->Sync();
    // Controllers that fall by themselves; a controller moved may disable others.
    std::vector<Ref<CharacterController>> falling;
    for (detail::ColliderEntry* e : scene_->characters())
        if (auto* cc = static_cast<CharacterController*>(e->collider); cc->useGravity) falling.emplace_back(cc);
    bool fell = false;
    // Each handle is tested again right before use, since an earlier controller's move may have
    // destroyed this one or taken it out of the world.
    for (auto& cc : falling)
        if (cc && cc->inWorld()) {
            cc->ApplyGravity(dt);
            fell = true;
        }
    scene_->Simulate(dt, fell);
    tracker_->Collect(*scene_);
    // Counted before delivery, so a handler that reads StepCount() sees this step included.
    ++stepCount_;
    tracker_->Deliver();
}

}  // namespace engine
