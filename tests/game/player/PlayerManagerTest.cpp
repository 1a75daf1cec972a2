// The fighter's set-up in each of its three roles, the match events it routes, the
// input switch, and the dressing routine's choices.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include <unistd.h>

#include "FighterTestSupport.h"
#include "content/templates/FighterTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "game/match/protocol/MatchProtocol.h"
#include "tests/support/TestFolder.h"

using namespace engine;
using namespace game;
using fightertest::GVM;

namespace {

// Joins an offline room as "Rex", which makes the local player the room's master. The tests here
// set the game state before they spawn anything, because the spawned name, the role and the
// dressing depend on it.
class RoleTest : public fightertest::FighterWorld {
protected:
    void SetUp() override {
        FighterWorld::SetUp();
        JoinOfflineRoom("Rex");
    }
    // A missing source, a blend other than 1.0 or a source that is not spatialized fails the
    // check. An empty list fails too: without the last line a fighter whose sources were never
    // collected would pass, since the loop would have nothing to reject.
    static bool AllSources3D(const PlayerManager& pm) {
        for (const Ref<AudioSource>& s : pm.PlayerAudio->List_AllAudioSources)
            if (!s || s->spatialBlend() != 1.0f || !s->spatialize) return false;
        return !pm.PlayerAudio->List_AllAudioSources.empty();
    }
    // An object counts as kept alive when it sits in the runtime's keep-alive scene, so the check
    // compares scene handles rather than loading another scene to see what survives.
    static bool KeptAlive(const PlayerManager& pm) {
        return pm.gameObject().sceneHandle() == Runtime::KeepAliveSceneHandle();
    }
};

// The own fighter fills both the PlayerManager statics and the GVM ones, and the test checks that
// they point to the same object. Code that reads either set must find the same fighter.
TEST_F(RoleTest, OwnFighterPublishesItselfAndTakesTheCamera) {
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    PlayerManager* pm = SpawnOwn();
    ASSERT_NE(pm, nullptr);

    EXPECT_EQ(pm->GetRole(), FighterRole::OwnFighter);
    EXPECT_EQ(pm->gameObject().tag(), "Player");
    EXPECT_EQ(PlayerManager::instance.Get(), pm);
    EXPECT_EQ(PlayerManager::LocalPlayerInstance.Get(), &pm->gameObject());
    EXPECT_EQ(GVM::LocalPlayerInstance.Get(), &pm->gameObject());
    EXPECT_EQ(GVM::LocalPlayerManagerInstance.Get(), pm);
    EXPECT_EQ(GVM::LocalPlayerCombatInstance.Get(), pm->PlayerCombat.Get());
    // With one fighter spawned the opponent's slot and name text must still be empty. The own
    // fighter's set-up may write to its own side alone.
    EXPECT_EQ(GVM::OpponentPlayerInstance.Get(), nullptr);
    EXPECT_EQ(GVM::Player1_Name_Text->text(), "Rex");
    EXPECT_EQ(GVM::Player2_Name_Text->text(), "");

    EXPECT_TRUE(camera->activeSelf());
    EXPECT_TRUE(pm->CameraManager->CameraManagerIsEnable);
    EXPECT_EQ(pm->CameraManager->PlayerCamera.Get(), camera);
    EXPECT_FALSE(pm->CanvasPlayer->activeSelf()) << "controls wait for the start of the fight";
    EXPECT_FALSE(pm->PlayerMovement->InputIsEnabled);
    EXPECT_TRUE(pm->PlayerMovement->canMove);
    EXPECT_TRUE(KeptAlive(*pm)) << "offline, the own configuration keeps it itself";
    // The player's own sounds are flat, with blend 0, while an opponent's must have the blend of
    // 1.0 that AllSources3D asks for.
    for (const Ref<AudioSource>& s : pm->PlayerAudio->List_AllAudioSources) EXPECT_EQ(s->spatialBlend(), 0.0f);
    // The spawn in a fight against the computer keeps the template's name.
    EXPECT_EQ(pm->gameObject().name(), "Player");
}

// The own fighter is spawned first so that PlayerManager::instance already has a holder. The later
// check can then tell "left alone" from "not set yet".
TEST_F(RoleTest, ComputerOpponentIsTheOpponentWithPositionalSounds) {
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    PlayerManager* own = SpawnOwn();
    PlayerManager* cpu = SpawnComputer();
    ASSERT_NE(cpu, nullptr);

    EXPECT_EQ(cpu->GetRole(), FighterRole::ComputerOpponent);
    EXPECT_EQ(cpu->gameObject().tag(), "EnemyAI");
    EXPECT_EQ(GVM::OpponentPlayerInstance.Get(), &cpu->gameObject());
    EXPECT_EQ(GVM::OpponentPlayerAnimator.Get(), cpu->GetCurrentAnimator());
    EXPECT_EQ(GVM::OpponentPlayerCombatInstance.Get(), cpu->PlayerCombat.Get());
    EXPECT_EQ(GVM::Player2_Name_Text->text(), "CPU");
    EXPECT_EQ(PlayerManager::instance.Get(), own) << "the computer never takes the own slot";
    EXPECT_TRUE(AllSources3D(*cpu));
    EXPECT_TRUE(KeptAlive(*cpu));
    EXPECT_FALSE(cpu->CameraManager->CameraManagerIsEnable);
    // The material is compared by name, which ties the computer to the colours meant for the other
    // side. The remote copy's test compares the material objects themselves.
    EXPECT_EQ(cpu->Grolk_MeshRenderer_LOD1->sharedMaterial()->name(), "Grolk_OtherPlayer_Mat");
    EXPECT_TRUE(cpu->PlayerCombat->isAI);
}

// A remote copy is recognised by ownership alone: the computer's template on a device
// that does not own it (the master's sparring opponent seen by the joiner) too.
class RemoteCopyTest : public RoleTest, public ::testing::WithParamInterface<const char*> {};

// The parameter is the name of the template the copy is built from. With "PlayerVariantAI" the
// result must still be RemoteCopy and the tag "OtherPlayer", not the "EnemyAI" that the same
// template gets on the device that owns it.
TEST_P(RemoteCopyTest, IsTheOpponentInTheOtherPlayersColours) {
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    PlayerManager* own = SpawnOwn();
    PlayerManager* copy = MakeRemoteCopy(GetParam(), "Trike");
    ASSERT_NE(copy, nullptr);

    EXPECT_EQ(copy->GetRole(), FighterRole::RemoteCopy);
    EXPECT_EQ(copy->gameObject().tag(), "OtherPlayer");
    EXPECT_EQ(GVM::OpponentPlayerInstance.Get(), &copy->gameObject());
    EXPECT_EQ(GVM::OpponentPlayerCombatInstance.Get(), copy->PlayerCombat.Get());
    EXPECT_EQ(GVM::OpponentPlayerAnimator.Get(), copy->GetCurrentAnimator());
    EXPECT_EQ(GVM::Player2_Name_Text->text(), "Trike");
    EXPECT_EQ(PlayerManager::instance.Get(), own);
    EXPECT_TRUE(AllSources3D(*copy));
    EXPECT_EQ(copy->Grolk_MeshRenderer_LOD1->sharedMaterial(), copy->Grolk_Material_OtherPlayer);
    EXPECT_EQ(copy->Grolk_MeshRenderer_LOD2->sharedMaterial(), copy->Grolk_Material_OtherPlayer);
    EXPECT_FALSE(copy->PlayerMovement->canMove) << "the network moves it";
    EXPECT_FALSE(copy->CameraManager->CameraManagerIsEnable);
    EXPECT_FALSE(KeptAlive(*copy)) << "offline a remote copy is not kept alive";
    // Outside a fight against the computer the spawn names the object after its owner.
    EXPECT_EQ(copy->gameObject().name(), "Trike");
}

INSTANTIATE_TEST_SUITE_P(BothTemplates, RemoteCopyTest, ::testing::Values("Player", "PlayerVariantAI"));

// A peer's nickname is shown cleaned: valid UTF-8, no control characters.
TEST_F(RoleTest, ARemoteNicknameIsCleanedBeforeItIsShown) {
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    SpawnOwn();
    // The bytes C0 AF are an overlong encoding that UTF-8 forbids, and the line feed is a control
    // character. Dropping these three bytes leaves "Trike". The k ends the hex escape because it
    // is not a hex digit.
    PlayerManager* copy = MakeRemoteCopy("Player", "Tri\xC0\xAFke\n");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GVM::Player2_Name_Text->text(), "Trike");
    EXPECT_EQ(copy->gameObject().name(), "Trike");
}

