/*
 * Mirrors the engine's colliders and rigid bodies into a Bullet world, steps it and writes the
 * results back to the transforms. Sync decides whether a collider stands alone as a static or
 * kinematic object or rides in the compound shape of the body on its own object, and it rebuilds
 * only what differs from the remembered inputs. Simulate then feeds in velocities and forces, runs
 * the step and reads the poses back. Bullet objects point back to the owner record inside their
 * entry, which the pair filter and the static lookups follow, so an entry must outlive its
 * object's stay in the world.
 */
#include "engine/physics/BulletScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BroadphaseUpkeep.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::detail {
namespace {

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
    constexpr float kMin = 1e-3f;
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            // A flat or zero-sized collider still gets a shape with some volume.
            btVector3 he(std::max(s.halfExtents.x, kMin), std::max(s.halfExtents.y, kMin),
                         std::max(s.halfExtents.z, kMin));
            auto box = std::make_unique<btBoxShape>(he);
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z, 1.0f});
            // Half extents of 0.02, 1 and 1 give a margin of 0.01; from 0.08 upwards the usual
            // 0.04 applies.
            box->setMargin(std::min(0.04f, 0.5f * std::max(thinnest, kMin)));
            return box;
        }
        case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(std::max(s.radius, kMin));
        case ColliderShape::Kind::Capsule: {
            float r = std::max(s.radius, kMin);
            // Bullet measures a capsule between the centres of its end caps, so both radii come
            // off: height 2 with radius 0.5 gives 1. A height under two radii becomes a sphere.
            return std::make_unique<btCapsuleShape>(r, std::max(0.0f, s.height - 2.0f * r));
        }
    }
    return std::make_unique<btSphereShape>(kMin);
}

// Keeps a body apart from the colliders of its own object tree.
class FamilyFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // The callback replaces Bullet's own group and mask test, so that test is repeated here,
        // both ways.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const BulletOwner* oa = BulletScene::OwnerOf(a);
        const BulletOwner* ob = BulletScene::OwnerOf(b);
        // Family matters only when a body is involved. A pair of lone colliders, or an object
        // without an owner, passes on the masks alone.
        if (!oa || !ob || (!oa->body && !ob->body)) return true;
        GameObject* ga = BulletScene::GameObjectOf(a);
        GameObject* gb = BulletScene::GameObjectOf(b);
        if (!ga || !gb) return true;
        // Asked in both directions, as either object may be the ancestor. Two siblings under one
        // parent still collide.
        return !ga->transform().IsChildOf(gb->transform()) && !gb->transform().IsChildOf(ga->transform());
    }
};

bool SamePose(Vector3 p, Quaternion q, Vector3 p2, Quaternion q2) { return p == p2 && q == q2; }

// Exact types only: a subclass may make its shape from more than these fields.
ColliderEntry::Source SourceOf(const Collider& c) {
    using Source = ColliderEntry::Source;
    // Gives the dynamic type, so a class derived from BoxCollider ends up as Other and is checked
    // by its finished shape instead of by its fields.
    const std::type_info& type = typeid(c);
    if (type == typeid(CharacterController)) return Source::Character;
    if (type == typeid(BoxCollider)) return Source::Box;
    if (type == typeid(SphereCollider)) return Source::Sphere;
    if (type == typeid(CapsuleCollider)) return Source::Capsule;
    return Source::Other;
}

// The fields of the collider that its WorldShape reads besides the transform.
Vector3 ShapeInputsOf(const ColliderEntry& e) {
    using Source = ColliderEntry::Source;
    // Has to cover each field that the type's WorldShape reads; with one left out, a change to it
    // would leave the old shape in the world. Unused components stay zero and so compare equal.
    switch (e.source) {
        case Source::Box: return static_cast<const BoxCollider*>(e.collider)->size;
        case Source::Sphere: return {static_cast<const SphereCollider*>(e.collider)->radius, 0, 0};
        case Source::Capsule: {
            const auto* c = static_cast<const CapsuleCollider*>(e.collider);
            return {c->radius, c->height, 0};
        }
        case Source::Character: {
            const auto* c = static_cast<const CharacterController*>(e.collider);
            return {c->radius, c->height, 0};
        }
        case Source::Other: break;
    }
    return {};
}

