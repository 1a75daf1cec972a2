/*
 * Drives the coroutines of CustomisationManager frame by frame and checks how hats, necklaces and
 * colours end up on the local and the other side. Most checks weigh three things against each
 * other: the model under an attach point, the holds on its asset, and the side's count of finished
 * items. SetUp builds the scene before the manager, since the manager dresses the menu dinosaur
 * during its first frames. Tests that depend on the game state set it before starting a load. The
 * load length is set in frames, so a test can step into the middle of a load and interfere there.
 */
#include <map>

#include "ItemsFixture.h"
#include "engine/core/Log.h"
#include "game/match/protocol/MatchProtocol.h"
#include "net/client/NetworkClient.h"

using namespace engine;
using namespace game;
using itemstest::ItemsFixture;

namespace {

constexpr Item_Type kColor = Item_Type::Item_Color;
constexpr Item_Type kHat = Item_Type::Item_Hat;
constexpr Item_Type kNecklace = Item_Type::Item_Necklaces;

// A menu dinosaur, a fighter and an opponent, each with a hat and a necklace point. Only the
// menu's points carry tags, because the manager looks those up itself, while a fighter's points
// are handed to LoadItemPlayers as arguments.
class Dressing : public ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        GameObject* dino = GameObject::Create("Grolk_Menu");
        menuHat = dino->CreateChild("Attach_Item_Hat");
        menuHat->SetTag(CustomisationManager::Tag_Attach_ItemHat);
        menuNecklace = dino->CreateChild("Attach_Item_Necklace");
        menuNecklace->SetTag(CustomisationManager::Tag_Attach_ItemNecklace);
        fighter = GameObject::Create("Fighter");
        fighterHat = fighter->CreateChild("Attach_Item_Hat");
        fighterNecklace = fighter->CreateChild("Attach_Item_Necklace");
        opponent = GameObject::Create("Opponent");
        opponentHat = opponent->CreateChild("Attach_Item_Hat");
        opponentNecklace = opponent->CreateChild("Attach_Item_Necklace");
        // Comes after the tagged points exist: NewManager runs twenty frames, in which the manager
        // finds them and dresses the dinosaur.
        m = NewManager();
        m->ResetCountItemsFinishedLoadingItems_LocalPlayer();  // the start-up dressing counted too
    }

    // The first argument of LoadItemPlayers picks the kind to dress, so this helper and the next
    // two fill the arguments of the other kinds with None and nullptr. The result still has to be
    // given to Start or Run.
    Routine Hat(bool isOther, Item_Hat hat, GameObject* at) {
        return m->LoadItemPlayers(kHat, isOther, Item_Color::None, hat, at, Item_Necklace::None, nullptr);
    }
    Routine Necklace(bool isOther, Item_Necklace necklace, GameObject* at) {
        return m->LoadItemPlayers(kNecklace, isOther, Item_Color::None, Item_Hat::None, nullptr, necklace, at);
    }
    Routine Colour(bool isOther, Item_Color color) {
        return m->LoadItemPlayers(kColor, isOther, color, Item_Hat::None, nullptr, Item_Necklace::None, nullptr);
    }
    int Local() const { return m->GetCountItemsFinishedLoadingItems_LocalPlayer(); }
    int Other() const { return m->GetCountItemsFinishedLoadingItems_OtherPlayer(); }
    // Adds up the holds on every hat and necklace asset, whichever side has them, so 0 proves that
    // nothing leaked anywhere. The loops begin at 1 because 0 is None, which has no model. One
    // cowboy hat worn by both sides gives 2.
    int TotalHolds() {
        int n = 0;
        for (int v = 1; v < Item_HatCount; ++v) n += Assets::RefCount(*m->ModelReference(static_cast<Item_Hat>(v)));
        for (int v = 1; v < Item_NecklaceCount; ++v)
            n += Assets::RefCount(*m->ModelReference(static_cast<Item_Necklace>(v)));
        return n;
    }
    // Changes only the manager's fields: nothing is saved and nothing is put on until a test calls
    // SavePlayerData or runs a dressing.
    void OwnAndEquipHat(Item_Hat hat) {
        m->Dictionary_ItemHat_IsPossessed[hat] = true;
        m->Current_ItemHatType_Equipped = hat;
    }

    // Plain pointers to objects of the runtime. A test that destroys one of them or resets the
    // runtime must not use it afterwards; the start-up test works with its own locals for that
    // reason.
    CustomisationManager* m = nullptr;
    GameObject* menuHat = nullptr;
    GameObject* menuNecklace = nullptr;
    GameObject* fighter = nullptr;
    GameObject* fighterHat = nullptr;
    GameObject* fighterNecklace = nullptr;
    GameObject* opponent = nullptr;
    GameObject* opponentHat = nullptr;
    GameObject* opponentNecklace = nullptr;
};

