#pragma once
// A clean headless world per test with the computer opponent's tasks registered, a save
// file of its own, and small trees around one task.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/save/SaveFile.h"
#include "game/ai/tasks/AITasks.h"
#include "game/state/GlobalVariablesManager.h"
#include "tests/support/TestFolder.h"

namespace aitest {

using namespace engine;

class AIWorld : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshTestFolder("sauria-ai");
        Runtime::Reset();
        Application::SetPersistentDataPath(dir.string());
        SaveFile::Reload();
        game::GlobalVariablesManager::ResetForTests();
        game::RegisterAITasks();
    }
    void TearDown() override {
        Runtime::Reset();
        game::GlobalVariablesManager::ResetForTests();
        std::filesystem::remove_all(dir);
    }

    // A behaviour on owner with this tree; it runs from the next frame on.
    static BehaviorTree* TreeOn(GameObject& owner, std::string_view json) {
        auto* tree = owner.AddComponent<BehaviorTree>();
        tree->startWhenEnabled = true;
        EXPECT_TRUE(tree->LoadFromString(json)) << json;
        return tree;
    }
    // Runs the tree from its root for one frame; its status after that frame.
    static bt::TreeStatus Tick(BehaviorTree& tree) {
        tree.EnableBehavior();
        Runtime::Step();
        return tree.ExecutionStatus();
    }
    template <class T>
    static T& RootTask(BehaviorTree& tree) {
        return dynamic_cast<T&>(*tree.tree()->root());
    }

    static GameObject* Box(std::string name, Vector3 position, Vector3 size, std::string_view layer,
                           std::string tag = "Untagged") {
        GameObject* go = GameObject::Create(std::move(name));
        go->SetLayer(LayerMask::NameToLayer(layer));
        go->SetTag(std::move(tag));
        go->transform().SetPosition(position);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }

    std::filesystem::path dir;
};

}  // namespace aitest