// Bullet works out every object's broadphase box again at every step, a dozen static
// boxes of the stage included. This one leaves the broadphase exactly as Bullet would
// (same boxes, in the same order) but works a box out only when its object moved, and
// hands it over only when it changed.
class StageWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        // Bullet widens its boxes by the same distance, so that contacts are found slightly before
        // objects touch.
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
            const BulletOwner* owner = BulletScene::OwnerOf(o);
            ColliderEntry* e = owner ? owner->collider : nullptr;
            // Bodies grow their box by their motion; they take Bullet's own path.
            if (!e || e->object.get() != o) {
                // Also taken by objects that have no owner record.
                updateSingleAabb(o);
                continue;
            }
            // The box is computed once and then reused until aabbKnown is cleared, as SyncLone
            // does for a new object.
            if (!e->aabbKnown) {
                btVector3 mn, mx;
                o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
                mn -= threshold;
                mx += threshold;
                // The length is squared, so the limit is a diagonal of a million units. The
                // negated test sends NaN down the same path, and static objects are exempt,
                // however large.
                if (!o->isStaticObject() && !((mx - mn).length2() < btScalar(1e12))) {
                    e->aabbKnown = false;
                    updateSingleAabb(o);  // Bullet's own handling of a runaway object
                    continue;
                }
                e->aabbKnown = true;
                e->aabbMin = mn;
                e->aabbMax = mx;
            }
            // The cast holds because the constructor gives this world a btDbvtBroadphase.
            // Relisting fails when the box differs or the proxy lies in the fixed set, and the
            // full setAabb takes over.
            if (!RelistUnchanged(*static_cast<btDbvtBroadphase*>(m_broadphasePairCache), o->getBroadphaseHandle(),
                                 e->aabbMin, e->aabbMax))
                m_broadphasePairCache->setAabb(o->getBroadphaseHandle(), e->aabbMin, e->aabbMax, m_dispatcher1);
        }
    }
};

}  // namespace

BulletScene::BulletScene() {
    // A stage has a few dozen colliders; Bullet's default pools (4096 of each) cost
    // more to set up than a fight uses. It allocates beyond the pools when it must.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    // The dispatcher keeps a pointer to the configuration, and the world to all four parts, so
    // they are created in this order and must outlive the world.
    config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<StageWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    filter_ = std::make_unique<FamilyFilter>();
    // The pair cache holds only a raw pointer; filter_ keeps the callback alive.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(ToBt(gravity_));
}

// Objects leave the world before their entries are destroyed, or the world would be left with
// pointers to freed memory.
BulletScene::~BulletScene() {
    for (auto& b : bodies_)
        if (b->body) world_->removeRigidBody(b->body.get());
    for (auto& e : colliders_)
        if (e->object) world_->removeCollisionObject(e->object.get());
}

// Does bookkeeping only; the Bullet object is made by the next Sync. Adding a collider twice
// changes nothing.
void BulletScene::Add(Collider& c) {
    if (colliderIndex_.count(&c)) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->ref = Ref<Collider>(&c);
    e->order = nextOrder_++;
    e->source = SourceOf(c);
    e->character = dynamic_cast<CharacterController*>(&c) != nullptr;
    // The entry lives on the heap, so the address of its owner record stays good when colliders_
    // grows.
    e->owner.collider = e.get();
    colliderIndex_[&c] = e.get();
    if (e->character) characters_.push_back(e.get());
    colliders_.push_back(std::move(e));
}

void BulletScene::Remove(Collider& c) {
    auto it = colliderIndex_.find(&c);
    if (it == colliderIndex_.end()) return;
    ColliderEntry* e = it->second;
    DropLone(*e);
    if (BodyEntry* b = e->parentBody) {
        // The slot is nulled, not erased, so the remaining indices still match the children of the
        // compound until it is rebuilt. ColliderOf skips such gaps.
        std::replace(b->children.begin(), b->children.end(), &c, static_cast<Collider*>(nullptr));
        // Forces the rebuild at the next Sync; until then the old shape stays in the body.
        b->dirty = true;
    }
    // The index and the character list hold plain pointers, so they let go before the entry itself
    // is freed.
    colliderIndex_.erase(it);
    std::erase(characters_, e);
    std::erase_if(colliders_, [e](const auto& p) { return p.get() == e; });
}

