#pragma once
// Internal to the physics layer: remembers Bullet's cast test of one convex shape
// against one object, keyed by everything that test reads (both shapes' sizes, the
// cast's poses, the object's pose, the closest hit so far), so that a cast repeated
// exactly (a fighter standing still sweeps the same way at every step) is answered
// without running it again. The broadphase walk and the callback's own filtering
// still run every time; only the deterministic convex test is spared.
#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>

namespace engine::detail {

class CastMemo {
public:
    // Does for the cast against object what btCollisionWorld::objectQuerySingle does
    // (it calls cb's addSingleResult at most once), running it or replaying it. False,
    // with nothing done, for shapes it does not key: then let Bullet test the object.
    bool Query(const btConvexShape* cast, const btTransform& from, const btTransform& to,
               const btCollisionObject* object, btCollisionWorld::ConvexResultCallback& cb);

    int hits() const { return hits_; }
    int misses() const { return misses_; }

private:
    static constexpr int kWords = 64;
    using Key = std::array<std::uint32_t, kWords>;
    struct Entry {
        bool used = false;
        std::uint32_t hash = 0;  // of the key, compared first
        Key key{};
        bool reported = false;  // what the test handed to addSingleResult
        btVector3 normal, point;
        btScalar fraction = 1;
        bool normalInWorldSpace = true;
    };
    static constexpr int kEntries = 16;
    std::array<Entry, kEntries> entries_;
    int next_ = 0;
    int hits_ = 0, misses_ = 0;
};

}  // namespace engine::detail
