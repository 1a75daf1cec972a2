// The match manager's life: one instance with its view 100, what it publishes at its
// first frame, its subscriptions, and the per-match reset.
#include "MultiplayerManagerTestSupport.h"
#include "engine/core/Application.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/match/protocol/MatchProtocol.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

// Adds nothing to MatchWorld, whose SetUp and TearDown both reset the runtime and the static game
// variables. Each test therefore starts with no manager and must call CreateManager itself.
class MultiplayerManagerTest : public matchtest::MatchWorld {};

// Counts the scenes instead of stopping at the first match, because additive loading can hold the
// same scene twice and a plain "is it loaded" would hide that.
int CountLoaded(const std::string& name) {
    int n = 0;
    for (const Scene& s : SceneManager::LoadedScenes())
        if (s.name == name) ++n;
    return n;
}

TEST_F(MultiplayerManagerTest, SecondTemplateLeavesOneManagerWithOneView100) {
    MultiplayerManager& mm = CreateManager();
    GameObject* second = Instantiate(MultiplayerManager::TemplateName);
    ASSERT_NE(second, nullptr);
    // A Ref reads as false once its object is destroyed, whereas the raw pointer would dangle
    // after the frames below.
    Ref<GameObject> secondRef(second);
    Runtime::Run(2);

    EXPECT_FALSE(secondRef) << "the duplicate removes its whole object";
    EXPECT_EQ(MultiplayerManager::instance.Get(), &mm);
    int managers = 0, views = 0;
    // Walks the live objects rather than asking the instance, so a manager or view left behind on
    // some other object is counted too. The comparison with the view id adds 0 or 1 for each view.
    for (GameObject* go : GameObject::AllLive()) {
        managers += static_cast<int>(go->GetComponents<MultiplayerManager>().size());
        for (auto* v : go->GetComponents<net::NetworkView>()) views += v->ViewID() == match::kMatchManagerViewId;
    }
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(views, 1);
    // The client's own lookup must still lead to the survivor: the duplicate carried the same view
    // id, and its removal must not take the first one's registration with it.
    ASSERT_NE(Client().GetView(match::kMatchManagerViewId), nullptr);
    EXPECT_EQ(&Client().GetView(match::kMatchManagerViewId)->gameObject(), &mm.gameObject());
    EXPECT_EQ(Client().CallbackTargetCount(), 1u);
    EXPECT_EQ(CountLoaded("Decor_Desert"), 1) << "the duplicate's start loads nothing";
}

TEST_F(MultiplayerManagerTest, FirstFramePublishesItsObjectsAndLoadsTheBackdrop) {
    // The version is shared by the whole process, so it is put back right after the manager's
    // first frame and before the first check that could end the test. The later comparison with
    // "2.7.1" thus also shows that the manager keeps the value it read at its start.
    const std::string version = Application::Version();
    Application::SetVersion("2.7.1");
    MultiplayerManager& mm = CreateManager();
    Application::SetVersion(version);

    EXPECT_EQ(mm.GameVersion, "2.7.1");
    EXPECT_EQ(GVM::SpawnPositionPlayer1, mm.Context.SpawnPositionPlayer1);
    EXPECT_EQ(GVM::SpawnPositionPlayer2, mm.Context.SpawnPositionPlayer2);
    // Two empty references would also compare equal above, so this checks that the positions
    // really exist before the next line dereferences them.
    ASSERT_TRUE(GVM::SpawnPositionPlayer1 && GVM::SpawnPositionPlayer2);
    EXPECT_NE(GVM::SpawnPositionPlayer1->transform().position(), GVM::SpawnPositionPlayer2->transform().position());
    // The left pair and the first label are the device's own fighter's.
    EXPECT_EQ(GVM::HealthBarFillAmount_LEFT.Get(), mm.Fight.Screens.HealthBarFill_Player1->GetComponent<Image>());
    EXPECT_EQ(GVM::HealthBarFillAmount_RIGHT.Get(), mm.Fight.Screens.HealthBarFill_Player2->GetComponent<Image>());
    EXPECT_EQ(GVM::HealthBarFillAmount_LEFT_Damage.Get(),
              mm.Fight.Screens.HealthBarFill_Player1_Damage->GetComponent<Image>());
    EXPECT_EQ(GVM::HealthBarFillAmount_RIGHT_Damage.Get(),
              mm.Fight.Screens.HealthBarFill_Player2_Damage->GetComponent<Image>());
    // Rules out the same empty match for the images: GetComponent gives null when there is no
    // Image, and null on both sides would pass.
    EXPECT_TRUE(GVM::HealthBarFillAmount_LEFT && GVM::HealthBarFillAmount_RIGHT_Damage);
    EXPECT_EQ(GVM::HealthBar_Player1, mm.Fight.Screens.HealthBar_Player1);
    EXPECT_EQ(GVM::HealthBar_Player2, mm.Fight.Screens.HealthBar_Player2);
    EXPECT_EQ(GVM::Player1_Name_Text, mm.Fight.Screens.Player1_Name_Text);
    EXPECT_EQ(GVM::Player2_Name_Text, mm.Fight.Screens.Player2_Name_Text);
    EXPECT_TRUE(GVM::Player1_Name_Text && GVM::Player2_Name_Text);
    EXPECT_EQ(GVM::CurrentSeries, Series::Desert_Series);

    EXPECT_TRUE(mm.Fades.Screens.FadeNoirImage);
    EXPECT_TRUE(mm.Fight.Screens.Shake_LEFT_HealthBar && mm.Fight.Screens.Shake_RIGHT_HealthBar);
    // The result punches wait, paused, for the end of a fight.
    for (const Tween* t : {&mm.EndOfFight.Tween_Victory, &mm.EndOfFight.Tween_Defeat, &mm.EndOfFight.Tween_Draw}) {
        EXPECT_TRUE(t->IsActive());
        EXPECT_FALSE(t->IsPlaying());
    }
    EXPECT_EQ(CountLoaded("Decor_Desert"), 1);
    EXPECT_TRUE(mm.gameObject().IsAlive());
    // Living in the keep-alive scene is what lets the manager outlast a Single load, which the
    // tests below use to bring in the base scene.
    EXPECT_EQ(mm.gameObject().sceneHandle(), Runtime::KeepAliveSceneHandle());
}