// As with colliders, the Bullet body appears at the next Sync.
void BulletScene::Add(Rigidbody& rb) {
    if (BodyOf(rb)) return;
    auto b = std::make_unique<BodyEntry>();
    b->rb = &rb;
    b->ref = Ref<Rigidbody>(&rb);
    b->owner.body = b.get();
    bodies_.push_back(std::move(b));
}

void BulletScene::Remove(Rigidbody& rb) {
    BodyEntry* b = BodyOf(rb);
    if (!b) return;
    if (b->body) world_->removeRigidBody(b->body.get());
    // Without this, entries would point at a freed body. At the next Sync these colliders stand
    // alone or join another body on the same object.
    for (auto& e : colliders_)
        if (e->parentBody == b) e->parentBody = nullptr;
    std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });
}

BodyEntry* BulletScene::BodyOf(const Rigidbody& rb) const {
    for (auto& b : bodies_)
        if (b->rb == &rb) return b.get();
    return nullptr;
}

ColliderEntry* BulletScene::EntryOf(const Collider& c) const {
    auto it = colliderIndex_.find(&c);
    return it == colliderIndex_.end() ? nullptr : it->second;
}

void BulletScene::SetGravity(Vector3 g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    // Existing bodies are refreshed one by one, since those without gravity must stay at zero. A
    // body built later reads gravity_ in SyncBodyProperties.
    for (auto& b : bodies_)
        if (b->body) SyncBodyProperties(*b);
}

// Bit for bit: a change of sign of a zero only costs a rebuild that comes out the same.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }

// True when the built shape can stay as it is. SyncLone sets shapeKnown just for the exact
// collider types, so the others keep going through SyncLone, which compares the finished shape.
inline bool BulletScene::ShapeInPlace(const ColliderEntry& e) {
    const Collider& c = *e.collider;
    return e.shapeKnown && e.object && e.shapeStamp == c.transform().worldStamp() &&
           e.builtTrigger == (!e.character && c.isTrigger) && SameBits(ShapeInputsOf(e), e.shapeInputs);
}

// A collider without an object of its own has nothing to place, so it counts as in place.
// PlaceLone relies on this to avoid touching a missing object.
inline bool BulletScene::PoseInPlace(const ColliderEntry& e) {
    return !e.object || (e.poseKnown && e.poseStamp == e.collider->transform().worldStamp() &&
                         SameBits(e.poseCenter, e.collider->center));
}

// Both at once, for the many colliders of a stage that never change.
inline bool BulletScene::InPlace(const ColliderEntry& e) {
    // Unlike PoseInPlace, this needs an object, so a collider not yet built falls through to the
    // full path in Sync.
    const Collider& c = *e.collider;
    const std::uint64_t stamp = c.transform().worldStamp();
    return e.object && e.shapeKnown && e.poseKnown && e.shapeStamp == stamp && e.poseStamp == stamp &&
           e.builtTrigger == (!e.character && c.isTrigger) && SameBits(e.poseCenter, c.center) &&
           SameBits(ShapeInputsOf(e), e.shapeInputs);
}

