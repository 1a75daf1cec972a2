// The start of a fight against the computer: dressing with its time limit, the side
// draw, the placing on the ground, the intro's timeline and the fight's start.
#include <cmath>

#include "MultiplayerManagerTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/managers/CustomisationManager.h"
#include "game/managers/MatchProtocol.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

class FightStartTest : public matchtest::FightWorld {
protected:
    static bool SameSpot(const Vector3& a, const Vector3& b) {
        return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.z - b.z) < 0.01f;
    }
    static void ExpectFacing(const Transform& t, const Transform& spot) {
        EXPECT_GT(Vector3::Dot(t.forward(), spot.forward()), 0.999f);
    }
    // Seconds from `from` until pred holds (-1: never within maxSeconds).
    static double SecondsUntil(double from, const std::function<bool()>& pred, float maxSeconds = 10) {
        if (StepUntil(pred, static_cast<int>(maxSeconds * 60)) < 0) return -1;
        return Time::GameTimeExact() - from;
    }
    // The customisation manager with a hat on the local player's side.
    CustomisationManager& DressedInHat() {
        Instantiate("CustomisationManager");
        Runtime::Step();
        CustomisationManager* cm = CustomisationManager::instance.Get();
        EXPECT_NE(cm, nullptr);
        cm->Current_ItemHatType_Equipped = Item_Hat::Cowboy_Hat;
        return *cm;
    }
};

constexpr double kFrame = 1.0 / 60;

TEST_F(FightStartTest, QuickFightPlacesBothFightersAndPlaysTheIntro) {
    MultiplayerManager& mm = CreateManager();
    const int startEvents = CountEvents(GVM::RaiseEvent_StartFight);
    mm.StartCoroutine(mm.Play_VS_AI());
    // The computer is spawned by the same step that places the own fighter and starts the intro.
    ASSERT_GE(StepUntil([] { return static_cast<bool>(GVM::OpponentPlayerInstance); }, 900), 0);
    const double placed = Time::GameTimeExact();

    PlayerManager* own = Own();
    ASSERT_NE(own, nullptr);
    GameObject* cpu = GVM::OpponentPlayerInstance.Get();
    EXPECT_EQ(cpu->tag(), "EnemyAI");
    const Transform& spot1 = mm.Screens.SpawnPositionPlayer1->transform();
    const Transform& spot2 = mm.Screens.SpawnPositionPlayer2->transform();
    const bool ownOnFirst = SameSpot(own->transform().position(), spot1.position());
    const Transform& ownSpot = ownOnFirst ? spot1 : spot2;
    const Transform& otherSpot = ownOnFirst ? spot2 : spot1;
    // Both stand on the ground under their spot (its top at 0), facing as the spot faces.
    EXPECT_TRUE(SameSpot(own->transform().position(), ownSpot.position()));
    EXPECT_TRUE(SameSpot(cpu->transform().position(), otherSpot.position()));
    EXPECT_NEAR(own->transform().position().y, 0, 0.01f);
    EXPECT_NEAR(cpu->transform().position().y, 0, 0.01f);
    ExpectFacing(cpu->transform(), otherSpot);

    // Full health, the sides bound (the device is the master: player one is its own), bars full.
    EXPECT_TRUE(mm.AreCombatSidesBound());
    EXPECT_EQ(mm.Player1Master_Combat.Get(), own->PlayerCombat.Get());
    EXPECT_EQ(mm.Player2_Combat.Get(), cpu->GetComponent<PlayerCombat>());
    EXPECT_FLOAT_EQ(mm.Book.Player1Master.Health, 200);
    EXPECT_FLOAT_EQ(mm.Book.Player2.Health, 200);
    EXPECT_FLOAT_EQ(GVM::HealthBarFillAmount_LEFT->fillAmount(), 1);
    EXPECT_FLOAT_EQ(GVM::HealthBarFillAmount_RIGHT->fillAmount(), 1);

    // 1 s: the fight interface; 2 s: get ready (call at 0.95); 4 s: fight (call at 1) and
    // event 3; 5 s: bars and timer; 6 s: the banner advert.
    EXPECT_NEAR(SecondsUntil(placed, [&] { return mm.Screens.InGameUI->activeInHierarchy(); }), 1, 2 * kFrame);
    EXPECT_FALSE(mm.Screens.LoadingScreen->activeSelf());
    EXPECT_NEAR(SecondsUntil(placed, [&] { return mm.Screens.GetReady->activeInHierarchy(); }), 2, 2 * kFrame);
    ASSERT_NE(AudioRecorder::Last(), nullptr);
    EXPECT_EQ(AudioRecorder::Last()->clip, "GetReadyFight");
    EXPECT_FLOAT_EQ(AudioRecorder::Last()->pitch, 0.95f);
    EXPECT_EQ(Events(startEvents), 0);
    EXPECT_NEAR(SecondsUntil(placed, [&] { return mm.Screens.Fight->activeInHierarchy(); }), 4, 2 * kFrame);
    EXPECT_FALSE(mm.Screens.GetReady->activeSelf());
    EXPECT_FLOAT_EQ(AudioRecorder::Last()->pitch, 1.0f);
    EXPECT_EQ(Events(startEvents), 1);
    EXPECT_TRUE(own->CanvasPlayer->activeSelf()) << "event 3 hands the fighter its controls";
    EXPECT_NEAR(SecondsUntil(placed, [&] { return mm.Screens.HealthBarsParentGrp->activeInHierarchy(); }), 5,
                2 * kFrame);
    EXPECT_FALSE(mm.Screens.Fight->activeSelf());
    EXPECT_EQ(mm.Screens.TimerInGame_Text->text(), "99");
    // The banner is asked for at 6 s and shows once it has loaded.
    const double banner = SecondsUntil(placed, [] { return services::Advertising::IsBannerShown(); });
    EXPECT_GE(banner, 6 - kFrame);
    EXPECT_LE(banner, 6 + services::ServicesSettings::Current().ads.loadDelaySeconds + 2 * kFrame);
    EXPECT_EQ(GVM::CurrentGameState, GameState::VS_AI_InGame);
    EXPECT_EQ(Events(startEvents), 1);
}

