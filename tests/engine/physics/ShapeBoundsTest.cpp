// The quick proof that a query cannot reach an object must never pass over what
// Bullet's own tests would report. Each case moves two shapes (turned at random)
// apart until the proof first holds, and checks there that Bullet finds no overlap,
// or no hit for a cast, exactly as the queries use them.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <initializer_list>
#include <random>
#include <string>

#include "engine/physics/ShapeBounds.h"

using namespace engine::detail;

namespace {

// Fighter and HitBox are the sizes a fight uses: a fighter's controller and an attack's volume.
enum class Kind { Box, ThinBox, Sphere, Capsule, Fighter, HitBox };

// Shapes as the physics layer builds them (thin boxes get a thinner margin).
std::unique_ptr<btConvexShape> Make(Kind k) {
    switch (k) {
        case Kind::Box: {
            auto b = std::make_unique<btBoxShape>(btVector3(1.2f, 0.4f, 2.0f));
            b->setMargin(0.04f);
            return b;
        }
        case Kind::ThinBox: {
            auto b = std::make_unique<btBoxShape>(btVector3(0.6f, 0.05f, 0.6f));
            b->setMargin(0.025f);
            return b;
        }
        case Kind::Sphere: return std::make_unique<btSphereShape>(0.3f);
        case Kind::Capsule: return std::make_unique<btCapsuleShape>(0.5f, 1.0f);
        case Kind::Fighter: return std::make_unique<btCapsuleShape>(1.2f, 1.0f);
        case Kind::HitBox: {
            auto b = std::make_unique<btBoxShape>(btVector3(0.9f, 0.9f, 1.2f));
            b->setMargin(0.04f);
            return b;
        }
    }
    return nullptr;
}

const char* Name(Kind k) {
    switch (k) {
        case Kind::Box: return "Box";
        case Kind::ThinBox: return "ThinBox";
        case Kind::Sphere: return "Sphere";
        case Kind::Capsule: return "Capsule";
        case Kind::Fighter: return "Fighter";
        case Kind::HitBox: return "HitBox";
    }
    return "?";
}

// A world holding only the other object, as the queries see it.
struct MiniWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btCollisionObject other;
    std::unique_ptr<btConvexShape> otherShape;
    MiniWorld(Kind k, const btTransform& pose) : otherShape(Make(k)) {
        other.setCollisionShape(otherShape.get());
        other.setWorldTransform(pose);
        world.addCollisionObject(&other);
        world.updateAabbs();
    }
    ~MiniWorld() { world.removeCollisionObject(&other); }

    // The smallest distance Bullet reports between the probe and the other object.
    float ContactDistance(btCollisionObject& probe) {
        struct Closest : btCollisionWorld::ContactResultCallback {
            float min = 1e9f;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                min = std::min(min, static_cast<float>(cp.getDistance()));
                return 0;
            }
        } cb;
        world.contactPairTest(&probe, &other, cb);
        return cb.min;
    }
    bool CastHits(const btConvexShape* shape, const btTransform& from, const btTransform& to) {
        btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
        world.convexSweepTest(shape, from, to, cb, 0);
        return cb.hasHit();
    }
};

btQuaternion RandomTurn(std::mt19937& rng) {
    std::normal_distribution<float> n;
    btQuaternion q(n(rng), n(rng), n(rng), n(rng));
    return q.normalized();
}

btVector3 RandomDirection(std::mt19937& rng) {
    std::normal_distribution<float> n;
    for (;;) {
        btVector3 v(n(rng), n(rng), n(rng));
        if (v.length2() > 1e-6f) return v.normalized();
    }
}

// The smallest t in [0, far] at which clear(t) holds, to a micrometre; -1 if never.
template <class Clear>
float FirstClear(Clear clear, float far) {
    float lo = 0, hi = -1;
    for (float t = 0; t <= far; t += 0.01f)
        if (clear(t)) {
            hi = t;
            break;
        } else {
            lo = t;
        }
    if (hi < 0) return -1;
    while (hi - lo > 1e-6f) {
        const float mid = 0.5f * (lo + hi);
        (clear(mid) ? hi : lo) = mid;
    }
    return hi;
}

class ShapeBoundsTest : public ::testing::TestWithParam<std::pair<Kind, Kind>> {};

