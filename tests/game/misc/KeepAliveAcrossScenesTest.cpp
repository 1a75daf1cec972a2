/*
 * Loads two small scenes one after the other and checks that an object carrying the keep-alive
 * component outlives the change while a plain one is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/misc/KeepAliveAcrossScenes.h"

namespace {

TEST(KeepAliveAcrossScenesTest, ItsObjectSurvivesASingleSceneLoadAndOthersDoNot) {
    engine::Runtime::Reset();
    engine::SceneManager::RegisterScene("KeepAliveTest_A", [] {
        engine::GameObject::Create("Kept")->AddComponent<game::KeepAliveAcrossScenes>();
        engine::GameObject::Create("Plain");
    });
    engine::SceneManager::RegisterScene("KeepAliveTest_B", [] {});
    engine::SceneManager::LoadScene("KeepAliveTest_A");
    engine::Runtime::Step();
    // Refs test as false once their object is destroyed, where raw pointers would dangle after the
    // second load.
    engine::Ref<engine::GameObject> kept(engine::GameObject::Find("Kept"));
    engine::Ref<engine::GameObject> plain(engine::GameObject::Find("Plain"));
    ASSERT_TRUE(kept && plain);

    engine::SceneManager::LoadScene("KeepAliveTest_B");
    engine::Runtime::Step();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(plain);
    // The kept object outlives scene loads, so a full reset is needed to keep it out of later
    // tests.
    engine::Runtime::Reset();
}

}  // namespace