// Initialize is called by hand once both fighters are set up. The own fighter's first set-up ran
// with no opponent present, so a second run that did the work again could overwrite the opponent
// the computer has published since.
TEST_F(RoleTest, SecondInitializeChangesNothing) {
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    PlayerManager* own = SpawnOwn();
    PlayerManager* cpu = SpawnComputer();
    own->Initialize();
    EXPECT_EQ(GVM::OpponentPlayerInstance.Get(), &cpu->gameObject());
    EXPECT_EQ(own->GetRole(), FighterRole::OwnFighter);
}

// ---- match events ---------------------------------------------------------------------------

TEST_F(RoleTest, StartOfTheFightEnablesOnlyTheOwnFighterAndTurnsTheRemoteHead) {
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    PlayerManager* own = SpawnOwn();
    PlayerManager* copy = MakeRemoteCopy("Player", "Trike");
    Runtime::Step();
    RaiseStartFight();

    EXPECT_TRUE(own->PlayerMovement->InputIsEnabled);
    EXPECT_TRUE(own->PlayerCombat->InputIsEnabled);
    EXPECT_TRUE(own->CanvasPlayer->activeSelf());
    // The heads are turned crosswise: the own fighter looks at the copy and the copy at the own
    // fighter. This part of the event reaches both of them, while input and controls are switched
    // on for the own fighter alone.
    EXPECT_EQ(own->PlayerMovement->LookAnimator()->target(), &copy->transform());
    EXPECT_EQ(own->PlayerMovement->LookAnimator()->weight, 1.0f);

    EXPECT_FALSE(copy->PlayerMovement->InputIsEnabled);
    EXPECT_FALSE(copy->PlayerCombat->InputIsEnabled);
    EXPECT_FALSE(copy->CanvasPlayer->activeSelf());
    EXPECT_EQ(copy->PlayerMovement->LookAnimator()->target(), &own->transform());
}

