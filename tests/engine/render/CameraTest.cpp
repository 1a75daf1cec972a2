/*
 * Checks which camera the lookups pick among several. Make builds the objects they search. The
 * runtime is reset around each test so that cameras from one do not turn up in the next.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
    static Camera* Make(const char* name, const char* tag = nullptr, float depth = 0) {
        GameObject* go = GameObject::Create(name);
        if (tag) go->SetTag(tag);
        auto* c = go->AddComponent<Camera>();
        c->depth = depth;
        return c;
    }
};

TEST_F(CameraTest, MainPrefersTheTaggedCameraThenTheFirstEnabled) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* menu = Make("MenuCamera");
    Camera* fight = Make("FightCamera", "MainCamera");
    EXPECT_EQ(Camera::Main(), fight);

    fight->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), menu);
    fight->SetEnabled(true);
    fight->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), menu);

    Destroy(&menu->gameObject());
    Runtime::Step();
    EXPECT_EQ(Camera::Main(), nullptr);
    fight->gameObject().SetActive(true);
    EXPECT_EQ(Camera::Main(), fight);
}

TEST_F(CameraTest, AllCamerasByDepthThenCreation) {
    Camera* ui = Make("UI", nullptr, 10);
    Camera* a = Make("A");
    Camera* off = Make("Off", nullptr, -5);
    Camera* b = Make("B");
    off->SetEnabled(false);
    // A and B tie at depth 0, so creation order decides; UI was created first but sorts last at
    // 10. Off would lead at -5 if disabled cameras were listed.
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{a, b, ui}));
}

}  // namespace