void BulletScene::Sync() {
    // Which colliders ride in a body: the solid ones on the body's own object (the
    // last body added there, should an object have two).
    auto bodyOn = [this](const GameObject& go) -> BodyEntry* {
        for (auto it = bodies_.rbegin(); it != bodies_.rend(); ++it)
            if (&(*it)->rb->gameObject() == &go) return it->get();
        return nullptr;
    };
    // The poses go after all shapes and bodies, as SyncPoses places them; nothing in
    // between moves a lone collider, so which ones need placing is known already.
    auto& toPlace = placeScratch_;
    toPlace.clear();
    // With no bodies around, no collider can ride in one, so an unchanged collider can be skipped
    // without looking for a parent.
    const bool lonesOnly = bodies_.empty();
    for (auto& e : colliders_) {
        if (lonesOnly && InPlace(*e)) {
            e->parentBody = nullptr;
            continue;
        }
        BodyEntry* want = nullptr;
        // Characters and triggers never become part of a body; they stay lone even on the same
        // object.
        if (!bodies_.empty() && !e->character && !e->collider->isTrigger) want = bodyOn(e->collider->gameObject());
        // A collider that joins a body loses its lone object, or it would be in the world twice.
        if (want)
            DropLone(*e);
        else if (!ShapeInPlace(*e))
            SyncLone(*e);
        e->parentBody = want;
        // One that SyncLone has just built already holds its current pose and is not collected;
        // one that rides in a body has no object and is not either.
        if (!PoseInPlace(*e)) toPlace.push_back(e.get());
    }
    for (auto& b : bodies_) {
        // The scratch lists are members so that their storage is reused from body to body and from
        // sync to sync.
        auto& kids = kidsScratch_;
        auto& shapes = shapesScratch_;
        auto& centers = centersScratch_;
        kids.clear();
        shapes.clear();
        centers.clear();
        for (auto& e : colliders_)
            if (e->parentBody == b.get()) {
                kids.push_back(e->collider);
                shapes.push_back(e->collider->WorldShape());
                // The compound carries position and rotation but no scale, so the scale goes into
                // the child's offset: centre x of 1 at scale 2 sits at 2.
                centers.push_back(Vector3::Scale(e->collider->center, e->collider->transform().lossyScale()));
            }
        const Rigidbody& rb = *b->rb;
        // Bullet takes a mass of zero as immovable, so a dynamic body keeps at least a tiny one.
        // RebuildBody stores the same expression in builtMass; if the two differed, the body would
        // be rebuilt at every sync.
        float mass = rb.isKinematic ? 0.0f : std::max(rb.mass, 1e-4f);
        // A change in the list of children, their shapes or offsets, the kinematic flag or the
        // mass needs a new body. Anything else is cheap to set on the existing one.
        if (b->dirty || !b->body || kids != b->children || shapes != b->childShapes || centers != b->childCenters ||
            rb.isKinematic != b->builtKinematic || mass != b->builtMass) {
            b->children = kids;
            b->childShapes = shapes;
            b->childCenters = centers;
            RebuildBody(*b);
        } else {
            SyncBodyProperties(*b);
        }
    }
    // Runs after the bodies are built and before they are placed, the same order as in SyncPoses.
    for (ColliderEntry* e : toPlace) PlaceLone(*e);
    for (auto& b : bodies_) PlaceBody(*b);
}

// Makes the lone object of a collider, or keeps the present one when only the stamp has moved on.
void BulletScene::SyncLone(ColliderEntry& e) {
    Collider& c = *e.collider;
    bool trigger = !e.character && c.isTrigger;
    const std::uint64_t stamp = c.transform().worldStamp();
    ColliderShape shape = c.WorldShape();
    // For Other types the inputs are unknown, so nothing is remembered and the shape is worked out
    // again next time.
    if (e.source != ColliderEntry::Source::Other) {
        e.shapeKnown = true;
        e.shapeStamp = stamp;
        e.shapeInputs = ShapeInputsOf(e);
    }
    // A collider that was merely moved ends here; PlaceLone brings its object along.
    if (e.object && shape == e.builtShape && trigger == e.builtTrigger) return;
    // Has to come before builtTrigger is overwritten, as DropLone uses the old value to correct
    // the trigger count.
    DropLone(e);
    e.shape = MakeShape(shape);
    e.object = std::make_unique<btCollisionObject>();
    e.aabbKnown = false;
    e.object->setCollisionShape(e.shape.get());
    // Characters are moved by code, hence kinematic; other lone colliders are static. A trigger
    // reports overlaps but pushes nothing.
    int flags = e.character ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    e.object->setActivationState(DISABLE_DEACTIVATION);
    e.object->setUserPointer(&e.owner);
    e.builtShape = shape;
    e.builtTrigger = trigger;
    if (trigger) ++loneTriggers_;
    e.posePosition = c.WorldCenter();
    // Upright shapes ignore the turn of their object. PlaceLone makes the same choice, or the pose
    // would seem changed each time.
    e.poseRotation = shape.upright ? Quaternion::Identity() : c.transform().rotation();
    e.poseKnown = true;
    e.poseStamp = c.transform().worldStamp();
    e.poseCenter = c.center;
    // The pose is set before the object is added, so the broadphase starts with the right box.
    e.Place(btTransform(ToBt(e.poseRotation), ToBt(e.posePosition)));
    // All lone colliders share SolidGroup and mask it out, so they form no pairs with one another,
    // only with dynamic bodies.
    world_->addCollisionObject(e.object.get(), SolidGroup, btBroadphaseProxy::AllFilter ^ SolidGroup);
}