TEST_F(Dressing, AllNoneAddsThreeAndLoadsNothing) {
    // Putting on None is still a finished step, so three calls bring the local count from 0 to 3
    // without a single load.
    ASSERT_TRUE(Run(Colour(false, Item_Color::None)));
    ASSERT_TRUE(Run(Hat(false, Item_Hat::None, fighterHat)));
    ASSERT_TRUE(Run(Necklace(false, Item_Necklace::None, fighterNecklace)));
    EXPECT_EQ(Local(), 3);
    EXPECT_EQ(Other(), 0);
    EXPECT_EQ(TotalHolds(), 0);
    // The menu dinosaur's whole dressing counts three as well.
    ASSERT_TRUE(Run(m->SetCorrectItemsOnPlayer()));
    // 3 + 3: SetCorrectItemsOnPlayer adds to the local count and does not zero it first.
    EXPECT_EQ(Local(), 6);
}

TEST_F(Dressing, ColourComesFromTheFirstEntryOfThatValueIntoTheSidesMaterial) {
    auto local = Material::Create("local");
    auto other = Material::Create("other");
    // New materials start without a _Color, so HasProperty later tells whether a side was written
    // to at all.
    m->Grolk_LocalPlayer_Mat = local;
    m->Grolk_OtherPlayer_Mat = other;
    CustomisationItem first, second;
    // Two entries share Red on purpose. Had the last one won, the material would show the blue of
    // the second.
    first.ItemColor = second.ItemColor = Item_Color::Red;
    first.ItemColorValue = {0.9f, 0.1f, 0.1f, 1};
    first.ColorMultiplier = 1.5f;
    first.isMetallicMode = 0.25f;
    second.ItemColorValue = {0, 0, 1, 1};
    // Replaces the whole list, which leaves Gold without an entry for the second half of the test.
    m->CustomisationItemsList_Colors = {first, second};

    ASSERT_TRUE(Run(Colour(false, Item_Color::Red)));
    EXPECT_EQ(local->GetColor("_Color"), first.ItemColorValue);
    EXPECT_FLOAT_EQ(local->GetFloat("_ColorMultiplier"), 1.5f);
    EXPECT_FLOAT_EQ(local->GetFloat("_isMetallicMode"), 0.25f);
    // Dressing the local side must not write into the other side's material.
    EXPECT_FALSE(other->HasProperty("_Color"));

    // A colour without an entry leaves the material as it was, and still counts.
    ASSERT_TRUE(Run(Colour(true, Item_Color::Gold)));
    EXPECT_FALSE(other->HasProperty("_Color"));
    EXPECT_EQ(Other(), 1);
}

TEST_F(Dressing, ModelIsWornUnderItsAttachPointOnceLoaded) {
    Assets::SetLoadFrames(5);
    RoutineHandle h = Start(Hat(false, Item_Hat::Cowboy_Hat, fighterHat));
    // Three of the five load frames: the model and the count must both wait for the end of the
    // load.
    Runtime::Run(3);
    EXPECT_EQ(m->GetWornModel(kHat, false), nullptr);
    EXPECT_EQ(Local(), 0);
    ASSERT_TRUE(RunToEnd(h));
    GameObject* model = m->GetWornModel(kHat, false);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name(), "ItemModel_Cowboy_Hat");
    EXPECT_EQ(model->transform().parent(), &fighterHat->transform());
    EXPECT_EQ(model->transform().localPosition(), Vector3(0, 0.05f, 0));  // the template's placement
    EXPECT_TRUE(m->GetWornModelHandle(kHat, false)->IsValid());
    EXPECT_EQ(Assets::RefCount(m->CowBoy_Hat_Ref), 1);
    EXPECT_EQ(Local(), 1);

    ASSERT_TRUE(Run(m->RemoveCurrentItemPlayers(kHat, false)));
    // One more frame lets the destruction of the model take effect before the children of the
    // attach point are looked at.
    Runtime::Step();
    EXPECT_EQ(m->GetWornModel(kHat, false), nullptr);
    EXPECT_TRUE(fighterHat->transform().children().empty());
    EXPECT_EQ(TotalHolds(), 0);
}