TEST_F(RoleTest, StartOfTheFightLeavesTheComputersInputOff) {
    // The computer is a local object too, so being local cannot be the test for enabling input.
    // The role has to decide, or the player's joystick would also steer the computer.
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    SpawnOwn();
    PlayerManager* cpu = SpawnComputer();
    RaiseStartFight();
    EXPECT_FALSE(cpu->PlayerMovement->InputIsEnabled);
    EXPECT_FALSE(cpu->CanvasPlayer->activeSelf());
}

// The fight start and the reset are the master's to raise: from the other player they
// change nothing. The end of the fight may come from either device.
TEST_F(RoleTest, OnlyTheMastersStartAndResetEventsCount) {
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    PlayerManager* own = SpawnOwn();
    MakeRemoteCopy("Player", "Trike");
    Runtime::Step();
    // Actor number 2 is the owner of the remote copy. The assertion that this player is not the
    // master is the precondition of the whole test: events from a master would be accepted and
    // prove nothing.
    net::NetworkPlayer* trike = Client().CurrentRoom()->GetPlayer(2);
    ASSERT_NE(trike, nullptr);
    ASSERT_FALSE(trike->IsMasterClient());
    // Calls OnEvent directly with the other player as sender, because Client().RaiseEvent sends in
    // the name of the local player, who is the master here.
    auto fromTrike = [&](std::uint8_t code, net::Value content = {}) {
        own->OnEvent(net::NetworkEvent{code, std::move(content), trike->ActorNumber(), trike});
    };

    LogCapture log;
    fromTrike(GVM::RaiseEvent_StartFight);
    EXPECT_FALSE(own->PlayerMovement->InputIsEnabled);
    EXPECT_FALSE(own->CanvasPlayer->activeSelf());
    EXPECT_TRUE(log.Contains("the sender may not raise it"));

    // The same event from the master must work. This shows that the refusal above came from the
    // sender and not from a broken event, and it leaves the input on for the reset checks.
    RaiseStartFight();
    ASSERT_TRUE(own->PlayerMovement->InputIsEnabled);
    // Movement is blocked by hand so that a reset has something visible to change: an accepted one
    // sets canMove back to true, a refused one leaves it false.
    own->PlayerMovement->canMove = false;
    fromTrike(GVM::RaiseEvent_PlayerReset);
    EXPECT_FALSE(own->PlayerMovement->canMove) << "no reset from the other player";
    Client().RaiseEvent(GVM::RaiseEvent_PlayerReset, {}, GVM::DefaultRaiseEventOptions());
    EXPECT_TRUE(own->PlayerMovement->canMove);

    // Adds up the three grunt clips, so the count does not depend on which of them is picked for a
    // given grunt.
    auto grunts = [] {
        return AudioRecorder::Count("Grunt_01") + AudioRecorder::Count("Grunt_02") + AudioRecorder::Count("Grunt_03");
    };
    fromTrike(GVM::RaiseEvent_PlayerDeath, net::Value(false));
    // The count is taken after the end event, so grunts from before it do not matter. In the next
    // 31 s a fighter that still grunted would add at least two, as the waits last 15 s at most.
    const int before = grunts();
    Run(31);
    EXPECT_EQ(grunts(), before) << "either device's end of the fight ends the grunts";
}