// Does nothing without an object, so callers need not check. The world lets go first, then the
// object is freed, and last the shape it points to.
void BulletScene::DropLone(ColliderEntry& e) {
    if (!e.object) return;
    if (e.builtTrigger) --loneTriggers_;
    world_->removeCollisionObject(e.object.get());
    e.object.reset();
    e.shape.reset();
}

void BulletScene::PlaceLone(ColliderEntry& e) {
    // Also returns when there is no object, so the code below may use it freely.
    if (PoseInPlace(e)) return;
    const Collider& c = *e.collider;
    const Transform& t = c.transform();
    Vector3 p = c.WorldCenter();
    Quaternion q = e.builtShape.upright ? Quaternion::Identity() : t.rotation();
    e.poseKnown = true;
    e.poseStamp = t.worldStamp();
    e.poseCenter = c.center;
    // The stamp may change while the pose does not, for instance when only the scale did. The new
    // stamp is kept but Bullet is left alone.
    if (SamePose(p, q, e.posePosition, e.poseRotation)) return;
    e.posePosition = p;
    e.poseRotation = q;
    e.Place(btTransform(ToBt(q), ToBt(p)));
    // Refreshes the broadphase at once, so that a query before the next step finds the object in
    // its new place.
    world_->updateSingleAabb(e.object.get());
}

void BulletScene::RebuildBody(BodyEntry& b) {
    // Torn down from the outside in: the world drops the body, the body goes before its compound,
    // and the compound before the child shapes it points to.
    if (b.body) world_->removeRigidBody(b.body.get());
    b.body.reset();
    b.compound.reset();
    b.ownedShapes.clear();
    b.placeholder.reset();
    b.dirty = false;

    Rigidbody& rb = *b.rb;
    btCollisionShape* shape = nullptr;
    float smallest = 1e9f;
    if (b.children.empty()) {
        // A body without colliders still needs a shape for its inertia; the zero group and mask
        // further down keep it from touching anything.
        b.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = b.placeholder.get();
    } else {
        b.compound = std::make_unique<btCompoundShape>();
        // Children go in with the same indices as in b.children, which is how ColliderOf turns a
        // child index from Bullet into a collider.
        for (size_t i = 0; i < b.children.size(); ++i) {
            b.ownedShapes.push_back(MakeShape(b.childShapes[i]));
            btTransform local(btQuaternion::getIdentity(), ToBt(b.childCenters[i]));
            b.compound->addChildShape(local, b.ownedShapes.back().get());
            const ColliderShape& cs = b.childShapes[i];
            float size = cs.kind == ColliderShape::Kind::Box
                             ? std::min({cs.halfExtents.x, cs.halfExtents.y, cs.halfExtents.z})
                             : cs.radius;
            // The least half extent or radius of all children sets the scale for the continuous
            // collision test below.
            smallest = std::min(smallest, size);
        }
        shape = b.compound.get();
    }
    bool kinematic = rb.isKinematic;
    float mass = kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape->calculateLocalInertia(mass, inertia);
    // No motion state is given: poses go in and out through the world transform.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_friction = 0.5f;
    info.m_restitution = 0.0f;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.owner);
    b.body->setActivationState(DISABLE_DEACTIVATION);
    if (kinematic) b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Remembered so that PlaceBody does not take the pose set here for a teleport.
    b.writtenPosition = rb.transform().position();
    b.writtenRotation = rb.transform().rotation();
    btTransform pose(ToBt(b.writtenRotation), ToBt(b.writtenPosition));
    b.body->setWorldTransform(pose);
    // Both transforms are set, otherwise Bullet could take the jump from the old pose for motion.
    b.body->setInterpolationWorldTransform(pose);
    if (!kinematic) {
        // The new Bullet body starts at rest, so the velocities are restored from the component
        // and survive a rebuild.
        b.body->setLinearVelocity(ToBt(rb.velocity_));
        b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
        if (!b.children.empty()) {
            // Fast bodies (projectiles) must not tunnel through thin walls.
            b.body->setCcdMotionThreshold(smallest * 0.5f);
            // With a smallest radius of 0.1, the sweep starts once a step moves the body more than
            // 0.05 and uses a sphere of 0.04.
            b.body->setCcdSweptSphereRadius(smallest * 0.4f);
        }
    }
    // The current velocities have just been handed over, so Simulate need not push them again.
    rb.velocityDirty_ = rb.angularVelocityDirty_ = false;
    // A kinematic body sits in the same group as the lone colliders and ignores them; a dynamic
    // one meets both groups.
    int group = b.children.empty() ? 0 : kinematic ? SolidGroup : DynamicGroup;
    int mask = b.children.empty() ? 0
               : kinematic        ? (btBroadphaseProxy::AllFilter ^ SolidGroup)
                                  : btBroadphaseProxy::AllFilter;
    world_->addRigidBody(b.body.get(), group, mask);
    b.builtKinematic = kinematic;
    b.builtMass = mass;
    // Comes after addRigidBody, which gives a dynamic body the gravity of the world even when this
    // one should have none.
    SyncBodyProperties(b);
}

