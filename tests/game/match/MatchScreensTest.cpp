// The match's screens as a person meets them: every button lies on the screen and is
// the hit at its own centre, nothing shows a raw key or an earlier language, at the
// three screen shapes and in every language; the mode cards answer clicks at their
// centres; the mission buttons show each mission's state; the lockable selection
// button; and the words that code writes follow a language change.
#include <string>
#include <vector>

#include "MultiplayerManagerTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenCheck.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"
#include "game/ui/CustomButtonBexel.h"
#include "game/ui/ButtonMissionSelection.h"
#include "game/ui/Button_Mission.h"
#include "tests/support/MatchScreensTour.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

// Two 16:9 sizes of different resolution and one wider 20:9 shape, so a layout that only scales
// with the height or only with the width shows up. The first entry is also the one used for real
// clicks below.
const Vector2 kScreens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}};

class MatchScreensTest : public matchtest::FightWorld {
protected:
    static GameObject* Named(const std::string& name) { return GameObject::FindIncludingInactive(name); }
    // The middle of an object's drawn rectangle in screen pixels: x 100 with width 200 gives 200.
    // EXPECT_TRUE lets the caller go on after a failure, so the rectangle starts zeroed and the
    // result is defined even when nothing was filled in.
    static Vector2 Centre(const GameObject& go, Vector2 screen) {
        Rect r{};
        EXPECT_TRUE(UILayout::ScreenRect(go, screen, &r)) << go.name() << " is not drawn";
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
};

// One manager lives through all the languages, so each screen has to follow the change of language
// and can't rely on having been built in it. Faults are added without stopping, so a single run
// lists them for each language, screen and size.
TEST_F(MatchScreensTest, EveryScreenPassesTheScreenCheckInEveryLanguageAndShape) {
    MultiplayerManager& mm = CreateManager();
    std::vector<std::string> earlier;
    for (const std::string& language : Localization::Languages()) {
        ASSERT_TRUE(Localization::SetCurrentLanguage(language));
        // The tour calls back with the name of the screen it has just brought up, and the three
        // sizes are checked there, before it moves on.
        matchtest::TourMatchScreens(mm, [&](const std::string& screen) {
            for (Vector2 size : kScreens)
                for (const ScreenFault& fault : ScreenCheck::Run(size, nullptr, earlier))
                    ADD_FAILURE() << language << ", " << screen << ": " << fault.Line(size);
        });
        // Added only after the tour, so a language is never held against itself. The first
        // language runs with an empty list; the third is checked against the first two.
        earlier.push_back(language);
    }
}

TEST_F(MatchScreensTest, EachModeCardIsTheHitAtItsCentreOverThePagesPicture) {
    MultiplayerManager& mm = CreateManager();
    mm.StartMultiplayerManager();
    // The wait is bounded at 120 frames, and a negative result from StepUntil means the menu never
    // came up. ASSERT stops here, since the hit tests below need the page shown.
    ASSERT_GE(StepUntil([&] { return mm.Menu.Screens.MainMenu_ModeSelection->activeInHierarchy(); }, 120), 0);
    Runtime::Run(60);  // the fade has gone
    for (Vector2 screen : kScreens)
        for (const char* name : {"Button_QuickFight", "Button_Mode_VS_AI_Missions", "Button_Challenges",
                                 "Button_Mode_Online_1v1", "Button_Back_ModeSelection"}) {
            // Hit testing at the centre and comparing names proves that no picture or label above
            // the card takes the click. The null check has to be an ASSERT because the next line
            // reads the name.
            GameObject* hit = UILayout::HitTest(Centre(*Named(name), screen), screen);
            ASSERT_NE(hit, nullptr) << name;
            EXPECT_EQ(hit->name(), name) << "at " << screen.x << "x" << screen.y;
        }
    // A click at the missions card's centre opens the missions.
    GameObject* missions = UILayout::HitTest(Centre(*Named("Button_Mode_VS_AI_Missions"), kScreens[0]), kScreens[0]);
    // The press goes to whatever object the hit test returned, not to a button looked up by name,
    // so drawing order and click handling are tested as one path. The left side of && guards
    // against a null hit.
    ASSERT_TRUE(missions && missions->GetComponent<Button>()->Press());
    EXPECT_EQ(mm.Menu.CurrentMenu, MultiplayerManager::Menus::MissionsMenu_ChooseSeries);
    EXPECT_TRUE(mm.Missions.Screens.Button_Series_Forest->activeInHierarchy());
}

TEST_F(MatchScreensTest, MissionButtonsShowLockedOpenWonAndSelected) {
    MultiplayerManager& mm = CreateManager();
    // The series comes first because SetMissionCompleted takes only a mission number; the series
    // it counts for is the current one.
    GVM::SetCurrentSeries(Series::Desert_Series);
    for (std::int32_t won : {1, 2, 3}) mm.SetMissionCompleted(won);
    // The wins were recorded behind the buttons' backs, so the buttons are refreshed before their
    // state is read.
    mm.UpdateButtonsMissions();
    mm.Screens.CanvasComponent_MultiplayerMenu->SetEnabled(true);
    mm.Show_MainMenu_ModeSelection();
    mm.OpenMissionsMenu();
    mm.OnClick_Button_ChooseSeries(0);
    struct State {
        bool locked, won;
    };
    // The expected state by number: 1 to 3 are won and not locked, 4 gives {false, false}, which
    // is open but not won, and 5 to 24 give {true, false}, locked. Three wins therefore open
    // exactly one more mission.
    auto stateOf = [](int n) { return n <= 3 ? State{false, true} : State{n > 4, false}; };
    std::string openSprite;
    for (int n = 1; n <= 24; ++n) {
        const std::string name = "Button_Mission_Desert_" + std::to_string(n);
        auto* mission = Named(name)->GetComponent<Button_Mission>();
        const State want = stateOf(n);
        EXPECT_EQ(mission->isLocked, want.locked) << name;
        EXPECT_EQ(mission->Button->interactable(), !want.locked) << name;
        EXPECT_EQ(mission->LockGo->activeSelf(), want.locked) << name;
        EXPECT_EQ(mission->ImageSprite->sprite() == mission->SpriteCompleted, want.won) << name;
        if (!want.won) openSprite = mission->ImageSprite->sprite();
        // Only the highest open mission, preselected by the series choice, is framed.
        EXPECT_EQ(mission->SelectionGo->activeSelf(), n == 4) << name;
        for (Vector2 screen : kScreens) {
            GameObject* hit = UILayout::HitTest(Centre(mission->gameObject(), screen), screen);
            // The pointers are compared, so a hit on a child such as the lock fails even though it
            // lies inside the button. Locked missions must pass as well.
            EXPECT_EQ(hit, &mission->gameObject()) << name << ": its number, lock or frame takes the click";
        }
    }
    EXPECT_NE(openSprite, Named("Button_Mission_Desert_1")->GetComponent<Button_Mission>()->SpriteCompleted)
        << "a won mission looks like an open one";
    EXPECT_TRUE(mm.Missions.Screens.Play_Button_Mission->Button->interactable()) << "mission 4 follows a won mission 3";
}

TEST_F(MatchScreensTest, TheLockableSelectionButtonShowsItsLockedOrOpenLook) {
    GameObject* go = GameObject::Create("Button_Series");
    auto* button = go->AddComponent<Button>();
    auto* picture = go->AddComponent<Image>();
    auto* selection = go->AddComponent<ButtonMissionSelection>();
    selection->Button = button;
    selection->LockedUI = go->CreateChild("Locked");
    selection->UnlockedUI = go->CreateChild("Unlocked");
    // Going off, on and off again covers both directions. The second false proves that enabling
    // leaves nothing behind, such as the unlocked picture still showing or the full colour.
    for (bool enable : {false, true, false}) {
        selection->EnableButton(enable);
        EXPECT_EQ(button->interactable(), enable);
        // The parentheses around Color are needed: the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces. A disabled button keeps its white and
        // drops to an alpha of 0.2.
        EXPECT_EQ(picture->color(), enable ? Color::White() : (Color{1, 1, 1, 0.2f}));
        EXPECT_EQ(selection->LockedUI->activeSelf(), !enable);
        EXPECT_EQ(selection->UnlockedUI->activeSelf(), enable);
    }
    // The desert series card carries one, open: the desert series is never locked.
    MultiplayerManager& mm = CreateManager();
    auto* desert = Named("Button_Series_Desert")->GetComponent<ButtonMissionSelection>();
    ASSERT_NE(desert, nullptr);
    EXPECT_TRUE(desert->Button->interactable());
    EXPECT_FALSE(desert->LockedUI->activeSelf());
    EXPECT_FALSE(mm.Missions.Screens.Image_Button_Series_Forest->color() == Color::White())
        << "a new player's forest is grey";
}

TEST_F(MatchScreensTest, TheSeriesTitleAndTheStatusLineFollowALanguageChangeWhileShown) {
    MultiplayerManager& mm = CreateManager();
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
    mm.Screens.CanvasComponent_MultiplayerMenu->SetEnabled(true);
    mm.Show_MainMenu_ModeSelection();
    mm.OpenMissionsMenu();
    mm.OnClick_Button_ChooseSeries(0);
    mm.StartCoroutine(mm.Play_Online1v1());
    // The routine needs some frames before the connection line appears. The assertion after it
    // makes sure the line really reads as connecting in English before the language is switched.
    ASSERT_GE(StepUntil([&] { return mm.Screens.ConnectionStateParent->activeInHierarchy(); }, 240), 0);
    ASSERT_EQ(mm.Screens.ConnectionStateText->text(), Localization::GetTranslation("Interface_CONNECTING"));
    // No frame is run between this call and the checks, so both texts must be rewritten inside the
    // language change itself. A refresh that waited for the next frame would fail here.
    ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
    EXPECT_EQ(mm.Screens.ConnectionStateText->text(), Localization::GetTranslation("Interface_CONNECTING"));
    EXPECT_EQ(mm.Menu.Screens.SeriesNameText->text(), Localization::GetTranslation("GameMode_DESERT_SERIES"));
    // Guards the comparison above: if the translation fell back to English, both sides would be
    // the same English words and the equality would still hold.
    EXPECT_NE(mm.Menu.Screens.SeriesNameText->text(), "DESERT SERIES");
}

}  // namespace