TEST_F(FightStartTest, SidesAreDrawnAtRandomAndTheComputerTakesTheOtherSpot) {
    MultiplayerManager& mm = StartQuickFight();
    // The waiting lobby uses the same placing, without an intro: one new computer per call.
    GVM::CurrentGameState = GameState::LobbyMultiplayer;
    Random::InitState(2024);
    const Vector3 spot1 = mm.Screens.SpawnPositionPlayer1->transform().position();
    const Vector3 spot2 = mm.Screens.SpawnPositionPlayer2->transform().position();
    int onFirst = 0;
    constexpr int kDraws = 24;
    for (int i = 0; i < kDraws; ++i) {
        GameObject* previous = GVM::OpponentPlayerInstance.Get();
        mm.TeleportPlayersAndAI_OnMasterOnly();
        GameObject* cpu = GVM::OpponentPlayerInstance.Get();
        ASSERT_NE(cpu, previous) << "a computer is spawned for each placing";
        const Transform& own = Own()->transform();
        const bool first = SameSpot(own.position(), spot1);
        EXPECT_TRUE(first || SameSpot(own.position(), spot2));
        EXPECT_TRUE(SameSpot(cpu->transform().position(), first ? spot2 : spot1)) << "draw " << i;
        ExpectFacing(own, (first ? mm.Screens.SpawnPositionPlayer1 : mm.Screens.SpawnPositionPlayer2)->transform());
        ExpectFacing(cpu->transform(),
                     (first ? mm.Screens.SpawnPositionPlayer2 : mm.Screens.SpawnPositionPlayer1)->transform());
        // The camera 20 behind and 9 above the own fighter, turned as it is (it follows later).
        const Transform& camera = mm.Screens.PlayerCamera->transform();
        const Vector3 expected = own.position() - own.forward() * 20 + Vector3::Up() * 9;
        EXPECT_LT((camera.position() - expected).Magnitude(), 0.01f);
        ExpectFacing(camera, own);
        onFirst += first;
        Client().Destroy(cpu);
        Runtime::Step();
    }
    EXPECT_GT(onFirst, kDraws / 5);
    EXPECT_LT(onFirst, kDraws - kDraws / 5);
}

