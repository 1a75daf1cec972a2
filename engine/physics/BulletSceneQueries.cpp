// The queries of BulletScene: rays, sweeps and overlaps, and the controller's probes.
#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/physics/BroadphaseUpkeep.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/CastMemo.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeBounds.h"

namespace engine::detail {
namespace {

// Compares bits rather than values, so the smallest rounding difference, or 0 against -0, makes
// two poses different. btVector3 carries a fourth float that is no part of the pose; kXyz stops
// after x, y and z so that whatever sits there cannot spoil the match.
bool SameBits(const btTransform& a, const btTransform& b) {
    constexpr size_t kXyz = 3 * sizeof(btScalar);
    for (int r = 0; r < 3; ++r)
        if (std::memcmp(a.getBasis()[r].m_floats, b.getBasis()[r].m_floats, kXyz) != 0) return false;
    return std::memcmp(a.getOrigin().m_floats, b.getOrigin().m_floats, kXyz) == 0;
}

const btCollisionObject* ClientOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

// The test runs both ways, as Bullet's own filter does: each side's group must appear in the
// other's mask. Called with AllFilter for both, it turns away just those proxies whose group or
// mask is 0.
bool PassesGroups(const btBroadphaseProxy* proxy, int group, int mask) {
    return (proxy->m_collisionFilterGroup & mask) != 0 && (group & proxy->m_collisionFilterMask) != 0;
}

// The cast a sweep callback runs, for CastMemo to stand in for Bullet's test.
struct CastInputs {
    // With no memo set, TestedByMemo returns false and the object goes to Bullet's own test.
    CastMemo* memo = nullptr;
    const btConvexShape* shape = nullptr;
    btTransform from, to;
};

// The object still needs Bullet's test unless the memo did it into cb.
bool TestedByMemo(const CastInputs* cast, const btCollisionObject* o, btCollisionWorld::ConvexResultCallback& cb) {
    return cast && cast->memo && cast->memo->Query(cast->shape, cast->from, cast->to, o, cb);
}

// What a layer-masked query may see.
struct QueryFilter {
    int layerMask = LayerMask::AllLayers;
    bool hitTriggers = false;
    bool Accept(const btCollisionObject* o) const {
        // The owner is checked first: an object that leads to no collider or body of the scene is
        // turned down before its trigger flag or game object is asked for.
        if (!BulletScene::OwnerOf(o)) return false;
        if (BulletScene::IsTrigger(o) && !hitTriggers) return false;
        GameObject* go = BulletScene::GameObjectOf(o);
        return go && LayerMask::Contains(layerMask, go->layer());
    }
};

// What blocks a character controller: solids outside its own tree, simulated bodies excepted.
bool BlocksCharacter(const btCollisionObject* o, const GameObject& self) {
    // Controllers pass through simulated bodies here, while lone solids and kinematic bodies go on
    // to the tree check below.
    if (!BulletScene::OwnerOf(o) || BulletScene::IsTrigger(o) || BulletScene::IsDynamicBody(o)) return false;
    GameObject* go = BulletScene::GameObjectOf(o);
    return go && !go->transform().IsChildOf(self.transform());
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    // Child of a body's compound that was hit, or -1 when the hit shape is not a compound.
    // ColliderOf needs it to pick the collider within a body.
    int childIndex = -1;
    RayCallback(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ClosestRayResultCallback::needsCollision(proxy) && filter.Accept(ClientOf(proxy));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Handing back the unchanged closest fraction leaves the ray at its present length, so
        // objects further along can still be hit.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;  // origin inside: not a hit
        // For a compound, Bullet puts the child's index in m_triangleIndex; for a plain convex
        // shape there is no shape info. The index is overwritten with each accepted hit, so it
        // stays matched to the object the base class records as closest.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    QueryFilter filter;
    int childIndex = -1;
    const ShapeBounds* swept = nullptr;
    const CastInputs* cast = nullptr;
    btScalar radius = 0;  // of the cast ball
    SweepCallback(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    // The memo comes last because it may write a hit into this callback: an object refused by a
    // later check would already have been reported. That write is also why the const has to be
    // cast away. A false result here means Bullet runs no test of its own on the object.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const btCollisionObject* o = ClientOf(proxy);
        // What the ball starts deep inside can only be hit at 0, which this query ignores.
        return ClosestConvexResultCallback::needsCollision(proxy) && filter.Accept(o) && !ClearOf(swept, o) &&
               !DeeplyInside(m_convexFromWorld, radius, o) && !TestedByMemo(cast, o, *const_cast<SweepCallback*>(this));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A ball that already overlaps something at its start does not report it; the sweep
        // carries on to whatever it meets later.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;  // overlapping at the start
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Everything a probe object overlaps, with the collider each contact belongs to.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::function<bool(const btCollisionObject*)> accept;
    // Holds an entry per contact, so one object can appear many times; Resolve reduces them to
    // distinct colliders.
    std::vector<std::pair<const btCollisionObject*, int>> found;
    // Must stay declared before hasBounds, whose initializer fills it through BoundsOf. The bounds
    // are taken once, at construction, so the probe needs its shape and final transform before the
    // callback is made.
    ShapeBounds selfBounds;
    bool hasBounds;
    OverlapCallback(const btCollisionObject* s, std::function<bool(const btCollisionObject*)> a)
        : self(s),
          accept(std::move(a)),
          hasBounds(BoundsOf(s->getCollisionShape(), s->getWorldTransform(), &selfBounds)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const btCollisionObject* o = ClientOf(proxy);
        if (o == self || !PassesGroups(proxy, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter) ||
            !accept(o) || ClearOf(hasBounds ? &selfBounds : nullptr, o))
            return false;
        // A deep overlap is one Bullet's test would report (once, or more: callers keep colliders once).
        if (!DeeplyOverlapping(self, o)) return true;
        // The overlap is recorded here without contact points, so there is no child index to give
        // and -1 stands in. Returning false afterwards keeps Bullet from testing the same object
        // again.
        const_cast<OverlapCallback*>(this)->found.emplace_back(o, -1);
        return false;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports near contacts with a positive distance. A gap of 0.01 or an exact
        // touch at 0 is no overlap; -0.01 is.
        if (cp.getDistance() >= 0) return 0;
        // Bullet may pass the pair in either order. When the probe is the second object, the other
        // one is w0 and its child index is i0.
        bool selfFirst = w0->getCollisionObject() == self;
        found.emplace_back(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject(), selfFirst ? i1 : i0);
        return 0;
    }
};

struct CharacterSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const GameObject& self;
    // Normalizing needs from and to to differ; SweepCharacter turns away near-zero moves before it
    // builds this callback.
    btVector3 direction;
    btVector3 normal{0, 1, 0};
    int childIndex = -1;
    const ShapeBounds* swept = nullptr;
    const CastInputs* cast = nullptr;
    CharacterSweepCallback(const btVector3& from, const btVector3& to, const GameObject& s)
        : ClosestConvexResultCallback(from, to), self(s), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Tests with AllFilter on both sides instead of calling the base check, which would use
        // the callback's default group. The memo again runs last, since it can add a hit.
        return PassesGroups(proxy, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter) &&
               BlocksCharacter(ClientOf(proxy), self) && !ClearOf(swept, ClientOf(proxy)) &&
               !TestedByMemo(cast, ClientOf(proxy), *const_cast<CharacterSweepCallback*>(this));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Bullet may give the normal in the hit object's space, so it is rotated to world space
        // before being compared with the direction of travel.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Touching a surface it moves along or away from does not stop it.
        if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
        normal = n;
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // Passing true makes the base store the normal without rotating it, so m_hitNormalWorld
        // may still be in local space. SweepCharacter reads the normal member instead.
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

std::vector<Collider*> Resolve(const BulletScene& scene,
                               const std::vector<std::pair<const btCollisionObject*, int>>& found) {
    std::vector<Collider*> out;
    for (auto& [object, index] : found)
        if (Collider* c = scene.ColliderOf(object, index))
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    // Contacts arrive in the order the broadphase meets them; sorting by joining order gives
    // callers a repeatable list. A collider without an entry sorts as order 0.
    std::sort(out.begin(), out.end(), [&](Collider* a, Collider* b) {
        const ColliderEntry* ea = scene.EntryOf(*a);
        const ColliderEntry* eb = scene.EntryOf(*b);
        return (ea ? ea->order : 0) < (eb ? eb->order : 0);
    });
    return out;
}

// The closest hit of a ray or sweep from `from` to `to`, as the caller reads it.
template <class Callback>
bool ReportHit(Collider* c, const Callback& cb, Vector3 from, Vector3 to, RaycastHit* hit) {
    // A hit whose collider cannot be found counts as a miss, and the caller's hit is left
    // untouched.
    if (!c) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld).Normalized();
        // The fraction is of the whole path: 0.25 of an 8 unit cast is a distance of 2. For a
        // sphere sweep this is how far the centre travels, not the distance to the contact point.
        hit->distance = static_cast<float>(cb.m_closestHitFraction) * Vector3::Distance(from, to);
        hit->collider = Ref<Collider>(c);
    }
    return true;
}

}  // namespace

bool BulletScene::Raycast(Vector3 from, Vector3 to, int layerMask, bool hitTriggers, RaycastHit* hit) {
    Sync();
    RayCallback cb(ToBt(from), ToBt(to), {layerMask, hitTriggers});
    world_->rayTest(ToBt(from), ToBt(to), cb);
    if (!cb.hasHit()) return false;
    return ReportHit(ColliderOf(cb.m_collisionObject, cb.childIndex), cb, from, to, hit);
}

bool BulletScene::SphereSweep(Vector3 from, Vector3 to, float radius, int layerMask, bool hitTriggers,
                              RaycastHit* hit) {
    Sync();
    // A zero or negative radius becomes 0.001, so Bullet always gets a ball with some size.
    btSphereShape sphere(std::max(radius, 1e-3f));
    btTransform start(btQuaternion::getIdentity(), ToBt(from));
    btTransform end(btQuaternion::getIdentity(), ToBt(to));
    SweepCallback cb(ToBt(from), ToBt(to), {layerMask, hitTriggers});
    ShapeBounds swept;
    if (SweptBoundsOf(&sphere, start, end.getOrigin(), &swept)) cb.swept = &swept;
    // The callback keeps bare pointers to cast and swept, so both must live until convexSweepTest
    // returns.
    const CastInputs cast{&castMemo_, &sphere, start, end};
    cb.cast = &cast;
    cb.radius = sphere.getRadius();
    world_->convexSweepTest(&sphere, start, end, cb, 0);
    if (!cb.hasHit()) return false;
    return ReportHit(ColliderOf(cb.m_hitCollisionObject, cb.childIndex), cb, from, to, hit);
}

std::vector<Collider*> BulletScene::OverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers) {
    Sync();
    btSphereShape sphere(std::max(radius, 1e-3f));
    // The probe is never added to the world; contactTest works out its box from the shape and
    // transform set here. Both have to be set before OverlapCallback reads them for its bounds.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    QueryFilter filter{layerMask, hitTriggers};
    OverlapCallback cb(&probe, [filter](const btCollisionObject* o) { return filter.Accept(o); });
    world_->contactTest(&probe, cb);
    return Resolve(*this, cb.found);
}

