#include "engine/physics/ShapeBounds.h"

#include <utility>

namespace engine::detail {

namespace {

bool Apart(const ShapeBounds& a, const ShapeBounds& b, const btVector3& axis) {
    return btFabs(axis.dot(b.center - a.center)) - a.Extent(axis) - b.Extent(axis) > a.gap;
}

// Extent along each world axis.
btVector3 WorldExtents(const ShapeBounds& s) {
    btVector3 e = s.segment.absolute() + s.sweep.absolute() + btVector3(s.radius, s.radius, s.radius);
    if (s.box)
        e += s.axes[0].absolute() * s.half[0] + s.axes[1].absolute() * s.half[1] + s.axes[2].absolute() * s.half[2];
    return e;
}

bool LinedUp(const ShapeBounds& s) {
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            if (btFabs(s.axes[i][k]) != (i == k ? btScalar(1) : btScalar(0))) return false;
    return true;
}

// A convex shape as Bullet tests it: a core (a point, a segment or a box) swept by a
// ball of its margin.
struct Core {
    enum class Kind { Point, Segment, Box } kind = Kind::Point;
    btVector3 center{0, 0, 0};
    btVector3 half{0, 0, 0};  // segment: centre to end; box: half sizes along axes
    btVector3 axes[3];
    btScalar margin = 0;
};

bool CoreOf(const btCollisionObject* object, Core* out) {
    const btCollisionShape* shape = object ? object->getCollisionShape() : nullptr;
    if (!shape || shape->getLocalScaling() != btVector3(1, 1, 1)) return false;
    const btTransform& pose = object->getWorldTransform();
    Core c;
    c.center = pose.getOrigin();
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto* box = static_cast<const btBoxShape*>(shape);
            c.kind = Core::Kind::Box;
            c.margin = box->getMargin();
            c.half = box->getHalfExtentsWithoutMargin();
            for (int i = 0; i < 3; ++i) c.axes[i] = pose.getBasis().getColumn(i);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: c.margin = static_cast<const btSphereShape*>(shape)->getRadius(); break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            c.kind = Core::Kind::Segment;
            c.margin = capsule->getRadius();
            c.half = pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
            break;
        }
        default: return false;
    }
    *out = c;
    return true;
}

// Distance from a point to a core: exact up to rounding.
btScalar CoreDistance(const Core& c, const btVector3& p) {
    const btVector3 d = p - c.center;
    switch (c.kind) {
        case Core::Kind::Point: return d.length();
        case Core::Kind::Segment: {
            const btScalar len2 = c.half.length2();
            const btScalar t = len2 > 0 ? btClamped(d.dot(c.half) / len2, btScalar(-1), btScalar(1)) : btScalar(0);
            return (d - c.half * t).length();
        }
        case Core::Kind::Box: {
            btVector3 outside(0, 0, 0);
            for (int i = 0; i < 3; ++i) {
                const btScalar along = d.dot(c.axes[i]);
                outside[i] = btMax(btFabs(along) - c.half[i], btScalar(0));
            }
            return outside.length();
        }
    }
    return BT_LARGE_FLOAT;
}

// A distance no smaller than the one between a segment and a core: the least distance
// of points along the segment, narrowed down by thirds (the distance to a convex core
// is convex along a line, so this closes in on the true least one).
btScalar SegmentDistanceBound(const Core& segment, const Core& other) {
    auto at = [&](btScalar t) { return CoreDistance(other, segment.center + segment.half * t); };
    btScalar lo = -1, hi = 1;
    btScalar best = btMin(at(lo), at(hi));
    for (int i = 0; i < 40 && hi - lo > btScalar(1e-4); ++i) {
        const btScalar a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        const btScalar da = at(a), db = at(b);
        best = btMin(best, btMin(da, db));
        (da < db ? hi : lo) = da < db ? b : a;
    }
    return btMin(best, at((lo + hi) / 2));
}

}  // namespace

bool DeeplyOverlapping(const btCollisionObject* a, const btCollisionObject* b) {
    Core ca, cb;
    if (!CoreOf(a, &ca) || !CoreOf(b, &cb)) return false;
    if (ca.kind != Core::Kind::Segment) std::swap(ca, cb);
    if (ca.kind != Core::Kind::Segment) return false;
    // Any point of one core gives an upper bound on the distance between the cores.
    return SegmentDistanceBound(ca, cb) < ca.margin + cb.margin - kDeepOverlap;
}