TEST_F(RoleTest, UnknownEventCodesChangeNothing) {
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    PlayerManager* own = SpawnOwn();
    // The codes carry a payload of true, so a handler that looked at the content without checking
    // the code first could be fooled into switching something on.
    for (std::uint8_t code : {std::uint8_t{0}, std::uint8_t{4}, std::uint8_t{5}, std::uint8_t{199}})
        Client().RaiseEvent(code, true, GVM::DefaultRaiseEventOptions());
    EXPECT_FALSE(own->PlayerMovement->InputIsEnabled);
    EXPECT_FALSE(own->CanvasPlayer->activeSelf());
}

TEST_F(RoleTest, ResetEventTurnsTheFighterTowardsTheCentre) {
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    // From (10, 0, 0) the centre lies along -X. Yaw 0 is +Z and 90 is +X, so the expected facing
    // is 270. The fighter starts at 0 and must get there within one step, which means the reset
    // snaps rather than turning gradually.
    PlayerManager* own = SpawnOwn({10, 0, 0}, 0);
    own->SetInputIsEnabled(true);
    Runtime::Step();  // the fighter's first turning frame is behind it
    // Blocks movement first, since the reset must also give it back.
    own->PlayerMovement->canMove = false;
    Client().RaiseEvent(GVM::RaiseEvent_PlayerReset, {}, GVM::DefaultRaiseEventOptions());
    EXPECT_TRUE(own->PlayerMovement->canMove);
    Runtime::Step();
    EXPECT_LT(fightertest::AngleGap(fightertest::Yaw(own->transform()), 270), 0.5f);
}

TEST_F(RoleTest, DeathEventEndsTheAmbientGrunts) {
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    PlayerManager* own = SpawnOwn();
    Run(31);  // at least two grunt waits of 9 to 15 s
    int before = AudioRecorder::Count("Grunt_01") + AudioRecorder::Count("Grunt_02") + AudioRecorder::Count("Grunt_03");
    EXPECT_GE(before, 2);
    Client().RaiseEvent(GVM::RaiseEvent_PlayerDeath, true, GVM::DefaultRaiseEventOptions());
    // With waits of 15 s at most, 60 s would bring at least three more grunts if they went on, so
    // an unchanged count shows that the event ended them.
    Run(60);
    int after = AudioRecorder::Count("Grunt_01") + AudioRecorder::Count("Grunt_02") + AudioRecorder::Count("Grunt_03");
    EXPECT_EQ(after, before);
    EXPECT_EQ(own->GetRole(), FighterRole::OwnFighter);
}