std::vector<Collider*> BulletScene::Overlapping(const ColliderEntry& entry) {
    // A collider riding in a body's compound has no lone object, so the answer is empty. This
    // query does not call Sync; the caller must have done so.
    if (!entry.object) return {};
    const GameObject* self = &entry.collider->gameObject();
    // Other colliders on the same game object are left out, not just the entry itself.
    OverlapCallback cb(entry.object.get(),
                       [self](const btCollisionObject* o) { return OwnerOf(o) && GameObjectOf(o) != self; });
    world_->contactTest(entry.object.get(), cb);
    return Resolve(*this, cb.found);
}

bool BulletScene::SweepCharacter(const CharacterController& cc, Vector3 from, Vector3 to, CharacterHit* hit) {
    ColliderEntry* e = EntryOf(cc);
    // Moves shorter than about 1e-6 units have no usable direction and report no hit. There is no
    // Sync here either.
    if (!e || !e->shape || (to - from).SqrMagnitude() < 1e-12f) return false;
    // The sweep uses the shape alone, from the given start and upright, so it does not matter
    // where the controller's object stands in the world.
    auto* capsule = static_cast<btConvexShape*>(e->shape.get());
    btTransform start(btQuaternion::getIdentity(), ToBt(from));
    btTransform end(btQuaternion::getIdentity(), ToBt(to));
    CharacterSweepCallback cb(ToBt(from), ToBt(to), cc.gameObject());
    ShapeBounds swept;
    if (SweptBoundsOf(capsule, start, end.getOrigin(), &swept)) cb.swept = &swept;
    const CastInputs cast{&castMemo_, capsule, start, end};
    cb.cast = &cast;
    world_->convexSweepTest(capsule, start, end, cb, 0);
    if (!cb.hasHit()) return false;
    if (hit) {
        hit->fraction = static_cast<float>(cb.m_closestHitFraction);
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.normal).Normalized();
        hit->collider = ColliderOf(cb.m_hitCollisionObject, cb.childIndex);
    }
    return true;
}

