// From the start screen to the main menu and into the fight-mode menu: the first-run
// language roads, the bounded waits, the loading bar, the hand-over to the menu, the
// menu lock and the fight-mode menu's screens and fades.

#include "tests/game/match/MultiplayerManagerTestSupport.h"
#include "content/templates/DeveloperTemplates.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/shell/FadeManager.h"
#include "game/shell/OptionsManager.h"
#include "game/shell/PrivacyNotice.h"
#include "game/match/ChallengeRules.h"
#include "game/ui/ButtonChallenge.h"
#include "game/shell/StartManager.h"
#include "game/menus/ShopManager.h"
#include "tests/support/TestFolder.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

class StartTest : public matchtest::MatchWorld {
protected:
    void SetUp() override {
        saveDir = FreshTestFolder("sauria-start");
        MatchWorld::SetUp();
        services::ServicesSettings::SetCurrent({});
        Application::SetPersistentDataPath(saveDir.string());
        Application::SetSystemLanguage("English");
        SaveFile::Reload();
    }
    void TearDown() override {
        MatchWorld::TearDown();
        Application::SetSystemLanguage("English");
        std::filesystem::remove_all(saveDir);
    }
    static void Start() { SceneManager::LoadScene("StartScreen"); }
    static bool Shown(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go && go->activeInHierarchy();
    }
    static bool InTheMainMenu() { return BackInTheMainMenu(); }
    // What a person could press: shown, drawn, reachable and interactable.
    static bool Usable(const char* name) {
        GameObject* go = GameObject::Find(name);
        Button* button = go ? go->GetComponent<Button>() : nullptr;
        return button && go->activeInHierarchy() && button->IsPressable() && UI::CanBeTouched(*go);
    }
    std::filesystem::path saveDir;
};

struct LanguageCase {
    const char* device;
    bool screen;                     // the language screen follows
    std::optional<Languages> saved;  // "Language" after the start-up
};

TEST_F(StartTest, TheFirstRunTakesTheDeviceLanguageOrAsks) {
    const LanguageCase cases[] = {{"French", false, Languages::French},
                                  {"fr-CA", false, Languages::French},
                                  {"korean", false, Languages::Korean},
                                  {"German", true, std::nullopt},
                                  {"", true, std::nullopt},
                                  {"Klingon (Qo'noS)", true, std::nullopt}};
    for (const LanguageCase& c : cases) {
        SetUp();
        Application::SetSystemLanguage(c.device);
        // The advertising client reports itself ready at 3 s, after the first wait.
        services::ServicesSettings::Edit().ads.initializeDelaySeconds = 3;
        Start();
        ASSERT_GE(StepUntil([] { return services::Advertising::IsInitialized(); }, 400), 0) << c.device;
        const int screenAfter = StepUntil([] { return Shown("LanguageSelectionScreen"); }, 120);
        if (!c.screen) {
            EXPECT_EQ(screenAfter, -1) << c.device;
            EXPECT_EQ(SaveFile::TryLoad<Languages>(StartManager::Key_Language), c.saved) << c.device;
            EXPECT_EQ(Localization::CurrentLanguage(), ToString(*c.saved));
            EXPECT_GE(StepUntil(InTheMainMenu, 600), 0) << c.device;
            TearDown();
            continue;
        }
        EXPECT_NEAR(screenAfter, 60, 2) << c.device << ": one second after the client is ready";
        EXPECT_EQ(AudioRecorder::Count("PopupShow"), 1);
        EXPECT_FALSE(SaveFile::HasKey(StartManager::Key_Language));
        EXPECT_FALSE(SaveFile::HasKey(StartManager::Key_hasAlreadyPlayedOnce)) << "quitting here asks again next time";
        const int clicks = AudioRecorder::Count("Click_Select") + AudioRecorder::Count("Click_Confirm");
        ASSERT_TRUE(UI::PressButton("Button_Language_Thai"));
        EXPECT_EQ(AudioRecorder::Count("Click_Select") + AudioRecorder::Count("Click_Confirm"), clicks) << "no sound";
        EXPECT_EQ(SaveFile::TryLoad<Languages>(StartManager::Key_Language), Languages::Thai);
        EXPECT_EQ(Localization::CurrentLanguage(), "Thai");
        EXPECT_GE(StepUntil(InTheMainMenu, 600), 0) << c.device;
        TearDown();
    }
}