// Each side holds its own load of a shared model.
TEST_F(Dressing, TakingOneSidesHatOffKeepsTheOtherSidesLoaded) {
    ASSERT_TRUE(Run(Hat(false, Item_Hat::Cowboy_Hat, fighterHat)));
    ASSERT_TRUE(Run(Hat(true, Item_Hat::Cowboy_Hat, opponentHat)));
    ASSERT_TRUE(Run(Necklace(false, Item_Necklace::Pendant_DogTags, fighterNecklace)));
    ASSERT_TRUE(Run(Necklace(true, Item_Necklace::Pendant_DogTags, opponentNecklace)));
    // One hold for each side, although both wear the same asset.
    EXPECT_EQ(Assets::RefCount(m->CowBoy_Hat_Ref), 2);

    // The hat goes from the local side and the necklace from the other, so the test covers a
    // removal in both directions.
    ASSERT_TRUE(Run(m->RemoveCurrentItemPlayers(kHat, false)));
    ASSERT_TRUE(Run(m->RemoveCurrentItemPlayers(kNecklace, true)));
    Runtime::Step();
    EXPECT_TRUE(Assets::IsLoaded(m->CowBoy_Hat_Ref));
    EXPECT_TRUE(Assets::IsLoaded(m->Pendant_DogTags_Ref));
    ASSERT_NE(m->GetWornModel(kHat, true), nullptr);
    // The remaining side's handle must stay valid too: a live model alone would not show that its
    // own hold survived.
    EXPECT_TRUE(m->GetWornModelHandle(kHat, true)->IsValid());
    EXPECT_NE(m->GetWornModel(kNecklace, false), nullptr);

    ASSERT_TRUE(Run(m->RemoveCurrentItemPlayers(kHat, true)));
    // The second removal gives back the last hold, and with it the asset is unloaded.
    EXPECT_FALSE(Assets::IsLoaded(m->CowBoy_Hat_Ref));
}

TEST_F(Dressing, RemovingWhatASideDoesNotWearEndsAtOnce) {
    RoutineHandle h = Start(m->RemoveCurrentItemPlayers(kNecklace, true));
    // Checked without stepping a frame, so the routine has to finish inside StartCoroutine, with
    // no wait on the way.
    EXPECT_FALSE(h.IsRunning());
    // A colour has no model to take off, so this kind ends at once as well.
    RoutineHandle colour = Start(m->RemoveCurrentItemPlayers(kColor, false));
    EXPECT_FALSE(colour.IsRunning());
}

// The fight start waits on the counters, so no load may leave them short.
TEST_F(Dressing, AnItemThatCannotBeWornStillCountsAsDressed) {
    // Each case spoils one thing the cap needs: arrange changes the asset or its reference, and
    // attach set to false passes nullptr as the attach point.
    struct Case {
        const char* what;
        void (*arrange)(CustomisationManager&);
        bool attach;
    };
    const Case cases[] = {
        {"failing load", [](CustomisationManager& c) { Assets::SetFailing(c.Cap_Hat_Ref.Key(), true); }, true},
        {"unknown asset", [](CustomisationManager& c) { c.Cap_Hat_Ref = AssetReference("Items/NoSuchHat"); }, true},
        {"no reference", [](CustomisationManager& c) { c.Cap_Hat_Ref = AssetReference(); }, true},
        {"no attach point", [](CustomisationManager&) {}, false},
    };
    for (const Case& k : cases) {
        // Copied before arrange runs, because two of the cases overwrite the reference. The
        // clean-up below needs the original key to end the failure and the original reference for
        // the next case.
        AssetReference kept = m->Cap_Hat_Ref;
        k.arrange(*m);
        // The count is not zeroed between cases, so each one is measured from where the last left
        // it.
        const int before = Other();
        ASSERT_TRUE(Run(Hat(true, Item_Hat::Cap_Hat, k.attach ? opponentHat : nullptr))) << k.what;
        EXPECT_EQ(Other(), before + 1) << k.what;
        EXPECT_EQ(m->GetWornModel(kHat, true), nullptr) << k.what;
        // A load that fails, or that has nowhere to put its model, must also give back any hold it
        // took.
        EXPECT_EQ(TotalHolds(), 0) << k.what;
        Assets::SetFailing(kept.Key(), false);
        m->Cap_Hat_Ref = kept;
    }
}