TEST_P(ShapeBoundsTest, NoOverlapWhereTheProofHolds) {
    const auto [queryKind, otherKind] = GetParam();
    std::mt19937 rng(1234);
    int cases = 0;
    for (int i = 0; i < 150; ++i) {
        const btTransform otherPose(RandomTurn(rng), btVector3(10, 1, -5));
        MiniWorld w(otherKind, otherPose);
        std::unique_ptr<btConvexShape> shape = Make(queryKind);
        btCollisionObject probe;
        probe.setCollisionShape(shape.get());
        const btQuaternion turn = RandomTurn(rng);
        const btVector3 dir = RandomDirection(rng);
        auto poseAt = [&](float t) { return btTransform(turn, otherPose.getOrigin() + dir * t); };
        ShapeBounds other;
        ASSERT_TRUE(BoundsOf(w.otherShape.get(), otherPose, &other));
        const float t = FirstClear(
            [&](float d) {
                ShapeBounds q;
                EXPECT_TRUE(BoundsOf(shape.get(), poseAt(d), &q));
                return ClearlyApart(q, other);
            },
            8.0f);
        ASSERT_GT(t, 0) << "shapes this size are clear within 8 m";
        for (float extra : {0.0f, 1e-5f, 1e-4f}) {
            probe.setWorldTransform(poseAt(t + extra));
            EXPECT_GE(w.ContactDistance(probe), 0.0f)
                << Name(queryKind) << " on " << Name(otherKind) << ", case " << i << ": passed over an overlap";
        }
        ++cases;
    }
    EXPECT_EQ(cases, 150);
}

// Casts are spheres and capsules.
class ShapeBoundsCastTest : public ShapeBoundsTest {};

TEST_P(ShapeBoundsCastTest, NoCastHitWhereTheProofHolds) {
    const auto [queryKind, otherKind] = GetParam();
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> length(0.005f, 3.0f);
    for (int i = 0; i < 150; ++i) {
        const btTransform otherPose(RandomTurn(rng), btVector3(-3, 0.5f, 7));
        MiniWorld w(otherKind, otherPose);
        std::unique_ptr<btConvexShape> shape = Make(queryKind);
        // Casts keep their turn: upright capsules, as the controller sweeps them.
        const btVector3 motion = RandomDirection(rng) * length(rng);
        const btVector3 side = RandomDirection(rng);
        auto from = [&](float t) {
            return btTransform(btQuaternion::getIdentity(), otherPose.getOrigin() - motion * 0.5f + side * t);
        };
        ShapeBounds other;
        ASSERT_TRUE(BoundsOf(w.otherShape.get(), otherPose, &other));
        const float t = FirstClear(
            [&](float d) {
                ShapeBounds q;
                EXPECT_TRUE(SweptBoundsOf(shape.get(), from(d), from(d).getOrigin() + motion, &q));
                return ClearlyApart(q, other);
            },
            12.0f);
        ASSERT_GT(t, 0);
        for (float extra : {0.0f, 1e-5f, 1e-4f}) {
            const btTransform start = from(t + extra);
            const btTransform end(start.getBasis(), start.getOrigin() + motion);
            EXPECT_FALSE(w.CastHits(shape.get(), start, end))
                << Name(queryKind) << " cast by " << Name(otherKind) << ", case " << i << ": passed over a hit";
        }
    }
}