void BulletScene::SyncBodyProperties(BodyEntry& b) {
    if (!b.body) return;
    const Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.useGravity && !rb.isKinematic) {
        // The flag tells Bullet whether its own setGravity may overwrite the value of this body,
        // so flag and value are changed together.
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // Bullet multiplies the velocity by (1 - damping) to the power dt, so this form leaves
    // exp(-drag * dt). A drag of 1 gives a damping of about 0.632, and half a second keeps about
    // 0.607 of the speed. Negative drag counts as zero.
    float linear = Mathf::Clamp01(1.0f - std::exp(-std::max(0.0f, rb.drag)));
    body.setDamping(linear, 0.05f);
    // A factor of zero stops contacts and torques from turning the body.
    body.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
}

// Brings poses up to date without looking at shapes or bodies; a changed size waits for Sync.
void BulletScene::SyncPoses() {
    for (auto& e : colliders_)
        if (!PoseInPlace(*e)) PlaceLone(*e);
    for (auto& b : bodies_) PlaceBody(*b);
}

void BulletScene::PlaceBody(BodyEntry& b) {
    if (!b.body) return;
    const Transform& t = b.rb->transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    // Compares with the pose last exchanged, so the outcome of a step is not mistaken for a move
    // made by game code.
    if (SamePose(p, q, b.writtenPosition, b.writtenRotation)) return;
    // Moved by its transform: kinematic bodies always are, others were teleported.
    b.writtenPosition = p;
    b.writtenRotation = q;
    btTransform pose(ToBt(q), ToBt(p));
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    world_->updateSingleAabb(b.body.get());
}

