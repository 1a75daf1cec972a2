#pragma once
// A headless world with the game's content and one match manager, for the match tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/localisation/Localization.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/menus/MenuManager.h"
#include "game/match/MultiplayerManager.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"
#include "engine/core/Application.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/save/SaveFile.h"
#include "game/managers/CurrencyManager.h"
#include "game/managers/PlayerDataManager.h"
#include "game/player/ComputerController.h"
#include "game/player/FighterHooks.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerManager.h"
#include "net/client/NetworkBehaviour.h"
#include "services/Advertising.h"
#include "services/ServicesSettings.h"
#include "tests/support/TestFolder.h"
#include "tests/support/WaitFor.h"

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

    // The way back has ended on the main menu (the menu scene's start sets the state
    // earlier, while the way back still runs).
    static bool BackInTheMainMenu() {
        game::MenuManager* menu = game::MenuManager::instance.Get();
        return game::GlobalVariablesManager::CurrentGameState == game::GameState::Menu && menu && menu->MainMenu &&
               menu->MainMenu->activeSelf();
    }

    static std::vector<std::string> LoadedSceneNames() {
        std::vector<std::string> names;
        for (const engine::Scene& s : engine::SceneManager::LoadedScenes()) names.push_back(s.name);
        return names;
    }

    // Steps until pred holds, at most maxFrames; returns the frames taken (-1: never).
    template <class Pred>
    static int StepUntil(Pred pred, int maxFrames = 600) {
        return testsupport::FramesUntil(pred, maxFrames);
    }
};

// Counts the reactions that a booked hit sends to all copies of a fighter.
class ReactionCounter : public net::NetworkBehaviour {
public:
    int getHits = 0;
    int breaks = 0;
    std::vector<std::int32_t> guardHits;  // the counts sent with each guard hit
    void Awake() override {
        RegisterRpcHandler("RPC_PlayerGetHit",
                           [this](const net::RpcArgs&, const net::NetworkMessageInfo&) { ++getHits; });
        RegisterRpcHandler("RPC_BreakGuard", [this](const net::RpcArgs&, const net::NetworkMessageInfo&) { ++breaks; });
        RegisterRpcHandler("RPC_GuardHit", [this](const net::RpcArgs& args, const net::NetworkMessageInfo&) {
            guardHits.push_back(args.GetInt(0).value_or(-1));
        });
    }
};

// A match world with a save directory of its own and the persistent managers that a fight
// pays into: progress, gold and sounds. Advertising starts initialising; adverts fill.
class FightWorld : public MatchWorld {
protected:
    void SetUp() override {
        saveDir = FreshTestFolder("sauria-fight");
        MatchWorld::SetUp();
        engine::Application::SetPersistentDataPath(saveDir.string());
        engine::SaveFile::Reload();
        data = engine::GameObject::Create("PlayerDataManager")->AddComponent<game::PlayerDataManager>();
        currency = engine::GameObject::Create("CurrencyManager")->AddComponent<game::CurrencyManager>();
        engine::Instantiate("AudioManager");
        services::Advertising::Initialize("test-app");
    }
    void TearDown() override {
        MatchWorld::TearDown();
        std::filesystem::remove_all(saveDir);
    }

    // A quick fight against the computer, from the fight-mode menu's road to the fight's
    // start (RPC_StartFight has run). The computer then stands still, so that only the
    // test lands hits.
    game::MultiplayerManager& StartQuickFight() {
        game::MultiplayerManager& mm = CreateManager();
        mm.StartCoroutine(mm.Play_VS_AI());
        EXPECT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 1200), 0)
            << "the fight never started";
        HoldComputer();
        return mm;
    }
    static void HoldComputer() {
        engine::GameObject* cpu = game::GlobalVariablesManager::OpponentPlayerInstance.Get();
        game::PlayerManager* manager = cpu ? cpu->GetComponent<game::PlayerManager>() : nullptr;
        if (game::ComputerController* ai = manager ? manager->PlayerAI.Get() : nullptr) ai->StopFighting();
    }
    // The fight's start and, one second later, its timer.
    game::MultiplayerManager& StartQuickFightAndTimer() {
        game::MultiplayerManager& mm = StartQuickFight();
        EXPECT_GE(StepUntil([&] { return mm.Fight.Coroutine_UpdateTimerInGame.IsRunning(); }, 120), 0);
        return mm;
    }

    static game::PlayerManager* Own() { return game::PlayerManager::instance.Get(); }
    static game::PlayerCombat* Computer() { return game::GlobalVariablesManager::OpponentPlayerCombatInstance.Get(); }
    static net::NetworkPlayer& Me() { return Client().LocalPlayer(); }

    // A hit landed on the computer (player two) or on the own fighter (player one).
    static void HitComputer(game::MultiplayerManager& mm) { mm.PlayerGetHit_SendRPCToMaster(&Me(), true); }
    static void HitOwnFighter(game::MultiplayerManager& mm) { mm.PlayerGetHit_SendRPCToMaster(&Me(), false); }

    // Match events of that code that reached this device from now on.
    int CountEvents(std::uint8_t code) {
        auto counter = std::make_shared<int>(0);
        eventCounters.push_back(counter);
        Client().AddEventCallback([counter, code](const net::NetworkEvent& e) {
            if (e.code == code) ++*counter;
        });
        return static_cast<int>(eventCounters.size()) - 1;
    }
    int Events(int counter) const { return *eventCounters[static_cast<size_t>(counter)]; }

    static void RunSeconds(float seconds) { engine::Runtime::Run(static_cast<int>(seconds * 60.0f + 0.5f)); }

    std::filesystem::path saveDir;
    game::PlayerDataManager* data = nullptr;
    game::CurrencyManager* currency = nullptr;
    std::vector<std::shared_ptr<int>> eventCounters;
};

}  // namespace matchtest