// A ball starting deep inside an object is hit by it at 0 or not at all, never later on
// its way: sphere sweeps, which ignore hits at 0, pass such objects over. Checked at the
// edge of where the test holds, moving every way.
TEST(ShapeBoundsDeep, ABallDeepInsideIsNeverHitFurtherOn) {
    struct IgnoreStart : btCollisionWorld::ClosestConvexResultCallback {
        IgnoreStart(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
            if (r.m_hitFraction <= 0) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(r, inWorld);
        }
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> length(0.01f, 4.0f);
    btSphereShape ball(0.25f);
    int deep = 0;
    for (Kind k : {Kind::Box, Kind::ThinBox, Kind::Sphere, Kind::Capsule}) {
        for (int i = 0; i < 120; ++i) {
            const btTransform pose(RandomTurn(rng), btVector3(2, 1, 3));
            MiniWorld w(k, pose);
            const btVector3 out = RandomDirection(rng);
            // The farthest start along `out` that still counts as deep inside.
            float lo = 0, hi = 6;
            if (!DeeplyInside(pose.getOrigin(), ball.getRadius(), &w.other)) continue;
            while (hi - lo > 1e-6f) {
                const float mid = 0.5f * (lo + hi);
                (DeeplyInside(pose.getOrigin() + out * mid, ball.getRadius(), &w.other) ? lo : hi) = mid;
            }
            ++deep;
            const btVector3 start = pose.getOrigin() + out * lo;
            const btVector3 end = start + RandomDirection(rng) * length(rng);
            IgnoreStart cb(start, end);
            w.world.convexSweepTest(&ball, btTransform(btQuaternion::getIdentity(), start),
                                    btTransform(btQuaternion::getIdentity(), end), cb, 0);
            EXPECT_FALSE(cb.hasHit()) << Name(k) << ", case " << i << ": hit at " << cb.m_closestHitFraction;
        }
    }
    EXPECT_GT(deep, 300);
}

// The proof is worth having: a fighter resting a millimetre above the ground, and a
// wall a step away, are both passed over; touching is not.
TEST(ShapeBoundsUse, PassesOverWhatIsPlainlyApartOnly) {
    auto ground = Make(Kind::Box);
    auto capsule = Make(Kind::Capsule);  // radius 0.5, segment 1 long
    ShapeBounds g, c;
    ASSERT_TRUE(BoundsOf(ground.get(), btTransform::getIdentity(), &g));  // top at y = 0.4
    auto capsuleAt = [&](float gapAboveGround) {
        ShapeBounds b;
        EXPECT_TRUE(BoundsOf(capsule.get(),
                             btTransform(btQuaternion::getIdentity(), {0, 0.4f + 1.0f + gapAboveGround, 0}), &b));
        return b;
    };
    EXPECT_TRUE(ClearlyApart(capsuleAt(0.001f), g));
    EXPECT_FALSE(ClearlyApart(capsuleAt(0.0001f), g)) << "within the contact gap: Bullet decides";
    EXPECT_FALSE(ClearlyApart(capsuleAt(-0.01f), g));

    // A cast reaching down to the ground is never passed over.
    ShapeBounds down;
    ASSERT_TRUE(SweptBoundsOf(capsule.get(), btTransform(btQuaternion::getIdentity(), {0, 1.4f + 0.001f, 0}),
                              {0, 1.4f - 0.002f, 0}, &down));
    EXPECT_FALSE(ClearlyApart(down, g));
    ShapeBounds along;
    ASSERT_TRUE(SweptBoundsOf(capsule.get(), btTransform(btQuaternion::getIdentity(), {0, 1.4f + 0.01f, 0}),
                              {1, 1.4f + 0.01f, 0}, &along));
    EXPECT_TRUE(ClearlyApart(along, g));

    // Compound and other shapes are left to Bullet.
    btCompoundShape compound;
    EXPECT_FALSE(BoundsOf(&compound, btTransform::getIdentity(), &c));
}

// Where the overlap is taken as deep, Bullet's contact test must find one: a table of
// random poses (many deep, many near the edge), poses on the edge of where the test
// holds, and the even poses (same centre, axes lined up) where GJK and EPA meet
// their degenerate cases.
class DeepOverlapTest : public ::testing::TestWithParam<std::pair<Kind, Kind>> {};

TEST_P(DeepOverlapTest, BulletFindsEveryOverlapTakenAsDeep) {
    const Kind queryKind = GetParam().first, otherKind = GetParam().second;
    std::mt19937 rng(4321);
    std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
    std::unique_ptr<btConvexShape> shape = Make(queryKind);
    btCollisionObject probe;
    probe.setCollisionShape(shape.get());
    int deep = 0, shallow = 0;
    auto check = [&](MiniWorld& w, const btTransform& pose, const std::string& what) {
        probe.setWorldTransform(pose);
        const bool taken = DeeplyOverlapping(&probe, &w.other);
        if (!taken) return false;
        EXPECT_LT(w.ContactDistance(probe), 0.0f) << Name(queryKind) << " on " << Name(otherKind) << ", " << what;
        return true;
    };
    // Random poses.
    for (int i = 0; i < 1500; ++i) {
        const btTransform otherPose(RandomTurn(rng), btVector3(4, 1, -2));
        MiniWorld w(otherKind, otherPose);
        const btVector3 offset(spread(rng), spread(rng), spread(rng));
        const btTransform pose(RandomTurn(rng), otherPose.getOrigin() + offset * 0.8f);
        (check(w, pose, "random case " + std::to_string(i)) ? deep : shallow)++;
    }
    // The edge of where the test holds, found from the same centre outwards.
    for (int i = 0; i < 300; ++i) {
        const btTransform otherPose(RandomTurn(rng), btVector3(-1, 0.5f, 3));
        MiniWorld w(otherKind, otherPose);
        const btQuaternion turn = RandomTurn(rng);
        const btVector3 out = RandomDirection(rng);
        auto poseAt = [&](float t) { return btTransform(turn, otherPose.getOrigin() + out * t); };
        auto deepAt = [&](float t) {
            probe.setWorldTransform(poseAt(t));
            return DeeplyOverlapping(&probe, &w.other);
        };
        ASSERT_TRUE(deepAt(0)) << "the same centre is deep";
        float lo = 0, hi = 8;
        while (hi - lo > 1e-6f) {
            const float mid = 0.5f * (lo + hi);
            (deepAt(mid) ? lo : hi) = mid;
        }
        for (float back : {0.0f, 1e-5f, 1e-3f}) check(w, poseAt(lo - back), "edge case " + std::to_string(i));
        ++deep;
    }
    // Even poses: every pairing of lined-up turns, centres shifted along the axes.
    const btQuaternion turns[] = {btQuaternion::getIdentity(), btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI),
                                  btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI),
                                  btQuaternion(btVector3(0, 1, 0), SIMD_PI / 4)};
    const float shifts[] = {0.0f, 0.25f, 0.5f, 1.0f, 1.5f};
    for (const btQuaternion& otherTurn : turns)
        for (const btQuaternion& turn : turns)
            for (int axis = 0; axis < 3; ++axis)
                for (float shift : shifts) {
                    const btTransform otherPose(otherTurn, btVector3(0, 0, 0));
                    MiniWorld w(otherKind, otherPose);
                    btVector3 at(0, 0, 0);
                    at[axis] = shift;
                    if (check(w, btTransform(turn, at),
                              "even pose, axis " + std::to_string(axis) + " shift " + std::to_string(shift)))
                        ++deep;
                }
    EXPECT_GT(deep, 400) << "the table holds many overlaps taken as deep";
    EXPECT_GT(shallow, 100) << "the table reaches beyond the overlaps";
}