// Every switch of the input, on or off, lowers the guard.
class InputSwitchTest : public RoleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(InputSwitchTest, LowersTheGuard) {
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    PlayerManager* own = SpawnOwn();
    // The guard is raised directly on the field, without going through the input. What lowers it
    // can then be nothing but the switch, whose two directions both run through this test.
    own->PlayerCombat->isGuarding = true;
    own->SetInputIsEnabled(GetParam());
    EXPECT_FALSE(own->PlayerCombat->isGuarding);
    EXPECT_EQ(own->PlayerCombat->InputIsEnabled, GetParam());
    EXPECT_EQ(own->PlayerMovement->InputIsEnabled, GetParam());
    // The switch also leaves the run animation at rest, in either direction, so the fighter does
    // not begin or end its control in the middle of a run.
    EXPECT_EQ(own->GetCurrentAnimator()->GetFloat("SpeedZ"), 0.0f);
}

// Bool() yields false and true, so one test body covers switching off and switching on.
INSTANTIATE_TEST_SUITE_P(OnAndOff, InputSwitchTest, ::testing::Bool());

// ---- dressing ---------------------------------------------------------------------------------

TEST(ComputerItemsTest, NeverTheLastColourAndNecklacesOnlyAfterFourFights) {
    // The fixed seed makes the draws repeat from run to run, so the statistical bounds below give
    // the same answer each time.
    Random::InitState(7);
    std::set<int> colors;
    int necklacesAt4 = 0, necklacesAt5 = 0, bareAt5 = 0;
    for (int i = 0; i < 400; ++i) {
        // The two draws differ in the fight count alone, 4 against 5, which puts the threshold
        // exactly between them. The first count without a necklace ban is 5.
        ComputerItems at4 =
            PlayerManager::DrawComputerItems(GameState::VS_AI_InGame, 4, Item_ColorCount, Item_NecklaceCount);
        ComputerItems at5 =
            PlayerManager::DrawComputerItems(GameState::VS_AI_InGame, 5, Item_ColorCount, Item_NecklaceCount);
        colors.insert(static_cast<int>(at4.color));
        colors.insert(static_cast<int>(at5.color));
        if (at4.necklace != Item_Necklace::None) ++necklacesAt4;
        if (at5.necklace != Item_Necklace::None)
            ++necklacesAt5;
        else
            ++bareAt5;
    }
    // The loop makes 800 colour draws. They must hit each value except one, and the next check
    // names Gold as the one left out. Counting distinct values catches both a colour that cannot
    // be drawn and one too many.
    EXPECT_EQ(colors.size(), static_cast<size_t>(Item_ColorCount - 1));
    EXPECT_EQ(colors.count(static_cast<int>(Item_Color::Gold)), 0u);
    EXPECT_EQ(necklacesAt4, 0);
    // About half the fights draw a necklace, and that draw can still be None.
    EXPECT_GT(necklacesAt5, 80);
    // Necklaces and bare necks at count 5 add up to 400 draws. More than 80 of the first and more
    // than 200 of the second together allow 81 to 199 necklaces, so under half the fights end up
    // with one.
    EXPECT_GT(bareAt5, 200);
}

TEST(ComputerItemsTest, WaitingLobbyWearsNothing) {
    Random::InitState(3);
    for (int i = 0; i < 50; ++i) {
        // A count of 50 is far past the necklace threshold, so the bare result can come from
        // nothing but the lobby state.
        ComputerItems items =
            PlayerManager::DrawComputerItems(GameState::LobbyMultiplayer, 50, Item_ColorCount, Item_NecklaceCount);
        EXPECT_EQ(items.color, Item_Color::None);
        EXPECT_EQ(items.necklace, Item_Necklace::None);
    }
}

// Records each load or removal that the dressing routine reports, in order, so that the tests can
// check the sequence and what each step carries without looking at meshes.
class DressingTest : public RoleTest {
protected:
    void SetUp() override {
        RoleTest::SetUp();
        fighter_hooks::SetItemStepListener([this](const fighter_hooks::ItemStep& s) { steps.push_back(s); });
    }
    // Sets the items as properties of the local player, from which the own fighter is dressed. It
    // has to run before the routine reads them. A failed ASSERT leaves this helper alone and not
    // the calling test.
    void Wear(Item_Color c, Item_Hat h, Item_Necklace n) {
        ASSERT_TRUE(Client().SetLocalPlayerProperties(match::ItemProperties({c, h, n})));
    }
    // "load Hat other" / "remove Necklaces local".
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& s : steps)
            out.push_back(std::string(s.isRemoval ? "remove " : "load ") + ToString(s.type) +
                          (s.isOtherPlayer ? " other" : " local"));
        return out;
    }
    std::vector<fighter_hooks::ItemStep> steps;
};

