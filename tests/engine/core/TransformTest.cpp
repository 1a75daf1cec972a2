// World values of transforms are cached; every change to a transform or to one of
// its ancestors must show in the next read, exactly as walking the chain gives it,
// and in its stamp (what the physics world uses to skip unmoved colliders).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// Serves both as the expected pose and as the snapshot taken before a change.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// The world pose from the local values up the chain, without any cache.
Pose Walk(const Transform& t) {
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    const Pose p = Walk(*t.parent());
    // The local position is scaled, then rotated, then moved by the parent's pose: with Root at
    // (1, 2, 3) and unrotated, Arm at local (0, 1, 0) comes out at (1, 3, 3). The order of
    // operations has to stay in step with the engine's, since the results are compared with == and
    // no tolerance.
    return {p.position + p.rotation * Vector3::Scale(p.scale, t.localPosition()),
            (p.rotation * t.localRotation()).Normalized(), Vector3::Scale(p.scale, t.localScale())};
}

void ExpectMatchesWalk(const Transform& t, const std::string& step) {
    const Pose want = Walk(t);
    const std::string where = step + ": " + t.gameObject().name();
    EXPECT_TRUE(t.position() == want.position) << where;
    EXPECT_TRUE(t.rotation() == want.rotation) << where;
    EXPECT_TRUE(t.lossyScale() == want.scale) << where;
    // Three different values with mixed signs, so that a swapped axis or a lost sign changes the
    // result.
    const Vector3 local{0.3f, -1.2f, 2.5f};
    const Vector3 point = want.position + want.rotation * Vector3::Scale(want.scale, local);
    EXPECT_TRUE(t.TransformPoint(local) == point) << where;
}

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        root = GameObject::Create("Root");
        // A chain of three shows whether a change passes through a middle transform. Other stands
        // apart, turned and scaled by 2, so that moving something under it forces the local values
        // to be worked out anew.
        arm = root->CreateChild("Arm");
        hand = arm->CreateChild("Hand");
        other = GameObject::Create("Other");
        root->transform().SetLocalPosition({1, 2, 3});
        arm->transform().SetLocalPosition({0, 1, 0});
        arm->transform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
        hand->transform().SetLocalPosition({0, 0, 2});
        other->transform().SetLocalPosition({-4, 0, 1});
        other->transform().SetLocalRotation(Quaternion::Euler(10, 0, 45));
        other->transform().SetLocalScale({2, 2, 2});
    }
    void TearDown() override { Runtime::Reset(); }
    void ExpectAllMatch(const std::string& step) {
        for (GameObject* go : {root, arm, hand, other}) ExpectMatchesWalk(go->transform(), step);
    }
    GameObject* root = nullptr;
    GameObject* arm = nullptr;
    GameObject* hand = nullptr;
    GameObject* other = nullptr;
};

// Each change is made with every cache warm (the previous check read them all).
TEST_F(TransformTest, EveryChangeReachesTheDescendantsOnTheNextRead) {
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    Transform& r = root->transform();
    Transform& a = arm->transform();
    Transform& h = hand->transform();
    // A table, one case a line: clang-format 14 breaks lambdas holding braces in a list.
    // clang-format off
    const std::vector<Change> changes = {
        {"root local position", [&] { r.SetLocalPosition({5, 0, -2}); }},
        {"root local rotation", [&] { r.SetLocalRotation(Quaternion::Euler(0, 90, 0)); }},
        {"root local scale", [&] { r.SetLocalScale({1, 3, 0.5f}); }},
        {"root euler angles", [&] { r.SetLocalEulerAngles({20, 40, 0}); }},
        {"arm world position", [&] { a.SetPosition({2, 2, 2}); }},
        {"arm world rotation", [&] { a.SetRotation(Quaternion::Euler(0, -45, 10)); }},
        {"arm rotate", [&] { a.Rotate({0, 15, 0}); }},
        {"arm translate", [&] { a.Translate({0, 0, 1}); }},
        {"arm rotate around", [&] { a.RotateAround({0, 0, 0}, Vector3::Up(), 30); }},
        {"arm look at", [&] { a.LookAt(Vector3{10, 0, 10}); }},
        {"hand local position", [&] { h.SetLocalPosition({1, 1, 1}); }},
        {"hand to other, world kept", [&] { h.SetParent(&other->transform(), true); }},
        {"other moves", [&] { other->transform().SetLocalPosition({0, 5, 0}); }},
        {"hand back under root, local kept", [&] { h.SetParent(&r, false); }},
        {"arm to the scene root", [&] { a.SetParent(nullptr); }},
        {"root moves without arm", [&] { r.SetLocalPosition({-1, -1, -1}); }},
        {"root under other", [&] { r.SetParent(&other->transform(), true); }},
        {"other rotates", [&] { other->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90)); }},
    };
    // clang-format on
    ExpectAllMatch("start");
    for (const Change& c : changes) {
        std::vector<Pose> before;
        std::vector<std::uint64_t> stamps;
        for (GameObject* go : {root, arm, hand, other}) {
            const Transform& t = go->transform();
            // Taken before the change for all four transforms, because a change to one can move
            // others, and in the same order as the loop below, which pairs them by index.
            before.push_back({t.position(), t.rotation(), t.lossyScale()});
            stamps.push_back(t.worldStamp());
        }
        c.apply();
        ExpectAllMatch(c.name);
        size_t i = 0;
        for (GameObject* go : {root, arm, hand, other}) {
            const Transform& t = go->transform();
            const Pose& was = before[i];
            const bool moved =
                !(t.position() == was.position && t.rotation() == was.rotation && t.lossyScale() == was.scale);
            // Only one direction is demanded: a moved transform must have a new stamp. An unmoved
            // one may get a new stamp here without failing, as this costs a reader of the stamp
            // some work but no correctness.
            if (moved) EXPECT_NE(t.worldStamp(), stamps[i]) << c.name << ": " << go->name() << " moved, same stamp";
            ++i;
        }
    }
}