TEST(DeepOverlapUse, OnlyCapsulesAgainstSimpleShapesAreTaken) {
    auto capsule = Make(Kind::Capsule);  // radius 0.5, segment 1 long
    auto box = Make(Kind::Box);          // half sizes 1.2, 0.4, 2
    btCollisionObject a, b;
    a.setCollisionShape(capsule.get());
    b.setCollisionShape(box.get());
    auto capsuleAt = [&](btVector3 p) {
        a.setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
        return DeeplyOverlapping(&a, &b);
    };
    EXPECT_TRUE(capsuleAt({0, 0, 0}));
    EXPECT_TRUE(capsuleAt({0, 0.4f + 1.0f - 0.02f, 0})) << "2 cm into the top face";
    EXPECT_FALSE(capsuleAt({0, 0.4f + 1.0f - 0.005f, 0})) << "half a centimetre in: Bullet decides";
    EXPECT_FALSE(capsuleAt({0, 0.4f + 1.0f + 0.5f, 0}));
    EXPECT_TRUE(capsuleAt({1.2f + 0.5f - 0.02f, 0, 0})) << "into a side face";

    // Pairs without a capsule, and compounds, are left to Bullet.
    btCollisionObject c;
    auto ball = Make(Kind::Sphere);
    c.setCollisionShape(ball.get());
    c.setWorldTransform(btTransform::getIdentity());
    EXPECT_FALSE(DeeplyOverlapping(&b, &c));
    btCompoundShape compound;
    compound.addChildShape(btTransform::getIdentity(), capsule.get());
    c.setCollisionShape(&compound);
    EXPECT_FALSE(DeeplyOverlapping(&a, &c));
}

std::vector<std::pair<Kind, Kind>> Pairs(std::initializer_list<Kind> queries) {
    std::vector<std::pair<Kind, Kind>> out;
    for (Kind a : queries)
        for (Kind b : {Kind::Box, Kind::ThinBox, Kind::Sphere, Kind::Capsule}) out.emplace_back(a, b);
    return out;
}

std::string PairName(const ::testing::TestParamInfo<std::pair<Kind, Kind>>& info) {
    return std::string(Name(info.param.first)) + "_" + Name(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeBoundsTest,
                         ::testing::ValuesIn(Pairs({Kind::Box, Kind::ThinBox, Kind::Sphere, Kind::Capsule})), PairName);
INSTANTIATE_TEST_SUITE_P(
    Shapes, DeepOverlapTest,
    ::testing::Values(std::pair{Kind::Fighter, Kind::HitBox}, std::pair{Kind::Capsule, Kind::Box},
                      std::pair{Kind::Capsule, Kind::ThinBox}, std::pair{Kind::Capsule, Kind::Sphere},
                      std::pair{Kind::Capsule, Kind::Capsule}, std::pair{Kind::Fighter, Kind::Capsule},
                      std::pair{Kind::Sphere, Kind::Fighter}, std::pair{Kind::HitBox, Kind::Capsule}),
    PairName);
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeBoundsCastTest, ::testing::ValuesIn(Pairs({Kind::Sphere, Kind::Capsule})),
                         PairName);

}  // namespace