// With sync false the caller vouches that the world already matches the scene, as new colliders,
// shapes and poses are not picked up before the step.
void BulletScene::Simulate(float dt, bool sync) {
    if (sync) Sync();
    for (auto& b : bodies_) {
        if (!b->body || b->builtKinematic) {
            b->velocityBeforeStep = {};
            continue;
        }
        Rigidbody& rb = *b->rb;
        btRigidBody& body = *b->body;
        // Velocities go in only when flagged as changed; otherwise the body keeps what Bullet
        // worked out.
        if (rb.velocityDirty_) body.setLinearVelocity(ToBt(rb.velocity_));
        if (rb.angularVelocityDirty_) body.setAngularVelocity(ToBt(rb.angularVelocity_));
        rb.velocityDirty_ = rb.angularVelocityDirty_ = false;
        // Added after the velocity has been set, so that an assignment and a change made in the
        // same frame both count. It goes straight onto the velocity, while a force is divided by
        // the mass during the step.
        if (rb.pendingVelocityChange_ != Vector3{})
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(rb.pendingVelocityChange_));
        if (rb.pendingForce_ != Vector3{}) body.applyCentralForce(ToBt(rb.pendingForce_));
        // Cleared so that each push acts in one step only.
        rb.pendingVelocityChange_ = rb.pendingForce_ = {};
        // Kept because contacts change the velocity during the step; VelocityOf reports this
        // value, the speed at which the body came in. Pending forces are not in it yet.
        b->velocityBeforeStep = FromBt(body.getLinearVelocity());
    }
    if (bodies_.empty()) {
        // Nothing simulates: of Bullet's step only the collision pass leaves anything
        // behind (the broadphase's boxes, tree and pairs, which later queries walk).
        btDispatcherInfo& info = world_->getDispatchInfo();
        info.m_timeStep = dt;
        info.m_stepCount = 0;
        info.m_debugDraw = world_->getDebugDrawer();
        world_->performDiscreteCollisionDetection();
        return;  // nothing moved since the sync
    }
    // Zero substeps make Bullet advance once by exactly dt, with no splitting and no
    // interpolation.
    world_->stepSimulation(dt, 0);
    for (auto& b : bodies_) {
        if (!b->body || b->builtKinematic) continue;
        Rigidbody& rb = *b->rb;
        const btTransform& pose = b->body->getWorldTransform();
        b->writtenPosition = FromBt(pose.getOrigin());
        b->writtenRotation = FromBt(pose.getRotation()).Normalized();
        rb.transform().SetPosition(b->writtenPosition);
        rb.transform().SetRotation(b->writtenRotation);
        // The transform may round the pose; remember what it reads back.
        b->writtenPosition = rb.transform().position();
        b->writtenRotation = rb.transform().rotation();
        rb.velocity_ = FromBt(b->body->getLinearVelocity());
        rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    }
    // Lone colliders below a moved body, such as triggers and characters, follow it here, so
    // queries after the step find them in the new place.
    SyncPoses();
}

const BulletOwner* BulletScene::OwnerOf(const btCollisionObject* object) {
    // The cast relies on each user pointer in this world being either null or a BulletOwner.
    return object ? static_cast<const BulletOwner*>(object->getUserPointer()) : nullptr;
}

GameObject* BulletScene::GameObjectOf(const btCollisionObject* object) {
    const BulletOwner* o = OwnerOf(object);
    if (!o) return nullptr;
    // An owner record belongs to a collider entry or to a body entry; whichever pointer is set
    // tells which.
    if (o->collider) return &o->collider->collider->gameObject();
    if (o->body) return &o->body->rb->gameObject();
    return nullptr;
}

bool BulletScene::IsTrigger(const btCollisionObject* object) {
    // Triggers are the lone objects that SyncLone flags this way; null gives false.
    return object && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

bool BulletScene::IsDynamicBody(const btCollisionObject* object) {
    const BulletOwner* o = OwnerOf(object);
    // A kinematic body has a body record too, so Bullet's flags have to settle it.
    return o && o->body && !object->isStaticOrKinematicObject();
}

Vector3 BulletScene::VelocityOf(const btCollisionObject* object) {
    const BulletOwner* o = OwnerOf(object);
    if (!o) return {};
    // For bodies this is the speed before the last step. A kinematic body reports zero even while
    // its transform moves it.
    if (o->body) return o->body->builtKinematic ? Vector3{} : o->body->velocityBeforeStep;
    if (o->collider && o->collider->character)
        return static_cast<const CharacterController*>(o->collider->collider)->velocity();
    return {};
}

Collider* BulletScene::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const BulletOwner* o = OwnerOf(object);
    if (!o) return nullptr;
    if (o->collider) return o->collider->collider;
    if (!o->body) return nullptr;
    // These are the children the compound was built with, so the index fits even if colliders were
    // added since.
    const auto& kids = o->body->children;
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < kids.size() && kids[static_cast<size_t>(childIndex)])
        return kids[static_cast<size_t>(childIndex)];
    // An index out of range, or one whose collider was removed, falls back to the first collider
    // left. The result is null when none remains.
    for (Collider* k : kids)
        if (k) return k;
    return nullptr;
}

// Moves one character's object between syncs, sparing the pass over all colliders. It does nothing
// for a controller that is not registered or not yet built.
void BulletScene::PlaceCharacter(const CharacterController& cc) {
    if (ColliderEntry* e = EntryOf(cc)) PlaceLone(*e);
}

}  // namespace engine::detail