TEST_F(StartTest, ThePrivacyNoticeClosedBeforeTheLanguageIsSettledLeavesTheFirstRunItsLanguage) {
    struct Case {
        const char* device;
        bool closeOnTheLanguageScreen;  // else during the advert wait
        const char* pressed;            // the language button pressed, if the screen shows
        Languages language;
    };
    const Case cases[] = {{"French", false, nullptr, Languages::French},
                          {"German", false, "Button_Language_Thai", Languages::Thai},
                          {"German", true, "Button_Language_Korean", Languages::Korean}};
    for (const Case& c : cases) {
        SetUp();
        Application::SetSystemLanguage(c.device);
        services::ServicesSettings::Edit().ads.initializeDelaySeconds = 3;
        Start();
        Runtime::Run(c.closeOnTheLanguageScreen ? 0 : 30);
        if (c.closeOnTheLanguageScreen) ASSERT_GE(StepUntil([] { return Shown("LanguageSelectionScreen"); }, 600), 0);
        ASSERT_TRUE(UI::PressButton("Button_ShowPrivacyNotice")) << c.device;
        ASSERT_TRUE(UI::PressButton("Button_Close_Dialog_Intro_OstrelAnalytics")) << c.device;
        Runtime::Run(40);
        EXPECT_FALSE(SaveFile::Load<bool>(StartManager::Key_hasAlreadyPlayedOnce, false))
            << c.device << ": the notice's own close counted as a run";
        if (c.pressed) {
            ASSERT_GE(StepUntil([] { return Shown("LanguageSelectionScreen"); }, 600), 0) << c.device;
            // In sight: no black left over it by the notice.
            EXPECT_GE(StepUntil([] { return !FadeManager::instance->FadeNoir->activeSelf(); }, 60), 0) << c.device;
            ASSERT_TRUE(UI::PressButton(c.pressed)) << c.device;
        }
        ASSERT_GE(StepUntil(InTheMainMenu, 900), 0) << c.device;
        EXPECT_EQ(SaveFile::TryLoad<Languages>(StartManager::Key_Language), c.language) << c.device;
        EXPECT_EQ(Localization::CurrentLanguage(), ToString(c.language)) << c.device;
        EXPECT_TRUE(SaveFile::Load<bool>(StartManager::Key_hasAlreadyPlayedOnce, false)) << c.device;
        EXPECT_TRUE(SaveFile::Load<bool>(PrivacyNotice::Key_hasSeenOstrelAnalyticsGDPR, false)) << c.device;
        TearDown();
    }
}

TEST_F(StartTest, ASaveDeletedFromTheDeveloperPanelDuringTheStartScreenMakesTheNextStartAFirstRun) {
    // Before the start-up has looked at the save, and once its loading screen is up.
    for (bool afterTheLoadingBegan : {false, true}) {
        SetUp();
        SaveFile::Save(StartManager::Key_hasAlreadyPlayedOnce, true);
        SaveFile::Save(StartManager::Key_Language, Languages::Korean);
        Application::SetSystemLanguage("French");
        content::InstantiateDeveloperTools(false);
        Start();
        Runtime::Run(afterTheLoadingBegan ? 0 : 10);
        if (afterTheLoadingBegan) ASSERT_GE(StepUntil([] { return Shown("LoadingScreen"); }, 200), 0);
        ASSERT_TRUE(UI::PressButton("Button_Debug"));
        ASSERT_TRUE(UI::PressButton("Button_DeleteES3File"));
        ASSERT_GE(StepUntil(InTheMainMenu, 900), 0) << afterTheLoadingBegan;
        SaveFile::Reload();
        EXPECT_FALSE(SaveFile::HasKey(StartManager::Key_hasAlreadyPlayedOnce)) << afterTheLoadingBegan;
        EXPECT_FALSE(SaveFile::HasKey(StartManager::Key_Language)) << afterTheLoadingBegan;

        // The next start takes the device's language as a first run does.
        Runtime::Reset();
        GVM::ResetForTests();
        Application::SetSystemLanguage("French");
        Start();
        ASSERT_GE(StepUntil(InTheMainMenu, 900), 0);
        EXPECT_EQ(SaveFile::TryLoad<Languages>(StartManager::Key_Language), Languages::French) << afterTheLoadingBegan;
        TearDown();
    }
}

