#pragma once
// Internal to the physics layer: quick proofs that a query cannot reach a Bullet
// object. Bullet runs its full convex test (GJK, often EPA) on every object whose
// broadphase box touches the query's, and most of those are plainly apart (the ground
// a hair below a fighter, a wall across the box of a hitbox). A projection onto a few
// axes proves that first, and the query passes the object over: Bullet would have
// reported nothing for it.
#include <btBulletCollisionCommon.h>

namespace engine::detail {

// How far apart an object must be proven to be passed over: well above the accuracy
// of Bullet's distance tests (micrometres at stage scale). Contact tests count only
// overlaps (negative distances); casts report a hit within a millimetre of touching.
constexpr btScalar kContactGap = 0.00025f;
constexpr btScalar kCastGap = 0.002f;

// A convex volume that holds a shape: the points within `radius` of a box (world axes
// and half sizes), of a segment (2 * segment long) or of a point, swept along 2 * sweep.
struct ShapeBounds {
    btVector3 center{0, 0, 0};
    bool box = false;
    btVector3 axes[3];
    btVector3 half{0, 0, 0};
    btVector3 segment{0, 0, 0};
    btVector3 sweep{0, 0, 0};
    btScalar radius = 0;
    btScalar gap = kContactGap;  // how far apart counts as clear of this query
    // Half the volume's width along a unit axis.
    btScalar Extent(const btVector3& axis) const;
};

// The bounds of what Bullet tests for a box, sphere or capsule at a pose; false for
// other shapes, which are never passed over.
bool BoundsOf(const btCollisionShape* shape, const btTransform& pose, ShapeBounds* out);
// The volume a convex shape covers moving without turning from a pose to a point.
bool SweptBoundsOf(const btConvexShape* shape, const btTransform& from, const btVector3& to, ShapeBounds* out);
// True when query and other are proven farther apart than the query's gap; false when
// they may be closer (Bullet then decides).
bool ClearlyApart(const ShapeBounds& query, const ShapeBounds& other);
// The same against an object of the world; false without a query.
bool ClearOf(const ShapeBounds* query, const btCollisionObject* object);

// True when a ball at center overlaps the object's shape by more than kDeepOverlap: a
// cast starting there touches the object at once (a hit at 0, or none), whatever the
// rounding, and a query that ignores such hits may pass the object over.
constexpr btScalar kDeepOverlap = 0.01f;
bool DeeplyInside(const btVector3& center, btScalar radius, const btCollisionObject* object);

// True when two objects' shapes overlap by more than kDeepOverlap, a capsule against a
// box, sphere or capsule: there Bullet's contact test (GJK, then EPA for the deep part)
// always reports an overlap, and an overlap query may take that without running it.
// False when they may be closer to touching, or for other shapes (Bullet decides).
bool DeeplyOverlapping(const btCollisionObject* a, const btCollisionObject* b);

}  // namespace engine::detail