TEST_F(FightStartTest, AnItemModelThatFailsToLoadStillCountsAsDressed) {
    DressedInHat();
    Assets::SetFailing("Items/Cowboy_Hat", true);
    MultiplayerManager& mm = CreateManager();
    LogCapture log;
    mm.StartCoroutine(mm.Play_VS_AI());
    ASSERT_GE(StepUntil([&] { return mm.hasGameStarted(); }, 900), 0);
    const int frames = StepUntil([] { return static_cast<bool>(GVM::OpponentPlayerInstance); }, 900);
    ASSERT_GE(frames, 0);
    EXPECT_LT(frames, 30) << "the start waited for a hat that will never come";
    EXPECT_TRUE(log.Contains("'Items/Cowboy_Hat' did not load"));
    EXPECT_FALSE(log.Contains("not all on"));
    EXPECT_EQ(CustomisationManager::instance->GetWornModel(Item_Type::Item_Hat, false), nullptr);
}

TEST_F(FightStartTest, ADressingThatNeverEndsMeetsTheTimeLimit) {
    DressedInHat();
    MultiplayerManager& mm = CreateManager();
    mm.ItemsLoadingTimeLimit = 1.5f;
    mm.StartCoroutine(mm.Play_VS_AI());
    ASSERT_GE(StepUntil([&] { return mm.hasGameStarted(); }, 900), 0);
    // From here on no model finishes loading.
    Assets::SetLoadFrames(1 << 20);
    LogCapture log;
    const double started = Time::GameTimeExact();
    ASSERT_GE(StepUntil([] { return static_cast<bool>(GVM::OpponentPlayerInstance); }, 600), 0)
        << "the start never went on";
    EXPECT_NEAR(Time::GameTimeExact() - started, 1.5, 3 * kFrame);
    EXPECT_TRUE(log.Contains("the own fighter's items are not all on after 1.5 s"));
    // And the fight starts all the same.
    EXPECT_GE(StepUntil([&] { return mm.Coroutine_DelayShowUIInGame.IsRunning(); }, 600), 0);
}

TEST_F(FightStartTest, ADressingBegunBeforeTheCountersAreZeroedNeverCounts) {
    CustomisationManager& cm = DressedInHat();
    MultiplayerManager& mm = CreateManager();
    GameObject* attach = GameObject::Create("HatPoint");
    Assets::SetLoadFrames(20);
    auto putOnHat = [&] {
        cm.StartCoroutine(cm.LoadItemPlayers(Item_Type::Item_Hat, false, Item_Color::None, Item_Hat::Cowboy_Hat, attach,
                                             Item_Necklace::None, nullptr));
    };
    mm.ResetMultiplayerParameters();
    putOnHat();
    Runtime::Run(5);
    // A new fight zeroes the counters while the earlier hat is still loading.
    mm.ResetMultiplayerParameters();
    Runtime::Run(40);
    EXPECT_EQ(cm.GetCountItemsFinishedLoadingItems_LocalPlayer(), 0);
    putOnHat();
    Runtime::Run(40);
    EXPECT_EQ(cm.GetCountItemsFinishedLoadingItems_LocalPlayer(), 1);
}

TEST_F(FightStartTest, ADirectlyStartedStageFightsAtOnceWithItsSidesBound) {
    MultiplayerManager& mm = CreateManager();
    GVM::isDebug = true;
    GVM::CurrentGameState = GameState::VS_AI_InGame;
    mm.UseOfflineMode();
    ASSERT_NE(Own(), nullptr);
    ASSERT_NE(Computer(), nullptr);
    const int startEvents = CountEvents(GVM::RaiseEvent_StartFight);
    const Vector3 ownAt = Own()->transform().position();

    match::Send(*mm.networkView(), match::manager::RPC_GameStart);
    // No dressing, no placing, no intro: the fight banner and event 3 at once.
    EXPECT_TRUE(mm.Screens.Fight->activeSelf());
    EXPECT_TRUE(mm.Screens.InGameUI->activeInHierarchy());
    EXPECT_EQ(Events(startEvents), 1);
    EXPECT_TRUE(mm.AreCombatSidesBound());
    EXPECT_EQ(mm.Player2_Combat.Get(), Computer());
    EXPECT_TRUE(SameSpot(Own()->transform().position(), ownAt));

    // Its hits count.
    RunSeconds(1.5f);
    HitComputer(mm);
    EXPECT_FLOAT_EQ(mm.Book.Player2.Health, 190);
}

}  // namespace