TEST_F(StartTest, ALaterStartWritesThePlayedFlagKeepsTheLanguageAndIgnoresOneOutOfRange) {
    SaveFile::Save(StartManager::Key_hasAlreadyPlayedOnce, true);
    SaveFile::Save(StartManager::Key_Language, std::int32_t{42});
    Application::SetSystemLanguage("French");
    LogCapture log;
    Start();
    const long before = SaveStore::Instance().WriteCount();
    ASSERT_GE(StepUntil([] { return Shown("LoadingScreen"); }, 200), 0);
    EXPECT_GT(SaveStore::Instance().WriteCount(), before) << "written on every start";
    EXPECT_TRUE(log.Contains("saved language is no language of the game"));
    EXPECT_EQ(Localization::CurrentLanguage(), "English") << "absent: the device language is not taken either";
    ASSERT_GE(StepUntil(InTheMainMenu, 600), 0);

    // A valid saved language comes back on a later start.
    SetUp();
    SaveFile::Save(StartManager::Key_hasAlreadyPlayedOnce, true);
    SaveFile::Save(StartManager::Key_Language, Languages::Portuguese);
    Start();
    ASSERT_GE(StepUntil(InTheMainMenu, 600), 0);
    EXPECT_EQ(Localization::CurrentLanguage(), "Portuguese");
}

TEST_F(StartTest, TheBarNeverShowsBetweenNinetyPercentAndFullAndTheMenuTakesOver) {
    Start();
    std::vector<float> fills;
    const int frames = StepUntil(
        [&] {
            if (StartManager* s = StartManager::instance.Get())
                if (s->Progressbar) fills.push_back(s->Progressbar->fillAmount());
            return InTheMainMenu();
        },
        600);
    ASSERT_GE(frames, 0);
    for (float f : fills) EXPECT_TRUE(f < 0.9f || f == 1.0f) << f;
    EXPECT_FALSE(SceneManager::IsSceneLoaded("StartScreen")) << "the menu unloads the start screen";
    EXPECT_GE(StepUntil([] { return SceneManager::IsSceneLoaded("Decor_Desert"); }, 10), 0)
        << "the match manager's backdrop";
    EXPECT_NE(MultiplayerManager::instance.Get(), nullptr);
    EXPECT_EQ(GVM::CurrentGameState, GameState::Menu);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_TRUE(services::Advertising::IsInitialized()) << "the advertising client starts with the game";
    EXPECT_EQ(MenuManager::instance->CurrentPlayerNameText->text(), "Player");
}

TEST_F(StartTest, AnAdvertisingClientThatNeverReportsHoldsTheStartTenSecondsAtMost) {
    services::ServicesSettings::Edit().ads.initializeDelaySeconds = 1000;
    LogCapture log;
    Start();
    const int frames = StepUntil([] { return Shown("LoadingScreen"); }, 1200);
    ASSERT_GE(frames, 0);
    EXPECT_NEAR(frames / 60.0f, 1.2f + 10 + 0.5f, 0.1f);
    EXPECT_TRUE(log.Contains("going on without adverts"));
    EXPECT_GE(StepUntil(InTheMainMenu, 600), 0);
}

class MainMenuTest : public StartTest {
protected:
    MultiplayerManager& ToTheMainMenu() {
        SaveFile::Save(StartManager::Key_hasAlreadyPlayedOnce, true);
        Start();
        EXPECT_GE(StepUntil(InTheMainMenu, 600), 0);
        Runtime::Run(60);
        return *MultiplayerManager::instance;
    }
    static bool Press(const char* name) {
        const bool pressed = UI::PressButton(name);
        Runtime::Step();
        return pressed;
    }
};