TEST_F(DressingTest, OwnFighterTakesItsItemsOffThenPutsOnItsOwn) {
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    Wear(Item_Color::Blue, Item_Hat::Cap_Hat, Item_Necklace::Pendant_DogTags);
    PlayerManager* own = SpawnOwn();
    EXPECT_TRUE(steps.empty()) << "the match flow dresses the own fighter";
    // StartCoroutine runs the routine at once up to its first wait. The two removals are therefore
    // recorded before any frame has passed, and the loads follow in the next step.
    own->StartCoroutine(own->Customisation_EquipItemsOnPlayers());
    EXPECT_EQ(Names().size(), 2u) << "one frame between taking off and putting on";
    Runtime::Step();
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"remove Item_Hat local", "remove Item_Necklaces local", "load Item_Color local",
                                        "load Item_Hat local", "load Item_Necklaces local"}));
    // Entries 0 and 1 are the removals, so the loads begin at index 2, in the order colour, hat,
    // necklace.
    EXPECT_EQ(steps[2].color, Item_Color::Blue);
    EXPECT_EQ(steps[3].hat, Item_Hat::Cap_Hat);
    // The hat and the necklace go to different attachment points. Mixing them up would still load
    // both items, so the target of each step is checked as well.
    EXPECT_EQ(steps[3].attachTo.Get(), own->Attach_Item_Hat.Get());
    EXPECT_EQ(steps[4].necklace, Item_Necklace::Pendant_DogTags);
    EXPECT_EQ(steps[4].attachTo.Get(), own->Attach_Item_Necklace.Get());
    EXPECT_TRUE(own->Attach_Item_Hat->CompareTag("Attach_ItemHat"));
    EXPECT_TRUE(own->Attach_Item_Necklace->CompareTag("Attach_ItemNecklace"));
}

TEST_F(DressingTest, ComputerDressesItselfWithoutAHat) {
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    // The local player's properties are set although the computer does not wear them: without item
    // properties it would not be dressed at all, as NothingToWearWithoutItemProperties shows. The
    // Cap_Hat set here must not turn up on the computer.
    Wear(Item_Color::Blue, Item_Hat::Cap_Hat, Item_Necklace::Pendant_DogTags);
    SpawnComputer();
    ASSERT_EQ(Names(), (std::vector<std::string>{"load Item_Color other", "load Item_Necklaces other"}));
    EXPECT_NE(steps[0].color, Item_Color::Gold);
    // Entry 1 is the necklace step. Its hat field shows that the computer's whole set of items has
    // no hat, beyond the fact that no hat load was reported.
    EXPECT_EQ(steps[1].hat, Item_Hat::None);
}

TEST_F(DressingTest, RemoteCopyWearsItsOwnersItems) {
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    PlayerManager* copy = MakeRemoteCopy("Player", "Trike");
    net::NetworkPlayer* owner = Client().GetPlayer(2);
    // The items are merged into the other player's properties, where the copy has to look. Reading
    // the local player's properties instead would find nothing, since Wear is not called here.
    owner->MergeProperties(match::ItemProperties({Item_Color::Red, Item_Hat::Party_Hat, Item_Necklace::None}));
    copy->StartCoroutine(copy->Customisation_EquipItemsOnPlayers());
    // A copy is dressed without removals and without waiting a frame, so the three loads are there
    // straight after the start. The necklace step is reported even though its item is None.
    ASSERT_EQ(Names(),
              (std::vector<std::string>{"load Item_Color other", "load Item_Hat other", "load Item_Necklaces other"}));
    EXPECT_EQ(steps[0].color, Item_Color::Red);
    EXPECT_EQ(steps[1].hat, Item_Hat::Party_Hat);
}