TEST_F(MultiplayerManagerTest, BackdropAlreadyLoadedIsNotLoadedAgain) {
    // The backdrop has to be there before the manager exists, since the manager loads it during
    // the first frame that CreateManager runs.
    SceneManager::LoadScene("Decor_Desert", LoadSceneMode::Additive);
    CreateManager();
    Runtime::Run(2);
    EXPECT_EQ(CountLoaded("Decor_Desert"), 1);
}

TEST_F(MultiplayerManagerTest, ReEnablingKeepsOneSubscriptionAndOneRegistration) {
    MultiplayerManager& mm = CreateManager();
    // If disabling left its subscription behind, five rounds would end with six of them: the first
    // one and one more for each round.
    for (int i = 0; i < 5; ++i) {
        mm.SetEnabled(false);
        mm.SetEnabled(true);
    }
    EXPECT_EQ(Client().CallbackTargetCount(), 1u);
    // Each subscription would load a decor of its own over the stage.
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    SceneManager::LoadScene(match::kBaseScene, LoadSceneMode::Single);
    Runtime::Run(2);
    auto scenes = LoadedSceneNames();
    // The Single load has removed the first frame's backdrop, which leaves the base scene and one
    // decor. A second subscription would make it three. The assertion also guards the indexing
    // below.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0], match::kBaseScene);
    EXPECT_TRUE(match::IsDecorScene(scenes[1]));
}

TEST_F(MultiplayerManagerTest, DisabledManagerHearsNothing) {
    MultiplayerManager& mm = CreateManager();
    // The manager is first created enabled, so the zero that follows shows that disabling
    // withdraws a registration that was there.
    mm.SetEnabled(false);
    EXPECT_EQ(Client().CallbackTargetCount(), 0u);
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    SceneManager::LoadScene(match::kBaseScene, LoadSceneMode::Single);
    Runtime::Run(2);
    // The same steps as in the test above, but no decor joins the base scene, so the decor there
    // comes from the manager's reaction.
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{match::kBaseScene});
}

TEST_F(MultiplayerManagerTest, ResetClearsTheMatchButKeepsHealth) {
    MultiplayerManager& mm = CreateManager();
    // The list holds pointers so that the loop writes into the manager's own fields. Each flag is
    // raised first, as a reset of flags that were already down would prove nothing.
    for (bool* flag : {&mm.Round.Player1_ScenesAreReady, &mm.Round.Player2_ScenesAreReady,
                       &mm.Round.OnlineOpponentLeftTheGame, &mm.Round.isGoingToNextMission,
                       &mm.Round.hasGameEndedByTimer, &mm.Round.isDraw, &mm.Round.PlayerJustLeftOnlineGame,
                       &mm.Fight.Book.Player1Master.IsGuarding, &mm.Fight.Book.Player2.IsGuarding,
                       &mm.Fight.Book.Player1Master.GuardIsBroken, &mm.Fight.Book.Player2.GuardIsBroken})
        *flag = true;
    // Leaving Idle is a precondition: if the change of phase were refused, the later check for
    // Idle would pass without any reset.
    ASSERT_TRUE(mm.SetPhase(MatchPhase::Ended));
    mm.Fight.Book.Player1Master.GuardHits = 3;
    mm.Fight.Book.Player2.GuardHits = 2;
    mm.Fight.Book.Player1Master.Health = 40;
    mm.Fight.Book.Player2.Health = 70;
    mm.PlayerLocalWonLastFight = true;

    mm.ResetMultiplayerParameters();

    EXPECT_EQ(mm.Phase(), MatchPhase::Idle);
    EXPECT_EQ(mm.Round, MatchRound{});
    for (bool flag : {mm.hasStartedMatchLoad(), mm.hasSentGameStart(), mm.hasLoadedDecor(), mm.hasGameStarted(),
                      mm.AreCombatSidesBound()})
        EXPECT_FALSE(flag);
    // The expected books are default ones with the health alone changed. They match only if the
    // guard flags and the guard hits, 3 and 2 above, are back at their defaults while 40 and 70
    // stay.
    FighterBook player1;
    player1.Health = 40;
    FighterBook player2;
    player2.Health = 70;
    EXPECT_EQ(mm.Fight.Book.Player1Master, player1) << "guards down and whole, health kept";
    EXPECT_EQ(mm.Fight.Book.Player2, player2);
    EXPECT_TRUE(mm.PlayerLocalWonLastFight) << "the next matchmaking reads it";
}

TEST_F(MultiplayerManagerTest, DebugNameOnlyWithItsOption) {
    MultiplayerManager& mm = CreateManager();
    GVM::SetPlayerName("Rex");
    mm.InitializeDebugPlayerProperties();
    // With the option still off the call returns without touching the name; the same call replaces
    // it once the option is on.
    EXPECT_EQ(GVM::PlayerName, "Rex");
    mm.isDebugPlayerNameAndAvatar = true;
    mm.InitializeDebugPlayerProperties();
    EXPECT_EQ(GVM::PlayerName, "Player ANDROID");
}

}  // namespace
