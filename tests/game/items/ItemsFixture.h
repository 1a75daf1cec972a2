#pragma once
// Shared set-up of the customisation tests: a fresh runtime and run state, a save
// folder of the test's own, the item templates and a way to run routines to their end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/templates/ItemTemplates.h"
#include "engine/assets/Assets.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/save/SaveFile.h"
#include "game/items/CustomisationManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "tests/support/TestFolder.h"

namespace itemstest {

// Runs routines for the tests.
class Runner : public engine::Component {};

class ItemsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = FreshTestFolder("sauria-items");
        engine::Runtime::Reset();
        engine::Application::SetPersistentDataPath(dir_.string());
        engine::SaveFile::Reload();
        game::GlobalVariablesManager::ResetForTests();
        content::RegisterItemTemplates();
        runner_ = engine::GameObject::Create("Runner")->AddComponent<Runner>();
    }
    void TearDown() override {
        engine::Runtime::Reset();
        std::filesystem::remove_all(dir_);
    }

    // The manager as its template builds it, past its first frame (the start-up dressing
    // of the menu dinosaur included).
    game::CustomisationManager* NewManager() {
        engine::GameObject* go = engine::Instantiate("CustomisationManager");
        auto* manager = go->GetComponent<game::CustomisationManager>();
        Settle();
        return manager;
    }
    // Enough frames for every short routine and load to end.
    static void Settle() { engine::Runtime::Run(20); }

    engine::RoutineHandle Start(engine::Routine routine) { return runner_->StartCoroutine(std::move(routine)); }
    // Steps until the routine has ended; false when it is still running after maxFrames.
    static bool RunToEnd(const engine::RoutineHandle& handle, int maxFrames = 200) {
        for (int i = 0; i < maxFrames && handle.IsRunning(); ++i) engine::Runtime::Step();
        return !handle.IsRunning();
    }
    bool Run(engine::Routine routine) { return RunToEnd(Start(std::move(routine))); }

    std::filesystem::path dir_;
    Runner* runner_ = nullptr;
};

}  // namespace itemstest