std::vector<Penetration> BulletScene::CharacterPenetrations(const CharacterController& cc, Vector3 at) {
    ColliderEntry* e = EntryOf(cc);
    if (!e || !e->object) return {};
    // Already there (a controller standing still): its box stands, and the broadphase
    // gets what Bullet's update of an unchanged box does.
    const btTransform pose(btQuaternion::getIdentity(), ToBt(at));
    auto* broadphase = static_cast<btDbvtBroadphase*>(world_->getBroadphase());
    // The order matters: RelistUnchanged is reached only when the stored box is known and the pose
    // is identical to the bit. If any of the three fails, the object is placed and its box
    // updated.
    if (!e->aabbKnown || !SameBits(e->object->getWorldTransform(), pose) ||
        !RelistUnchanged(*broadphase, e->object->getBroadphaseHandle(), e->aabbMin, e->aabbMax)) {
        // This moves the controller's real object, not a copy, and it stays at the probed position
        // after the call.
        e->Place(pose);
        world_->updateSingleAabb(e->object.get());
    }
    e->posePosition = at;
    e->poseRotation = Quaternion::Identity();
    e->poseKnown = false;  // no longer where its transform puts it

    struct Deepest : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self;
        const GameObject& selfObject;
        std::vector<std::pair<const btCollisionObject*, Penetration>> byObject;
        ShapeBounds selfBounds;
        bool hasBounds;
        Deepest(const btCollisionObject* s, const GameObject& g)
            : self(s),
              selfObject(g),
              hasBounds(BoundsOf(s->getCollisionShape(), s->getWorldTransform(), &selfBounds)) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const btCollisionObject* o = ClientOf(proxy);
            return o != self && BlocksCharacter(o, selfObject) &&
                   !ClearOf(hasBounds ? &selfBounds : nullptr, ClientOf(proxy));
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            float depth = -static_cast<float>(cp.getDistance());
            // Contacts no deeper than 0.0001 are dropped, so a capsule resting on a surface is not
            // reported as stuck in it.
            if (depth <= 1e-4f) return 0;
            bool selfFirst = w0->getCollisionObject() == self;
            const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            // The normal on B points from B towards A.
            Vector3 n = FromBt(cp.m_normalWorldOnB) * (selfFirst ? 1.0f : -1.0f);
            for (auto& [o, p] : byObject)
                if (o == other) {
                    // One push is kept per object, the deepest: contacts of 0.02 and 0.05 with the
                    // same body leave 0.05 and its normal, even when they come from different
                    // children of its compound.
                    if (depth > p.depth) p = {n, depth};
                    return 0;
                }
            byObject.push_back({other, {n, depth}});
            return 0;
        }
    } cb(e->object.get(), cc.gameObject());
    world_->contactTest(e->object.get(), cb);
    std::vector<Penetration> out;
    for (auto& [o, p] : cb.byObject) out.push_back(p);
    return out;
}

}  // namespace engine::detail