// What the physics world skips on: a transform given the value it holds is not moved,
// but a change of a single bit (even -0 for +0) is, and so are its descendants.
TEST_F(TransformTest, OnlyAChangedValueMovesTheStamp) {
    // The first function writes the value that Root already has after SetUp, the second a
    // different one. If the fixture's starting pose for Root changes, the first ones must change
    // with it.
    struct Setter {
        const char* name;
        std::function<void(Transform&)> same;
        std::function<void(Transform&)> other;
    };
    // A table, one case a line: clang-format 14 breaks lambdas holding braces in a list.
    // clang-format off
    const std::vector<Setter> setters = {
        {"local position", [](Transform& r) { r.SetLocalPosition({1, 2, 3}); },
         [](Transform& r) { r.SetLocalPosition({1, 2, 3.0001f}); }},
        {"local rotation", [](Transform& r) { r.SetLocalRotation(Quaternion::Identity()); },
         [](Transform& r) { r.SetLocalRotation(Quaternion::Euler(0, 1, 0)); }},
        {"local scale", [](Transform& r) { r.SetLocalScale({1, 1, 1}); },
         [](Transform& r) { r.SetLocalScale({1, 1, 1.5f}); }},
        {"world position", [](Transform& r) { r.SetPosition({1, 2, 3}); },
         [](Transform& r) { r.SetPosition({1, 2.5f, 3}); }},
        {"world rotation", [](Transform& r) { r.SetRotation(Quaternion::Identity()); },
         [](Transform& r) { r.SetRotation(Quaternion{-0.0f, 0, 0, 1}); }},
    };
    // clang-format on
    for (const Setter& s : setters) {
        // Run again for each setter, so that Root is back at its starting values. It creates new
        // objects, which is why the transforms are fetched after it and not once before the loop.
        SetUp();
        ExpectAllMatch(s.name);
        Transform& r = root->transform();
        Transform& h = hand->transform();
        // Read after the check above, when the world values are up to date, so a later difference
        // comes from the setter alone.
        const std::uint64_t rootStamp = r.worldStamp(), handStamp = h.worldStamp();
        s.same(r);
        EXPECT_EQ(r.worldStamp(), rootStamp) << s.name;
        // Hand lies two levels below Root, so its stamp shows whether a change, or the lack of
        // one, is passed on through Arm.
        EXPECT_EQ(h.worldStamp(), handStamp) << s.name;
        s.other(r);
        EXPECT_NE(r.worldStamp(), rootStamp) << s.name;
        EXPECT_NE(h.worldStamp(), handStamp) << s.name;
        ExpectAllMatch(s.name);
    }
}

// A stamp kept by a cache must not be mistaken for another transform's, even one made
// where a destroyed one was.
TEST_F(TransformTest, NoTwoTransformsShareAStamp) {
    std::set<std::uint64_t> seen;
    auto note = [&](GameObject* go) {
        EXPECT_TRUE(seen.insert(go->transform().ReadWorldStamp()).second) << go->name();
    };
    for (GameObject* go : {root, arm, hand, other}) note(go);
    root->transform().SetLocalPosition({0, 0, 0});
    for (GameObject* go : {root, arm, hand}) note(go);
    for (int i = 0; i < 3; ++i) {
        Runtime::Reset();
        note(GameObject::Create("Fresh"));
    }
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseWhenAsked) {
    Transform& h = hand->transform();
    const Vector3 before = h.position();
    h.SetParent(&other->transform(), true);
    // A tolerance is needed because the world position is turned into a local one under Other's
    // rotation and scale and back again, which rounds.
    EXPECT_NEAR(Vector3::Distance(h.position(), before), 0.0f, 1e-4f);
    h.SetParent(&root->transform(), false);
    // With the world pose not kept, the local position stays and the world position follows from
    // the new parent.
    EXPECT_TRUE(h.position() == root->transform().TransformPoint(h.localPosition()));
}

}  // namespace