TEST_F(Dressing, MenuSelectionTakesTheOldHatOffBeforeAskingForTheNew) {
    // The state matters: in the menu the load itself takes the old model off first, which it does
    // not do in the lobby test further down.
    GlobalVariablesManager::SetCurrentGameState(GameState::Menu);
    ASSERT_TRUE(Run(Hat(false, Item_Hat::Cowboy_Hat, menuHat)));
    // A Ref turns false once its object is destroyed, so it can show the old hat's end where a
    // plain pointer would dangle.
    Ref<GameObject> cowboy = m->GetWornModel(kHat, false);
    ASSERT_TRUE(cowboy);

    Assets::SetLoadFrames(4);
    RoutineHandle h = Start(Hat(false, Item_Hat::Cap_Hat, menuHat));
    EXPECT_EQ(Assets::RefCount(m->CowBoy_Hat_Ref), 0);  // released in the first step
    EXPECT_EQ(Assets::RefCount(m->Cap_Hat_Ref), 0);     // not asked for yet
    Runtime::Step();
    EXPECT_FALSE(cowboy);
    EXPECT_EQ(m->GetWornModel(kHat, false), nullptr);  // nothing until the new load is done
    ASSERT_TRUE(RunToEnd(h));
    ASSERT_NE(m->GetWornModel(kHat, false), nullptr);
    EXPECT_EQ(m->GetWornModel(kHat, false)->name(), "ItemModel_Cap_Hat");
    // One child means that the old model is gone from the point and the new one was added once.
    EXPECT_EQ(menuHat->transform().children().size(), 1u);
}

// Quick previews: the last one asked for is what the dinosaur wears.
TEST_F(Dressing, OverlappingPreviewsWearOnlyTheLast) {
    GlobalVariablesManager::SetCurrentGameState(GameState::Menu);
    Assets::SetLoadFrames(5);
    RoutineHandle first = Start(Hat(false, Item_Hat::Cowboy_Hat, menuHat));
    // The second preview starts two frames into the five-frame load of the first, so both loads
    // are under way together.
    Runtime::Run(2);
    RoutineHandle second = Start(Hat(false, Item_Hat::Party_Hat, menuHat));
    // The overtaken routine must still end by itself; a caller awaiting it would otherwise wait
    // forever.
    ASSERT_TRUE(RunToEnd(first));
    ASSERT_TRUE(RunToEnd(second));
    Runtime::Step();
    ASSERT_NE(m->GetWornModel(kHat, false), nullptr);
    EXPECT_EQ(m->GetWornModel(kHat, false)->name(), "ItemModel_Party_Hat");
    EXPECT_EQ(menuHat->transform().children().size(), 1u);
    // The overtaken load gives its hold back although its model was never worn.
    EXPECT_EQ(Assets::RefCount(m->CowBoy_Hat_Ref), 0);
    EXPECT_EQ(Assets::RefCount(m->Party_Hat_Ref), 1);
}

TEST_F(Dressing, ALoadThatArrivesAfterItsSlotWasClearedIsNotWorn) {
    GlobalVariablesManager::SetCurrentGameState(GameState::VS_AI_InGame);
    Assets::SetLoadFrames(5);
    RoutineHandle load = Start(Necklace(true, Item_Necklace::CubanChain_Gold, opponentNecklace));
    Runtime::Run(2);
    // Clears the slot while the load is still running. Nothing is worn yet, so the removal has to
    // make the pending load drop its result rather than destroy a model.
    ASSERT_TRUE(Run(m->RemoveCurrentItemPlayers(kNecklace, true)));
    ASSERT_TRUE(RunToEnd(load));
    EXPECT_EQ(m->GetWornModel(kNecklace, true), nullptr);
    EXPECT_TRUE(opponentNecklace->transform().children().empty());
    EXPECT_EQ(TotalHolds(), 0);
    // Not worn, yet counted: clearing a slot does not take the load out of the count, unlike
    // zeroing the counters.
    EXPECT_EQ(Other(), 1);
}