TEST_F(MainMenuTest, TheMenuLockHoldsEveryButtonThatOpensAScreen) {
    ToTheMainMenu();
    MenuManager& menu = *MenuManager::instance;
    GVM::SetAMenuIsAlreadyOpen(true);
    const int clicks = AudioRecorder::Count("Click_Select");
    for (const char* button : {"Button_FIGHT", "Button_Shop", "Button_Options", "Profile_Avatar", "Button_Customize"})
        ASSERT_TRUE(Press(button)) << button;
    Runtime::Run(30);
    EXPECT_EQ(AudioRecorder::Count("Click_Select"), clicks) << "no sound, no effect";
    EXPECT_TRUE(menu.MainMenu->activeSelf());
    EXPECT_FALSE(menu.ProfileMenu->activeSelf());
    GameObject* shop = ShopManager::instance->ShopMenu.Get();
    GameObject* options = OptionsManager::instance->CanvasOptions.Get();
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_FALSE(options->activeSelf());

    // The shop opens and sets the lock; its back button clears it.
    GVM::SetAMenuIsAlreadyOpen(false);
    ASSERT_TRUE(Press("Button_Shop"));
    EXPECT_TRUE(shop->activeSelf());
    EXPECT_TRUE(GVM::AMenuIsAlreadyOpen);
    ASSERT_TRUE(Press("Button_Back_Shop"));
    EXPECT_FALSE(GVM::AMenuIsAlreadyOpen);
    EXPECT_TRUE(menu.BottomMenuGrp->activeSelf());
    // The options open after the button's punch and a short delay.
    ASSERT_TRUE(Press("Button_Options"));
    EXPECT_FALSE(options->activeSelf());
    EXPECT_GE(StepUntil([&] { return options->activeSelf(); }, 30), 5);
    EXPECT_FALSE(menu.MainMenu->activeSelf());
    EXPECT_TRUE(GVM::AMenuIsAlreadyOpen);
    ASSERT_TRUE(Press("Button_Menu_Close"));
    EXPECT_TRUE(menu.MainMenu->activeSelf());
}

TEST_F(MainMenuTest, TheProfileKeepsAnEmptyNameOutAndCancelRestores) {
    ToTheMainMenu();
    MenuManager& menu = *MenuManager::instance;
    ASSERT_TRUE(Press("Profile_Avatar"));
    ASSERT_TRUE(menu.ProfileMenu->activeSelf());
    ASSERT_TRUE(UI::SubmitInput("InputField_PlayerName", ""));
    ASSERT_TRUE(Press("Profile_Confirm"));
    EXPECT_TRUE(menu.ProfileMenu->activeSelf()) << "an empty name changes nothing";
    ASSERT_TRUE(UI::SubmitInput("InputField_PlayerName", "Rex"));
    ASSERT_TRUE(Press("Profile_Cancel"));
    EXPECT_EQ(menu.CurrentPlayerNameText->text(), "Player");
    ASSERT_TRUE(Press("Profile_Avatar"));
    ASSERT_TRUE(UI::SubmitInput("InputField_PlayerName", "Rex"));
    ASSERT_TRUE(Press("Profile_Confirm"));
    EXPECT_FALSE(menu.ProfileMenu->activeSelf());
    EXPECT_EQ(menu.CurrentPlayerNameText->text(), "Rex");
    SaveFile::Reload();
    EXPECT_EQ(SaveFile::Load<std::string>(PlayerDataManager::Key_PlayerName, ""), "Rex");
}

TEST_F(MainMenuTest, TheFightModeMenuOpensGoesBackAndDisablesItsCanvasLast) {
    MultiplayerManager& mm = ToTheMainMenu();
    ASSERT_TRUE(Press("Button_FIGHT"));
    EXPECT_FALSE(MenuManager::instance->MainMenu->activeSelf());
    EXPECT_TRUE(mm.Screens.CanvasComponent_MultiplayerMenu->enabled());
    EXPECT_GE(StepUntil([&] { return mm.Menu.Screens.MainMenu_ModeSelection->activeInHierarchy(); }, 60), 40)
        << "after 0.75 s";
    Runtime::Run(60);

    // The challenges list opens at its start; back returns to the mode buttons.
    mm.ChallengeBoard.Screens.PanelScrollChallenges->GetComponent<RectTransform>()->SetAnchoredPosition({0, -300});
    ASSERT_TRUE(Press("Button_Challenges"));
    EXPECT_EQ(mm.ChallengeBoard.Screens.PanelScrollChallenges->GetComponent<RectTransform>()->anchoredPosition(),
              (Vector2{0, 0}));
    ASSERT_TRUE(Press("Button_Back_ModeSelection"));
    EXPECT_EQ(mm.Menu.CurrentMenu, MultiplayerManager::Menus::MainMenu);
    EXPECT_TRUE(mm.Menu.Screens.MainMenu_ModeSelection->activeSelf());

    // Back from the mode buttons: the main menu after the fade out, the canvas off after the fade in.
    ASSERT_TRUE(Press("Button_Back_ModeSelection"));
    const int toMenu = StepUntil([] { return MenuManager::instance->MainMenu->activeSelf(); }, 120);
    EXPECT_NEAR(toMenu, 45, 2);
    EXPECT_TRUE(mm.Screens.CanvasComponent_MultiplayerMenu->enabled());
    const int canvasOff = StepUntil([&] { return !mm.Screens.CanvasComponent_MultiplayerMenu->enabled(); }, 120);
    EXPECT_NEAR(canvasOff, 45, 2);
}

