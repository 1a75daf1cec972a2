#pragma once
// A headless world with the game's content and one match manager, for the match tests.
#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/localisation/Localization.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/MultiplayerManager.h"
#include "net/NetworkClient.h"
#include "net/NetworkView.h"

namespace matchtest {

class MatchWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        game::GlobalVariablesManager::ResetForTests();
        engine::Localization::Reset();
        content::RegisterAll();
    }
    void TearDown() override {
        engine::Runtime::Reset();
        game::GlobalVariablesManager::ResetForTests();
    }

    // Creates the manager from its template and runs its first frame.
    game::MultiplayerManager& CreateManager() {
        engine::Instantiate(game::MultiplayerManager::TemplateName);
        engine::Runtime::Step();
        game::MultiplayerManager* mm = game::MultiplayerManager::instance.Get();
        EXPECT_NE(mm, nullptr);
        return *mm;
    }

    static net::NetworkClient& Client() { return net::NetworkClient::Default(); }

    static std::vector<std::string> LoadedSceneNames() {
        std::vector<std::string> names;
        for (const engine::Scene& s : engine::SceneManager::LoadedScenes()) names.push_back(s.name);
        return names;
    }

    // Steps until pred holds, at most maxFrames; returns the frames taken (-1: never).
    template <class Pred>
    static int StepUntil(Pred pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return i;
            engine::Runtime::Step();
        }
        return pred() ? maxFrames : -1;
    }
};

}  // namespace matchtest