// Outside the menu nobody takes the old model off first; it must not be left behind.
TEST_F(Dressing, ANewModelReplacesTheOneASideWore) {
    GlobalVariablesManager::SetCurrentGameState(GameState::LobbyMultiplayer);
    ASSERT_TRUE(Run(Necklace(true, Item_Necklace::CubanChain_Gold, opponentNecklace)));
    // Starts only after the first necklace is fully on, so this covers replacing a worn model and
    // not two loads that overlap.
    ASSERT_TRUE(Run(Necklace(true, Item_Necklace::Pendant_DollarSign, opponentNecklace)));
    Runtime::Step();
    EXPECT_EQ(opponentNecklace->transform().children().size(), 1u);
    EXPECT_EQ(Assets::RefCount(m->CubanChain_Gold_Ref), 0);
    EXPECT_EQ(Assets::RefCount(m->Pendant_DollarSign_Ref), 1);
}

// As the fighter dresses itself: each step awaited from its own routine.
Routine DressFighter(CustomisationManager* m, GameObject* hatPoint, GameObject* necklacePoint) {
    co_await m->RemoveCurrentItemPlayers(kHat, false);
    co_await m->RemoveCurrentItemPlayers(kNecklace, false);
    // Leaves a frame for the old models to disappear before new ones are put on the same points.
    co_await NextFrame();
    co_await m->LoadItemPlayers(kColor, false, Item_Color::Blue, Item_Hat::None, hatPoint, Item_Necklace::None,
                                necklacePoint);
    // Arguments for the other kinds may hold real values too. Here the kind is the hat, so Blue is
    // not applied a second time, and the final count is 3 rather than more.
    co_await m->LoadItemPlayers(kHat, false, Item_Color::Blue, Item_Hat::Party_Hat, hatPoint, Item_Necklace::None,
                                necklacePoint);
    co_await m->LoadItemPlayers(kNecklace, false, Item_Color::Blue, Item_Hat::Party_Hat, hatPoint,
                                Item_Necklace::CubanChain_Gold, necklacePoint);
}

TEST_F(Dressing, AFighterAwaitingEachStepEndsFullyDressed) {
    GlobalVariablesManager::SetCurrentGameState(GameState::VS_AI_InGame);
    // The routine runs on the fighter's own component, and each load runs as a routine awaited
    // inside it.
    auto* fighterRunner = fighter->AddComponent<itemstest::Runner>();
    LogCapture log;
    ASSERT_TRUE(RunToEnd(fighterRunner->StartCoroutine(DressFighter(m, fighterHat, fighterNecklace))));
    // Colour, hat and necklace add one each; the two removals and the waited frame add nothing.
    EXPECT_EQ(Local(), 3);
    // What a scripted run reads to know the fighter was dressed.
    EXPECT_TRUE(log.Contains("Customisation: the local side wears colour Blue"));
    EXPECT_TRUE(log.Contains("Customisation: the local side wears hat Party_Hat"));
    EXPECT_TRUE(log.Contains("Customisation: the local side wears necklace CubanChain_Gold"));
    ASSERT_NE(m->GetWornModel(kHat, false), nullptr);
    EXPECT_EQ(m->GetWornModel(kHat, false)->transform().parent(), &fighterHat->transform());
    ASSERT_NE(m->GetWornModel(kNecklace, false), nullptr);
    EXPECT_EQ(m->GetWornModel(kNecklace, false)->transform().parent(), &fighterNecklace->transform());
    EXPECT_EQ(m->Grolk_LocalPlayer_Mat->GetColor("_Color"), m->FindColorItem(Item_Color::Blue)->ItemColorValue);
}

