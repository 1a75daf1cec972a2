#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/shell/PauseManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "services/Advertising.h"
#include "services/ServicesSettings.h"

using namespace engine;
using namespace game;
using services::Advertising;

namespace {

class PauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        GlobalVariablesManager::ResetForTests();
        services::ServicesSettings::SetCurrent({});
        GameObject* root = GameObject::Create("PauseManager");
        GameObject* canvas = root->CreateChild("CanvasPause");
        menu = canvas->CreateChild("PauseMenu");
        button = canvas->CreateChild("Button_Pause");
        pause = root->AddComponent<PauseManager>();
        pause->CanvasPause = canvas;
        pause->PauseMenu = menu;
        pause->Button_Pause = button;
        Runtime::Step();

        GameObject* fighter = GameObject::Create("Fighter");
        player = fighter->AddComponent<PlayerManager>();
        movement = fighter->AddComponent<PlayerMovement>();
        player->PlayerMovement = movement;
        controls = fighter->CreateChild("CanvasPlayer");
        player->CanvasPlayer = controls;
        GlobalVariablesManager::SetLocalPlayerManagerInstance(player);
        pause->SetButtonPauseIsShowing(true);
        movement->SetInputIsEnabled(true);
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        Runtime::Reset();
    }
    void AdvertsReady() {
        Advertising::Initialize("test");
        Runtime::Run(60);
        ASSERT_TRUE(Advertising::IsInterstitialReady());
    }
    // An interstitial on screen closes after 1 s of the stand-in's clock.
    void LetAdvertClose() {
        Time::SetTimeScale(1);
        Runtime::Run(120);
    }
    void PauseAndContinue() {
        pause->OnClick_Button_Pause();
        pause->OnClick_Button_Continue();
    }

    PauseManager* pause = nullptr;
    GameObject* menu = nullptr;
    GameObject* button = nullptr;
    PlayerManager* player = nullptr;
    PlayerMovement* movement = nullptr;
    GameObject* controls = nullptr;
};

TEST_F(PauseTest, HiddenBeforeTheFirstFrameThenShownByTheMatchFlow) {
    auto* fresh = GameObject::Create("Other")->AddComponent<PauseManager>();
    EXPECT_EQ(PauseManager::instance.Get(), pause) << "a later one is a duplicate";
    (void)fresh;
    EXPECT_TRUE(button->activeSelf());
    EXPECT_FALSE(menu->activeSelf());
    pause->ForceDisablePause();
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(PauseTest, AgainstTheComputerTheFirstOfEveryThreePausesShowsAnInterstitialAndTimeStops) {
    GlobalVariablesManager::SetCurrentGameState(GameState::VS_AI_InGame);
    AdvertsReady();
    const int before = Advertising::InterstitialsShown();
    pause->OnClick_Button_Pause();
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_TRUE(Advertising::IsShowingAdvert());
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(movement->InputIsEnabled);
    EXPECT_FALSE(controls->activeSelf());
    pause->OnClick_Button_Continue();
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(movement->InputIsEnabled);
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_TRUE(button->activeSelf());
    LetAdvertClose();
    EXPECT_EQ(Advertising::InterstitialsShown(), before + 1);

    for (int press = 2; press <= 3; ++press) {
        PauseAndContinue();
        LetAdvertClose();
        EXPECT_EQ(Advertising::InterstitialsShown(), before + 1) << "pause " << press;
    }
    EXPECT_EQ(pause->Count_PlayerEnterPause, 0);
    PauseAndContinue();
    LetAdvertClose();
    EXPECT_EQ(Advertising::InterstitialsShown(), before + 2) << "the fourth pause offers one again";
}

TEST_F(PauseTest, AFirstPauseWithNothingReadyIsNotMadeUpLater) {
    GlobalVariablesManager::SetCurrentGameState(GameState::VS_AI_InGame);
    PauseAndContinue();  // the client is not even started
    AdvertsReady();
    PauseAndContinue();
    PauseAndContinue();
    EXPECT_EQ(Advertising::InterstitialsShown(), 0);
    EXPECT_FALSE(Advertising::IsShowingAdvert());
}

TEST_F(PauseTest, OnlineAndInTheLobbyNothingIsCountedAndTimeRuns) {
    AdvertsReady();
    for (GameState state : {GameState::MultiplayerInGame, GameState::LobbyMultiplayer}) {
        GlobalVariablesManager::SetCurrentGameState(state);
        pause->OnClick_Button_Pause();
        EXPECT_EQ(Time::TimeScale(), 1);
        EXPECT_FALSE(movement->InputIsEnabled) << "the fighter stands without input";
        EXPECT_FALSE(Advertising::IsShowingAdvert());
        EXPECT_EQ(pause->Count_PlayerEnterPause, 0);
        pause->OnClick_Button_Continue();
        EXPECT_TRUE(movement->InputIsEnabled);
    }
}

TEST_F(PauseTest, QuitGivesTimeBack) {
    GlobalVariablesManager::SetCurrentGameState(GameState::VS_AI_InGame);
    pause->OnClick_Button_Pause();
    pause->OnClick_Button_Quit();
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_FALSE(menu->activeSelf());
}

TEST_F(PauseTest, AForcedCloseDuringAPauseGivesTimeAndInputBack) {
    GlobalVariablesManager::SetCurrentGameState(GameState::VS_AI_InGame);
    pause->OnClick_Button_Pause();
    ASSERT_EQ(Time::TimeScale(), 0);
    pause->ForceDisablePause();
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(movement->InputIsEnabled);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_FALSE(button->activeSelf());

    // Without a pause under way it leaves time and input alone.
    Time::SetTimeScale(0.5f);
    movement->SetInputIsEnabled(false);
    pause->ForceDisablePause();
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_FALSE(movement->InputIsEnabled);
}

}  // namespace