btScalar ShapeBounds::Extent(const btVector3& a) const {
    btScalar e = radius + btFabs(a.dot(segment)) + btFabs(a.dot(sweep));
    if (box)
        e += btFabs(a.dot(axes[0])) * half[0] + btFabs(a.dot(axes[1])) * half[1] + btFabs(a.dot(axes[2])) * half[2];
    return e;
}

bool BoundsOf(const btCollisionShape* shape, const btTransform& pose, ShapeBounds* out) {
    if (!shape || shape->getLocalScaling() != btVector3(1, 1, 1)) return false;
    ShapeBounds b;
    b.center = pose.getOrigin();
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            // Its margin rounds the corners inwards: the shape stays inside these sizes.
            b.box = true;
            b.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            for (int i = 0; i < 3; ++i) b.axes[i] = pose.getBasis().getColumn(i);
            break;
        case SPHERE_SHAPE_PROXYTYPE: b.radius = static_cast<const btSphereShape*>(shape)->getRadius(); break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            b.radius = capsule->getRadius();
            b.segment = pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
            break;
        }
        default: return false;
    }
    *out = b;
    return true;
}

bool SweptBoundsOf(const btConvexShape* shape, const btTransform& from, const btVector3& to, ShapeBounds* out) {
    if (!BoundsOf(shape, from, out)) return false;
    out->sweep = (to - from.getOrigin()) * btScalar(0.5);
    out->center = from.getOrigin() + out->sweep;
    out->gap = kCastGap;
    return true;
}

bool ClearlyApart(const ShapeBounds& a, const ShapeBounds& b) {
    // Any axis bounds the distance from below; these few catch nearly every case. The
    // world axes first, all three at once.
    const btVector3 d = b.center - a.center;
    const btVector3 reach = WorldExtents(a) + WorldExtents(b) + btVector3(a.gap, a.gap, a.gap);
    for (int k = 0; k < 3; ++k)
        if (btFabs(d[k]) > reach[k]) return true;
    // A box lined up with the world has nothing new to offer.
    for (const ShapeBounds* s : {&a, &b})
        if (s->box && !LinedUp(*s))
            for (const btVector3& axis : s->axes)
                if (Apart(a, b, axis)) return true;
    const btScalar len = d.length();
    return len > a.gap && Apart(a, b, d / len);
}

bool ClearOf(const ShapeBounds* query, const btCollisionObject* object) {
    if (!query || !object) return false;
    ShapeBounds other;
    return BoundsOf(object->getCollisionShape(), object->getWorldTransform(), &other) && ClearlyApart(*query, other);
}

bool DeeplyInside(const btVector3& c, btScalar radius, const btCollisionObject* object) {
    if (!object) return false;
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape || shape->getLocalScaling() != btVector3(1, 1, 1)) return false;
    const btTransform& pose = object->getWorldTransform();
    // Bullet's convex shapes are a core swept by a ball of the margin.
    btScalar coreDistance = 0, margin = 0;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto* box = static_cast<const btBoxShape*>(shape);
            margin = box->getMargin();
            const btVector3 core = box->getHalfExtentsWithoutMargin();
            const btVector3 local = pose.invXform(c);
            btVector3 clamped = local;
            for (int i = 0; i < 3; ++i) clamped[i] = btClamped(local[i], -core[i], core[i]);
            coreDistance = (local - clamped).length();
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            margin = static_cast<const btSphereShape*>(shape)->getRadius();
            coreDistance = (c - pose.getOrigin()).length();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            margin = capsule->getRadius();
            const btVector3 axis = pose.getBasis().getColumn(capsule->getUpAxis());
            const btScalar along =
                btClamped(axis.dot(c - pose.getOrigin()), -capsule->getHalfHeight(), capsule->getHalfHeight());
            coreDistance = (c - (pose.getOrigin() + axis * along)).length();
            break;
        }
        default: return false;
    }
    return coreDistance < margin + radius - kDeepOverlap;
}

}  // namespace engine::detail