// The menu dinosaur is dressed at start-up, on the start screen, and after a fight,
// before the menu is back: a scripted run must not read that as a fighter's dressing.
TEST_F(Dressing, TheMenuDinosaursDressingIsNeverLoggedAsAFighters) {
    // A real hat is needed here, since its load is what could write the line the test forbids.
    OwnAndEquipHat(Item_Hat::Cap_Hat);
    for (GameState state : {GameState::StartScreen, GameState::VS_AI_EndGame, GameState::Menu}) {
        GlobalVariablesManager::SetCurrentGameState(state);
        // Created anew for each state, so a line from one round cannot fail the next.
        LogCapture log;
        ASSERT_TRUE(Run(m->SetCorrectItemsOnPlayer()));
        EXPECT_FALSE(log.Contains(" wears ")) << ToString(state);
        // Shows that the dressing really took place; a dressing that did nothing would also log
        // nothing.
        ASSERT_NE(m->GetWornModel(kHat, false), nullptr);
        EXPECT_EQ(m->GetWornModel(kHat, false)->transform().parent(), &menuHat->transform());
    }
}

// The load runs on the fighter's component: removing the fighter ends it.
TEST_F(Dressing, AStoppedLoadLetsGoOfItsHold) {
    Assets::SetLoadFrames(5);
    auto* fighterRunner = fighter->AddComponent<itemstest::Runner>();
    fighterRunner->StartCoroutine(Hat(false, Item_Hat::Propeller_Hat, fighterHat));
    Runtime::Run(2);
    // The hold exists from the moment the load is asked for, so after two of five frames there is
    // already something to give back.
    EXPECT_EQ(Assets::RefCount(m->Propeller_Hat_Ref), 1);
    Destroy(fighter);
    Settle();
    // The routine is cut off in mid-load and never reaches its later lines, so the hold must be
    // released as it is torn down.
    EXPECT_EQ(Assets::RefCount(m->Propeller_Hat_Ref), 0);
    EXPECT_EQ(m->GetWornModel(kHat, false), nullptr);
    // A stopped load does not count, because the fighter it was dressing is gone.
    EXPECT_EQ(Local(), 0);
}

TEST_F(Dressing, ALoadBegunBeforeTheCountersWereZeroedDoesNotCount) {
    Assets::SetLoadFrames(5);
    RoutineHandle stale = Start(Hat(false, Item_Hat::Cap_Hat, fighterHat));
    RoutineHandle staleOther = Start(Hat(true, Item_Hat::Cap_Hat, opponentHat));
    // Both loads are still under way when the counters are zeroed, so each ends after the reset of
    // its side.
    Runtime::Run(2);
    m->ResetCountItemsFinishedLoadingItems_LocalPlayer();
    m->ResetCountItemsFinishedLoadingItems_OtherPlayer();
    RoutineHandle fresh = Start(Colour(false, Item_Color::Blue));
    ASSERT_TRUE(RunToEnd(stale));
    ASSERT_TRUE(RunToEnd(staleOther));
    ASSERT_TRUE(RunToEnd(fresh));
    // Had the stale cap counted too, this would be 2 and a fight could start with an item still to
    // come.
    EXPECT_EQ(Local(), 1);  // only the colour asked for after the reset
    EXPECT_EQ(Other(), 0);

    // The sides are zeroed apart.
    m->ResetCountItemsFinishedLoadingItems_OtherPlayer();
    EXPECT_EQ(Local(), 1);
}

// The menu dinosaur's dressing started before a match zeroed the counters gives the
// local side up to the match: it loads nothing more and counts nothing.
TEST_F(Dressing, AMenuDressingOvertakenByAMatchStops) {
    OwnAndEquipHat(Item_Hat::Party_Hat);
    Assets::SetLoadFrames(3);
    RoutineHandle dressing = Start(m->SetCorrectItemsOnPlayer());
    // One frame in: the dressing has begun but, with loads of three frames, the party hat cannot
    // be on yet.
    Runtime::Step();
    m->ResetCountItemsFinishedLoadingItems_LocalPlayer();
    // The dressing has to end rather than wait on, even though it has lost the local side.
    ASSERT_TRUE(RunToEnd(dressing));
    EXPECT_EQ(Local(), 0);
    EXPECT_EQ(Assets::RefCount(m->Party_Hat_Ref), 0);
    EXPECT_EQ(m->GetWornModel(kHat, false), nullptr);
}

