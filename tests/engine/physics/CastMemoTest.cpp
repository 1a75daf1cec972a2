// A cast answered from the memo must reach the callback exactly as Bullet's own test
// would: same hits, fractions, normals and points, for casts repeated and for casts
// whose shape, poses or object changed in the last bit.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/physics/CastMemo.h"

using engine::detail::CastMemo;

namespace {

// Compared byte by byte, so a difference in the last bit of a float counts, and so do the padding
// bytes after the bool. Result clears the whole struct for that reason.
struct Hit {
    bool hit = false;
    float fraction = 1;
    float normal[3]{}, point[3]{};
    bool operator==(const Hit& o) const { return hit == o.hit && std::memcmp(this, &o, sizeof(Hit)) == 0; }
};

// Plugs the memo into a Bullet sweep. Bullet asks needsCollision about each candidate before its
// own narrow test. When the memo has answered, the hit is already recorded in this callback and
// false makes Bullet skip the object; otherwise true lets Bullet test it. With no memo set, this
// is Bullet's plain closest-hit callback.
struct Recorder : btCollisionWorld::ClosestConvexResultCallback {
    CastMemo* memo = nullptr;
    const btConvexShape* shape = nullptr;
    btTransform from, to;
    // The base class only stores these two points; the sweep takes its poses from the arguments of
    // convexSweepTest.
    Recorder() : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        if (!memo) return true;
        // The collision world puts the collision object into the client pointer of its proxy.
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Bullet declares needsCollision const, but recording a hit changes the closest fraction,
        // normal and point kept here.
        return !memo->Query(shape, from, to, o, *const_cast<Recorder*>(this));
    }
    Hit Result() const {
        Hit h;
        // Clears the padding too; without this two equal hits could differ in bytes that hold no
        // value.
        std::memset(&h, 0, sizeof h);
        h.hit = hasHit();
        h.fraction = static_cast<float>(m_closestHitFraction);
        for (int i = 0; i < 3; ++i) {
            h.normal[i] = static_cast<float>(m_hitNormalWorld[i]);
            h.point[i] = static_cast<float>(m_hitPointWorld[i]);
        }
        return h;
    }
};

class CastMemoTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the world goes before the broadphase, dispatcher
    // and configuration it points to.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btBoxShape groundShape{btVector3(30, 0.5f, 30)};
    btBoxShape rockShape{btVector3(1, 1, 1)};
    btCollisionObject ground, rock;
    CastMemo memo;

    void SetUp() override {
        groundShape.setMargin(0.04f);
        ground.setCollisionShape(&groundShape);
        // The box is 0.5 m in half height, so its top lies at y = 0.
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        rock.setCollisionShape(&rockShape);
        rock.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(3, 1, 0)));
        world.addCollisionObject(&ground);
        world.addCollisionObject(&rock);
        world.updateAabbs();
    }
    // The objects are declared after the world and so are destroyed before it. They have to leave
    // it here, or the world's destructor would reach for objects already gone.
    void TearDown() override {
        world.removeCollisionObject(&rock);
        world.removeCollisionObject(&ground);
    }
    // The same two transforms go to the sweep and, through the recorder, to the memo. A null memo
    // gives Bullet's own answer to compare with.
    Hit Cast(const btConvexShape& shape, btVector3 from, btVector3 to, CastMemo* m) {
        Recorder r;
        r.memo = m;
        r.shape = &shape;
        r.from = btTransform(btQuaternion::getIdentity(), from);
        r.to = btTransform(btQuaternion::getIdentity(), to);
        world.convexSweepTest(&shape, r.from, r.to, r, 0);
        return r.Result();
    }
};

TEST_F(CastMemoTest, AnswersAsBulletForRepeatedAndChangedCasts) {
    // The second radius is a different float by the smallest of margins, so a memo that compared
    // shapes with a tolerance would take one capsule for the other.
    btCapsuleShape fighter(0.5f, 1.0f), wider(0.5000001f, 1.0f);
    btSphereShape eye(0.25f);
    struct Case {
        const btConvexShape* shape;
        btVector3 from, to;
    };
    // From centre to foot the capsule measures 0.5 of half height plus 0.5 of radius, so it starts
    // 0.9 mm above the ground, and a fall of 2.7 mm meets the ground on the way.
    const float standing = 1.0f + 0.0009f;  // a hair above the ground
    // The order matters, since a cast can be repeated only after its first run. Six rows are new
    // and five repeat an earlier one, which is where the minimum counts below come from. The row
    // with nextafter differs from the one above it by a single float step in its end point.
    const std::vector<Case> cases = {
        {&fighter, {0, standing, 0}, {0, standing - 0.0027f, 0}},  // falls onto the ground
        {&fighter, {0, standing, 0}, {0, standing - 0.0027f, 0}},  // the same again: from the memo
        {&fighter, {0, standing, 0}, {0.05f, standing, 0}},        // along the ground
        {&fighter, {0, standing, 0}, {0.05f, standing, 0}},
        {&wider, {0, standing, 0}, {0, standing - 0.0027f, 0}},         // another shape, by a hair
        {&fighter, {1.2f, standing, 0}, {2.0f, standing - 0.001f, 0}},  // into the rock
        {&fighter, {1.2f, standing, 0}, {2.0f, standing - 0.001f, 0}},
        {&fighter, {1.2f, standing, 0}, {std::nextafter(2.0f, 3.0f), standing - 0.001f, 0}},
        {&eye, {-5, 1.5f, 0.2f}, {6, 1.5f, 0.2f}},  // a sight line through the rock
        {&eye, {-5, 1.5f, 0.2f}, {6, 1.5f, 0.2f}},
        {&fighter, {0, standing, 0}, {0, standing - 0.0027f, 0}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(Cast(*c.shape, c.from, c.to, &memo), Cast(*c.shape, c.from, c.to, nullptr)) << "case " << i;
    }
    EXPECT_GT(memo.hits(), 3) << "repeats came from the memo";
    EXPECT_GT(memo.misses(), 5);

    // The rock moves by the last bit: its old answer must not be used.
    const Hit before = Cast(fighter, {1.2f, standing, 0}, {2.0f, standing - 0.001f, 0}, &memo);
    btTransform moved = rock.getWorldTransform();
    // The next float below 3, the smallest move possible at this place.
    moved.getOrigin().setX(std::nextafter(3.0f, 0.0f));
    rock.setWorldTransform(moved);
    world.updateAabbs();
    // Taken just before the cast, so that a rise shows the memo noticed the new pose instead of
    // giving its stored answer.
    const int misses = memo.misses();
    EXPECT_EQ(Cast(fighter, {1.2f, standing, 0}, {2.0f, standing - 0.001f, 0}, &memo),
              Cast(fighter, {1.2f, standing, 0}, {2.0f, standing - 0.001f, 0}, nullptr));
    EXPECT_GT(memo.misses(), misses);
    // The cast did end at a hit, so there was a stored answer that could have been wrongly reused.
    EXPECT_TRUE(before.hit);

    // Compound shapes are left to Bullet.
    btCompoundShape compound;
    compound.addChildShape(btTransform::getIdentity(), &rockShape);
    btCollisionObject odd;
    odd.setCollisionShape(&compound);
    Recorder r;
    // False means not answered, which in needsCollision hands the object to Bullet's own test.
    EXPECT_FALSE(memo.Query(&fighter, btTransform::getIdentity(), btTransform::getIdentity(), &odd, r));
}

}  // namespace