TEST_F(MainMenuTest, APressAsTheMainMenuAppearsOpensTheFightModeMenuForGood) {
    // The match manager is made in the frame the main menu shows and has its own first
    // frame later: a press before it must still end on a usable fight-mode menu.
    for (int framesAfter = 0; framesAfter <= 3; ++framesAfter) {
        SetUp();
        SaveFile::Save(StartManager::Key_hasAlreadyPlayedOnce, true);
        challenges::Counters played;
        challenges::FillZero(played);
        played[Challenges::Challenge_DesertMidday] = 4;
        SaveFile::Save(MatchChallenges::Key_Play10Battles, played);
        SaveFile::Save(MatchChallenges::Key_Win10Battles, played);
        Start();
        ASSERT_GE(StepUntil(InTheMainMenu, 600), 0);
        Runtime::Run(framesAfter);
        ASSERT_TRUE(UI::PressButton("Button_FIGHT")) << framesAfter;
        MultiplayerManager& mm = *MultiplayerManager::instance;
        ASSERT_GE(StepUntil([] { return Usable("Button_QuickFight"); }, 120), 0) << framesAfter;
        Runtime::Run(120);
        EXPECT_TRUE(Usable("Button_QuickFight")) << framesAfter << ": the first frame hid the menu again";
        EXPECT_TRUE(mm.Screens.CanvasComponent_MultiplayerMenu->enabled()) << framesAfter;
        // The challenge entries show the saved progress, not the reset of a late set-up.
        ASSERT_FALSE(mm.ChallengeBoard.ButtonsChallengeList.empty());
        for (const auto& entry : mm.ChallengeBoard.ButtonsChallengeList)
            if (entry->Challenge == Challenges::Challenge_DesertMidday)
                EXPECT_FLOAT_EQ(entry->ProgressChallenge_Play10_FillAmount->fillAmount(), 0.4f) << framesAfter;
        TearDown();
    }
}

TEST_F(MainMenuTest, AScreenThatOpensLateHoldsTheLockFromItsPressSoOnlyOneMenuIsUp) {
    MultiplayerManager& mm = ToTheMainMenu();
    MenuManager& menu = *MenuManager::instance;
    GameObject* options = OptionsManager::instance->CanvasOptions.Get();
    // The options open after their button's punch; PLAY pressed meanwhile does nothing.
    ASSERT_TRUE(Press("Button_Options"));
    ASSERT_TRUE(Press("Button_FIGHT"));
    Runtime::Run(120);
    EXPECT_TRUE(options->activeSelf());
    EXPECT_FALSE(mm.Screens.CanvasComponent_MultiplayerMenu->enabled()) << "the fight-mode menu under the options";
    ASSERT_TRUE(Press("Button_Menu_Close"));
    Runtime::Run(120);
    EXPECT_TRUE(menu.MainMenu->activeSelf());
    EXPECT_FALSE(Usable("Button_QuickFight")) << "two menus up";
    EXPECT_FALSE(GVM::AMenuIsAlreadyOpen);

    // The free gold's advert is a screen of its own until its popup is confirmed.
    TearDown();
    SetUp();
    SaveFile::Save(PlayerDataManager::Key_TotalNumberGamesPlayed, std::int32_t{3});
    MultiplayerManager& again = ToTheMainMenu();
    ASSERT_GE(StepUntil([] { return Usable("Button_FreeCoinsRewardVideo"); }, 300), 0);
    ASSERT_TRUE(Press("Button_FreeCoinsRewardVideo"));
    ASSERT_TRUE(Press("Button_FIGHT"));
    ASSERT_GE(StepUntil([] { return Usable("Button_OK_ReceiveFreeGoldReward"); }, 300), 0);
    Runtime::Run(60);
    EXPECT_FALSE(again.Screens.CanvasComponent_MultiplayerMenu->enabled()) << "the popup over the fight-mode menu";
    ASSERT_TRUE(Press("Button_OK_ReceiveFreeGoldReward"));
    EXPECT_FALSE(GVM::AMenuIsAlreadyOpen);
    ASSERT_TRUE(Press("Button_FIGHT"));
    EXPECT_GE(StepUntil([] { return Usable("Button_QuickFight"); }, 120), 0);
}