// Values may come from another device's player properties.
TEST_F(Dressing, ValuesOutsideTheirEnumerationCountAsNone) {
    auto local = Material::Create("local");
    m->Grolk_LocalPlayer_Mat = local;
    const CustomisationItem* base = m->FindColorItem(Item_Color::None);
    ASSERT_NE(base, nullptr);
    struct Case {
        const char* what;
        Item_Type type;
        int color, hat, necklace;
    };
    // The first row pairs an unknown kind with valid values, so nothing may be loaded on the
    // strength of the hat or necklace alone. The other rows each use a known kind with a value
    // outside its range, one of them negative.
    const Case cases[] = {
        {"kind", static_cast<Item_Type>(7), 1, 1, 1},
        {"hat", kHat, 0, 99, 0},
        {"necklace", kNecklace, 0, 0, -1},
        {"colour", kColor, 42, 0, 0},
    };
    int expected = 0;
    for (const Case& k : cases) {
        LogCapture log;
        ASSERT_TRUE(
            Run(m->LoadItemPlayers(k.type, false, static_cast<Item_Color>(k.color), static_cast<Item_Hat>(k.hat),
                                   fighterHat, static_cast<Item_Necklace>(k.necklace), fighterNecklace)))
            << k.what;
        // Every refused value still finishes its step, so the count runs 1, 2, 3, 4 over the four
        // cases.
        EXPECT_EQ(Local(), ++expected) << k.what;
        EXPECT_EQ(TotalHolds(), 0) << k.what;
        EXPECT_TRUE(fighterHat->transform().children().empty()) << k.what;
        EXPECT_TRUE(log.Contains("None is used") || log.Contains("unknown")) << k.what;
    }
    // Colour 42 is taken as None, and None has an entry of its own in the list, so the material is
    // written with that entry's colour instead of being left alone.
    EXPECT_EQ(local->GetColor("_Color"), base->ItemColorValue);  // the base colour
}

TEST_F(Dressing, ClearingAfterAFightTakesEverythingOffAndPutsTheSavedChoicesBack) {
    OwnAndEquipHat(Item_Hat::Cap_Hat);
    // Puts the cap on disk. The cowboy hat equipped next exists only in memory, which lets the
    // test tell the saved choice from the latest one.
    m->SavePlayerData();
    OwnAndEquipHat(Item_Hat::Cowboy_Hat);  // chosen, never saved
    ASSERT_TRUE(Run(Hat(false, Item_Hat::Cowboy_Hat, fighterHat)));
    ASSERT_TRUE(Run(Necklace(false, Item_Necklace::Pendant_DogTags, fighterNecklace)));
    ASSERT_TRUE(Run(Hat(true, Item_Hat::Propeller_Hat, opponentHat)));
    ASSERT_TRUE(Run(Necklace(true, Item_Necklace::CubanChain_Gold, opponentNecklace)));

    // Set before the clearing, so that the dressing it starts finds the game back in the menu.
    GlobalVariablesManager::SetCurrentGameState(GameState::Menu);
    ASSERT_TRUE(Run(m->ClearItemsLoaded_OnPlayers_AfterGame()));
    Settle();  // the menu dressing it started
    EXPECT_TRUE(fighterHat->transform().children().empty());
    EXPECT_TRUE(fighterNecklace->transform().children().empty());
    EXPECT_TRUE(opponentHat->transform().children().empty());
    EXPECT_TRUE(opponentNecklace->transform().children().empty());
    EXPECT_EQ(m->GetWornModel(kHat, true), nullptr);
    EXPECT_EQ(m->GetWornModel(kNecklace, true), nullptr);
    EXPECT_EQ(m->Current_ItemHatType_Equipped, Item_Hat::Cap_Hat);
    ASSERT_NE(m->GetWornModel(kHat, false), nullptr);
    EXPECT_EQ(m->GetWornModel(kHat, false)->transform().parent(), &menuHat->transform());
    // Four holds were taken for the fight, two on each side. All four must be gone, and the one
    // left belongs to the cap on the menu dinosaur.
    EXPECT_EQ(TotalHolds(), 1);  // the menu's cap
}

