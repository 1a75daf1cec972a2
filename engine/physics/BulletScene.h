#pragma once
// Internal to the physics layer: the Bullet objects behind the colliders and
// bodies, kept in line with the components by Sync. Bullet stays behind this
// header; game code never sees it.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/CastMemo.h"
#include "engine/physics/Collider.h"

namespace engine {
class BoxCollider;
class CharacterController;
class GameObject;
class Rigidbody;
struct RaycastHit;
}  // namespace engine

namespace engine::detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}

// Lone colliders, triggers, controllers and kinematic bodies never pair with
// each other in the simulation (triggers find their overlaps by query).
constexpr int SolidGroup = btBroadphaseProxy::StaticFilter;
constexpr int DynamicGroup = btBroadphaseProxy::DefaultFilter;

struct ColliderEntry;
struct BodyEntry;

// Where a Bullet object's user pointer leads: a lone collider or a body.
struct BulletOwner {
    ColliderEntry* collider = nullptr;
    BodyEntry* body = nullptr;
};

struct ColliderEntry {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    std::uint64_t order = 0;  // joining order, for stable event order
    bool character = false;
    // The collider's own type, for the fields its shape is made from.
    enum class Source { Box, Sphere, Capsule, Character, Other } source = Source::Other;
    BulletOwner owner;
    // Lone representation; empty while the collider rides in a body's compound.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    ColliderShape builtShape;
    bool builtTrigger = false;
    // A shape comes from the collider's size fields and its transform's scale alone:
    // while both stay (the scale with the transform's stamp), so does the shape.
    bool shapeKnown = false;
    std::uint64_t shapeStamp = 0;
    Vector3 shapeInputs;
    Vector3 posePosition;
    Quaternion poseRotation;
    // What the pose was computed from: while the transform's stamp and the centre
    // stay the same, the pose does too.
    bool poseKnown = false;
    std::uint64_t poseStamp = 0;
    Vector3 poseCenter;
    BodyEntry* parentBody = nullptr;
    // The broadphase box last worked out for the lone object, good until the object is
    // placed again: a stage collider keeps its box for the whole fight.
    bool aabbKnown = false;
    btVector3 aabbMin, aabbMax;
    // The only way the lone object is moved.
    void Place(const btTransform& pose) {
        object->setWorldTransform(pose);
        aabbKnown = false;
    }
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    BulletOwner owner;
    std::vector<Collider*> children;  // compound child i is children[i]; null once removed
    std::vector<ColliderShape> childShapes;
    std::vector<Vector3> childCenters;
    std::vector<std::unique_ptr<btCollisionShape>> ownedShapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // shape of a body with no collider
    std::unique_ptr<btRigidBody> body;
    bool builtKinematic = false;
    float builtMass = 0;
    bool dirty = true;
    Vector3 writtenPosition;
    Quaternion writtenRotation;
    Vector3 velocityBeforeStep;
};

// One swept or probed contact of a character capsule.
struct CharacterHit {
    float fraction = 1;
    Vector3 point;
    Vector3 normal;  // away from the obstacle
    Collider* collider = nullptr;
};
struct Penetration {
    Vector3 normal;  // away from the obstacle
    float depth = 0;
};

class BulletScene {
public:
    BulletScene();
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);
    int ColliderCount() const { return static_cast<int>(colliders_.size()); }
    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    // Triggers in the world as lone objects, the only kind there is.
    int LoneTriggerCount() const { return loneTriggers_; }

    // Builds, rebuilds and moves Bullet objects to match the components.
    void Sync();
    // Moves lone colliders and kinematic bodies to their transforms.
    void SyncPoses();
    void SetGravity(Vector3 g);
    // Forces, one Bullet step, then the bodies' poses and velocities written back.
    // Without sync, the caller has just synced and changed nothing since.
    void Simulate(float dt, bool sync = true);

    btDiscreteDynamicsWorld& world() { return *world_; }
    const std::vector<std::unique_ptr<ColliderEntry>>& colliders() const { return colliders_; }
    // The controllers among them, in joining order.
    const std::vector<ColliderEntry*>& characters() const { return characters_; }
    const std::vector<std::unique_ptr<BodyEntry>>& bodies() const { return bodies_; }
    // The collider behind a Bullet object (child index for a body's compound).
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    ColliderEntry* EntryOf(const Collider& c) const;
    static const BulletOwner* OwnerOf(const btCollisionObject* object);
    static GameObject* GameObjectOf(const btCollisionObject* object);
    static bool IsTrigger(const btCollisionObject* object);
    static bool IsDynamicBody(const btCollisionObject* object);
    // Velocity of what stands behind a Bullet object as the step began.
    static Vector3 VelocityOf(const btCollisionObject* object);

    // Queries (Sync first).
    bool Raycast(Vector3 from, Vector3 to, int layerMask, bool hitTriggers, RaycastHit* hit);
    bool SphereSweep(Vector3 from, Vector3 to, float radius, int layerMask, bool hitTriggers, RaycastHit* hit);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers);
    // Colliders overlapping a lone collider's shape (triggers included).
    std::vector<Collider*> Overlapping(const ColliderEntry& entry);

    // Character support: what blocks a controller is every solid collider outside
    // its own object tree, bodies that simulate excepted.
    bool SweepCharacter(const CharacterController& cc, Vector3 from, Vector3 to, CharacterHit* hit);
    std::vector<Penetration> CharacterPenetrations(const CharacterController& cc, Vector3 at);
    // Puts the controller's capsule at its transform at once.
    void PlaceCharacter(const CharacterController& cc);

private:
    // The short checks that a lone collider's shape or pose is as built, inline in the
    // loops: most colliders of a stage never change.
    static bool ShapeInPlace(const ColliderEntry& e);
    static bool PoseInPlace(const ColliderEntry& e);
    static bool InPlace(const ColliderEntry& e);
    void SyncLone(ColliderEntry& e);
    void DropLone(ColliderEntry& e);
    void PlaceLone(ColliderEntry& e);
    void RebuildBody(BodyEntry& b);
    void SyncBodyProperties(BodyEntry& b);
    void PlaceBody(BodyEntry& b);
    BodyEntry* BodyOf(const Rigidbody& rb) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;  // a StageWorld
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::unordered_map<const Collider*, ColliderEntry*> colliderIndex_;
    std::vector<ColliderEntry*> characters_;
    // Sync's per-body lists, kept to spare allocations.
    std::vector<Collider*> kidsScratch_;
    std::vector<ColliderShape> shapesScratch_;
    std::vector<Vector3> centersScratch_;
    std::vector<ColliderEntry*> placeScratch_;
    CastMemo castMemo_;  // sweeps repeated exactly
    std::uint64_t nextOrder_ = 1;
    int loneTriggers_ = 0;
    bool structureDirty_ = true;
    Vector3 gravity_{0, -9.81f, 0};
};

}  // namespace engine::detail
