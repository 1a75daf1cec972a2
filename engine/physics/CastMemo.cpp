/*
 * Answers a convex sweep against one object from a ring of 16 remembered results, running Bullet's
 * test when no entry matches. Query packs both shapes, the three poses and the callback's closest
 * fraction into a key, looks it up, and on a miss lets Capture record what Bullet reports. Hit and
 * miss then share one ending, which hands the stored result to the caller's callback.
 */
#include "engine/physics/CastMemo.h"

#include <bit>

namespace engine::detail {

namespace {

struct KeyWriter {
    std::array<std::uint32_t, 64>& words;
    int n = 0;
    bool ok = true;
    // The two shapes take at most 5 words each, the three transforms 12 each and the fraction 1,
    // so at most 47 of the 64 are used; a longer key would clear ok and make Query decline.
    void Put(std::uint32_t w) {
        if (n < static_cast<int>(words.size()))
            words[static_cast<size_t>(n++)] = w;
        else
            ok = false;
    }
    void Put(float f) { Put(std::bit_cast<std::uint32_t>(f)); }
    void Put(const btVector3& v) {
        Put(static_cast<float>(v.x()));
        Put(static_cast<float>(v.y()));
        Put(static_cast<float>(v.z()));
    }
    void Put(const btTransform& t) {
        for (int r = 0; r < 3; ++r) Put(t.getBasis()[r]);
        Put(t.getOrigin());
    }
    // Everything of a shape the convex test reads: its kind, sizes and margin.
    bool Shape(const btCollisionShape* s) {
        // Scaling is not written to the key, so a null or scaled shape is declined and left to the
        // caller.
        if (!s || s->getLocalScaling() != btVector3(1, 1, 1)) return false;
        const int type = s->getShapeType();
        Put(static_cast<std::uint32_t>(type));
        Put(static_cast<float>(s->getMargin()));
        switch (type) {
            case BOX_SHAPE_PROXYTYPE: Put(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin()); return true;
            case SPHERE_SHAPE_PROXYTYPE:
                Put(static_cast<float>(static_cast<const btSphereShape*>(s)->getRadius()));
                return true;
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto* c = static_cast<const btCapsuleShape*>(s);
                Put(static_cast<std::uint32_t>(c->getUpAxis()));
                Put(static_cast<float>(c->getRadius()));
                Put(static_cast<float>(c->getHalfHeight()));
                return true;
            }
            default: return false;
        }
    }
};

// Records what the test hands over.
struct Capture : btCollisionWorld::ConvexResultCallback {
    // Stays false when the sweep touches nothing; that outcome is stored too, and its replay
    // leaves the caller's callback alone.
    bool reported = false;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
    btScalar fraction = 1;
    bool normalInWorldSpace = true;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        reported = true;
        normal = r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        fraction = r.m_hitFraction;
        normalInWorldSpace = inWorld;
        return r.m_hitFraction;
    }
};

}  // namespace

bool CastMemo::Query(const btConvexShape* cast, const btTransform& from, const btTransform& to,
                     const btCollisionObject* object, btCollisionWorld::ConvexResultCallback& cb) {
    if (!object) return false;
    // Zero-filled, since a lookup compares all 64 words, including those past w.n.
    Key key{};
    KeyWriter w{key};
    if (!w.Shape(cast) || !w.Shape(object->getCollisionShape())) return false;
    w.Put(from);
    w.Put(to);
    w.Put(object->getWorldTransform());
    w.Put(static_cast<float>(cb.m_closestHitFraction));
    if (!w.ok) return false;
    std::uint32_t hash = 2166136261u;  // FNV-1a over the words written
    for (int i = 0; i < w.n; ++i) hash = (hash ^ key[static_cast<size_t>(i)]) * 16777619u;

    Entry* hit = nullptr;
    for (Entry& e : entries_)
        if (e.used && e.hash == hash && e.key == key) {
            hit = &e;
            break;
        }
    if (hit) {
        ++hits_;
    } else {
        ++misses_;
        // As btCollisionWorld::convexSweepTest calls it, with no allowed penetration.
        Capture capture;
        capture.m_closestHitFraction = cb.m_closestHitFraction;
        capture.m_collisionFilterGroup = cb.m_collisionFilterGroup;
        capture.m_collisionFilterMask = cb.m_collisionFilterMask;
        auto* o = const_cast<btCollisionObject*>(object);
        btCollisionWorld::objectQuerySingle(cast, from, to, o, o->getCollisionShape(), o->getWorldTransform(), capture,
                                            0);
        // Entries are replaced in turn, oldest first: after slot 15 comes slot 0. A hit does not
        // renew an entry.
        hit = &entries_[static_cast<size_t>(next_)];
        next_ = (next_ + 1) % kEntries;
        *hit = {true,
                hash,
                key,
                capture.reported,
                capture.normal,
                capture.point,
                capture.fraction,
                capture.normalInWorldSpace};
    }
    if (hit->reported) {
        // The key holds the object's shape and pose but not its identity, so an entry may stem
        // from another object alike in both; the result must name the object of this call.
        btCollisionWorld::LocalConvexResult r(object, nullptr, hit->normal, hit->point, hit->fraction);
        cb.addSingleResult(r, hit->normalInWorldSpace);
    }
    return true;
}

}  // namespace engine::detail