TEST_F(Dressing, StartUpDressesTheMenuDinosaurInTheSavedChoices) {
    // Ownership and the equipped value are saved under separate keys, and both are written here so
    // that the necklace is owned as well as chosen.
    SaveFile::Save(CustomisationManager::Key_Dictionary_ItemNecklaces_IsPossessed,
                   std::map<Item_Necklace, bool>{{Item_Necklace::Pendant_DollarSign, true}});
    SaveFile::Save(CustomisationManager::Key_Current_ItemNecklaceType_Equipped, Item_Necklace::Pendant_DollarSign);
    Runtime::Reset();
    // Makes the new manager start from what is on disk.
    SaveFile::Reload();
    GameObject* dino = GameObject::Create("Grolk_Menu");
    GameObject* point = dino->CreateChild("Attach_Item_Necklace");
    point->SetTag(CustomisationManager::Tag_Attach_ItemNecklace);
    CustomisationManager* fresh = NewManager();
    EXPECT_EQ(fresh->Attach_Item_Necklace_InMenu.Get(), point);
    ASSERT_NE(fresh->GetWornModel(kNecklace, false), nullptr);
    EXPECT_EQ(fresh->GetWornModel(kNecklace, false)->transform().parent(), &point->transform());
    // One each for colour, hat and necklace; nothing zeroes the start-up's count in this test.
    EXPECT_EQ(fresh->GetCountItemsFinishedLoadingItems_LocalPlayer(), 3);
}

// Fighters are kept alive across scenes and their attach points may carry the same tags.
TEST_F(Dressing, MenuAttachPointsAreTheMenuScenesAndAreFoundAgainWhenGone) {
    GameObject* keptFighter = GameObject::Create("KeptFighter");
    keptFighter->CreateChild("Hat")->SetTag(CustomisationManager::Tag_Attach_ItemHat);
    // Keeps this fighter out of the menu scene while its point still carries the menu's hat tag,
    // so a search by tag alone would have two candidates.
    DontDestroyOnLoad(keptFighter);
    EXPECT_EQ(m->Attach_Item_Hat_InMenu.Get(), menuHat);
    Destroy(&menuHat->transform().root().gameObject());  // the menu scene goes
    Runtime::Step();
    EXPECT_FALSE(m->Attach_Item_Hat_InMenu);
    GameObject* newDino = GameObject::Create("Grolk_Menu");
    GameObject* newPoint = newDino->CreateChild("Attach_Item_Hat");
    newPoint->SetTag(CustomisationManager::Tag_Attach_ItemHat);
    // The kept fighter's point is older than the new one and has the same tag, yet the new menu
    // point must be chosen.
    m->FindByTag_AttachObjects_OnGrolk_InMenu();
    EXPECT_EQ(m->Attach_Item_Hat_InMenu.Get(), newPoint);
}

TEST_F(Dressing, PlayerPropertiesCarryTheEquippedValues) {
    net::NetworkClient client;
    m->SaveCustomisationIntoPlayerProperties(client);
    // With nothing equipped the three properties must still be present and hold 0, the value of
    // None, rather than be left out.
    for (const char* key : {"ItemColor", "ItemHat", "ItemNecklace"}) {
        const net::Value* v = client.LocalPlayer().GetProperty(key);
        ASSERT_NE(v, nullptr) << key;
        EXPECT_EQ(v->GetInt(), 0) << key;
    }
    m->Current_ItemColorType_Equipped = Item_Color::Purple;
    m->Current_ItemHatType_Equipped = Item_Hat::Party_Hat;
    m->Current_ItemNecklaceType_Equipped = Item_Necklace::Pendant_DogTags;
    m->SaveCustomisationIntoPlayerProperties(client);
    // Reads the values back through the match protocol's own reader, so writer and reader are
    // checked for the same keys and encoding.
    auto read = match::ReadItemProperties(client.LocalPlayer().CustomProperties());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->color, Item_Color::Purple);
    EXPECT_EQ(read->hat, Item_Hat::Party_Hat);
    EXPECT_EQ(read->necklace, Item_Necklace::Pendant_DogTags);
}

}  // namespace