TEST_F(DressingTest, NothingToWearWithoutItemProperties) {
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    // Covers both paths at once: the computer that would dress itself on spawning, and the own
    // fighter whose routine is started by hand. Neither may report a step, not even a removal.
    PlayerManager* own = SpawnOwn();
    SpawnComputer();
    own->StartCoroutine(own->Customisation_EquipItemsOnPlayers());
    Runtime::Step();
    EXPECT_TRUE(steps.empty());
}

TEST_F(DressingTest, DeveloperStartAndOtherStatesLeaveTheComputerUndressed) {
    Wear(Item_Color::Blue, Item_Hat::None, Item_Necklace::None);
    GVM::SetCurrentGameState(GameState::VS_AI_InGame);
    GVM::SetIsDebug(true);
    SpawnComputer();
    // The flag is static and has to be cleared before the second spawn. Otherwise that spawn would
    // stay undressed because of the developer start, and the game state would not be tested.
    GVM::SetIsDebug(false);
    GVM::SetCurrentGameState(GameState::MultiplayerInGame);
    SpawnComputer({5, 0, 12});
    EXPECT_TRUE(steps.empty());
}

}  // namespace

// ---- tunables ---------------------------------------------------------------------------------

namespace {

// The fighter's tunables from a content folder of the test's own.
class TunablesTest : public fightertest::FighterWorld {
protected:
    // The environment is put back first, then the templates are registered again from the usual
    // content. Without this second step a later test in the same process would still spawn
    // fighters with a speed of 9. The folder is removed last, when nothing reads from it any more.
    void TearDown() override {
        if (previous_)
            setenv("SAURIA_CONTENT_DIR", previous_->c_str(), 1);
        else
            unsetenv("SAURIA_CONTENT_DIR");
        content::RegisterAll();
        FighterWorld::TearDown();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    // Writes the file and points the environment to it, but loads nothing. A test has to call
    // RegisterFighterTemplates afterwards for the values to reach the templates, and Instantiate
    // after that.
    void UseTunables(const std::string& text) {
        if (const char* env = std::getenv("SAURIA_CONTENT_DIR")) previous_ = env;
        // One folder per test: CTest runs the tests of this file side by side.
        dir_ = FreshTestFolder("fighter-tunables");
        const std::filesystem::path& dir = dir_;
        std::filesystem::create_directories(dir / "fighter");
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // anything tries to read it.
        std::ofstream(dir / "fighter" / "Fighter.json") << text;
        setenv("SAURIA_CONTENT_DIR", dir.c_str(), 1);
    }
    std::optional<std::string> previous_;
    std::filesystem::path dir_;
};

TEST_F(TunablesTest, GoodValuesOverrideAndBadOnesKeepTheirDefaults) {
    // One good value and two kinds of bad one. The speed of 9 is taken over, the text "fast"
    // leaves RotateSpeed at 5, and a number in place of the camera section leaves the distance at
    // 10. A bad entry must not discard the good one beside it.
    UseTunables(R"({"movement": {"speed": 9, "RotateSpeed": "fast"}, "camera": 3})");
    // Capturing starts before the registration, because the messages are written while the file is
    // read and not when a fighter is created.
    LogCapture log;
    content::RegisterFighterTemplates();
    GameObject* go = Instantiate("Player");
    auto* movement = go->GetComponent<PlayerMovement>();
    EXPECT_EQ(movement->speed, 9.0f);
    EXPECT_EQ(movement->RotateSpeed, 5.0f);
    EXPECT_EQ(go->GetComponent<CameraManager>()->distance, 10.0f);
    EXPECT_TRUE(log.Contains("movement.RotateSpeed is not a number"));
    EXPECT_TRUE(log.Contains("\"camera\" is not an object"));
}

TEST_F(TunablesTest, CorruptFileLeavesTheCodesDefaults) {
    // The key has no quotes and the closing brace is missing, so the text cannot be parsed as
    // JSON. The speed then stays at the default of 6, not at the 9 that a lenient reader might
    // pick out.
    UseTunables("{ speed: 9 ");
    LogCapture log;
    content::RegisterFighterTemplates();
    GameObject* go = Instantiate("PlayerVariantAI");
    EXPECT_EQ(go->GetComponent<PlayerMovement>()->speed, 6.0f);
    EXPECT_TRUE(log.Contains("are not a JSON object"));
}

}  // namespace