TEST_F(MainMenuTest, ANewFadeStopsTheOneUnderWay) {
    MultiplayerManager& mm = ToTheMainMenu();
    Image* overlay = mm.Fades.Screens.FadeNoirImage.Get();
    ASSERT_NE(overlay, nullptr);
    mm.FadeToWhite(0.75f);
    Runtime::Run(10);
    mm.FadeToBlack(0.75f);
    Runtime::Run(90);
    EXPECT_TRUE(mm.Fades.Screens.FadeNoir->activeSelf()) << "the older fade-in's end must not hide the black";
    EXPECT_FLOAT_EQ(overlay->color().a, 1);
    mm.FadeToBlack(0.75f);
    Runtime::Run(10);
    mm.FadeToWhite(0.5f);
    Runtime::Run(60);
    EXPECT_FALSE(mm.Fades.Screens.FadeNoir->activeSelf());
    EXPECT_FLOAT_EQ(overlay->color().a, 0);
}

TEST_F(MainMenuTest, TheOnlineErrorPopupsLeadBackToTheModeButtons) {
    MultiplayerManager& mm = ToTheMainMenu();
    ASSERT_TRUE(Press("Button_FIGHT"));
    Runtime::Run(120);
    struct Popup {
        void (MultiplayerManager::*open)();
        engine::Ref<GameObject> FightModeMenuScreens::*popup;
        const char* button;
    };
    const Popup popups[] = {
        {&MultiplayerManager::ShowPopupErrorMessage_NoInternet_InFightModeSelection,
         &FightModeMenuScreens::Popup_ErrorLobby, "Button_OK_ErrorConnection"},
        {&MultiplayerManager::ShowPopupError_OnlineModeIsNotAvailable,
         &FightModeMenuScreens::Popup_OnlineMode_NotAvailable, "Button_OK_Error_OnlineMode_Unavailable"},
        {&MultiplayerManager::ShowPopupError_NotLatestVersion,
         &FightModeMenuScreens::Popup_OnlineMode_Error_NotLatestVersion, "Button_Back_Error_NotLatestVersion"}};
    for (const Popup& p : popups) {
        mm.OnClick_Button_Challenges();
        (mm.*p.open)();
        ASSERT_TRUE((mm.Menu.Screens.*p.popup)->activeSelf()) << p.button;
        ASSERT_TRUE(Press(p.button));
        EXPECT_FALSE((mm.Menu.Screens.*p.popup)->activeSelf()) << p.button;
        EXPECT_EQ(mm.Menu.CurrentMenu, MultiplayerManager::Menus::MainMenu) << p.button;
        EXPECT_TRUE(mm.Menu.Screens.MainMenu_ModeSelection->activeSelf()) << p.button;
    }
    // The update button opens the store page and leaves its popup up, as often as pressed.
    mm.ShowPopupError_NotLatestVersion();
    ASSERT_TRUE(Press("Button_Update_Error_NotLatestVersion"));
    ASSERT_TRUE(Press("Button_Update_Error_NotLatestVersion"));
    EXPECT_EQ(Application::OpenedURLs().size(), 2u);
    EXPECT_TRUE(mm.Menu.Screens.Popup_OnlineMode_Error_NotLatestVersion->activeSelf());
}

}  // namespace
