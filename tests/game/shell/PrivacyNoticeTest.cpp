// The privacy notice on the start screen (GDPRManager) and from the options (the
// analytics manager's): its links, and where closing it leads.
#include "tests/game/match/MultiplayerManagerTestSupport.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/UI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/FadeManager.h"
#include "game/shell/GDPRManager.h"
#include "game/shell/OptionsManager.h"
#include "game/shell/StartManager.h"

using namespace engine;
using namespace game;
using GVM = GlobalVariablesManager;

namespace {

constexpr int kCloseFrames = 30;  // the 0.3 s closing wait, and a little

class PrivacyNoticeTest : public matchtest::FightWorld {};

TEST_F(PrivacyNoticeTest, OnTheStartScreenClosingSavesTheFlagAndGoesOnToTheMenuOnce) {
    SceneManager::LoadScene("StartScreen");
    Runtime::Step();
    GDPRManager* gdpr = GDPRManager::instance.Get();
    ASSERT_NE(gdpr, nullptr);
    GameObject* dialog = gdpr->Notice.GDPR_Intro_OstrelAnalytics.Get();
    EXPECT_FALSE(dialog->activeSelf()) << "hidden before its first frame";
    ASSERT_TRUE(UI::PressButton("Button_ShowPrivacyNotice"));
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(dialog->transform().localScale(), Vector3::One());

    ASSERT_TRUE(UI::PressButton("PrivacyPolicy_Ostrel"));
    EXPECT_TRUE(dialog->activeSelf()) << "a link leaves the dialog open";
    ASSERT_FALSE(Application::OpenedURLs().empty());

    LogCapture log;
    const int clicks = AudioRecorder::Count("Click_Select");
    gdpr->OnClick_Button_Close_Dialog_Intro_OstrelAnalytics();
    gdpr->OnClick_Button_Close_Dialog_Intro_OstrelAnalytics();  // pressed twice
    EXPECT_EQ(AudioRecorder::Count("Click_Select"), clicks + 1);
    Runtime::Run(kCloseFrames);
    EXPECT_TRUE(SaveFile::Load<bool>(PrivacyNotice::Key_hasSeenOstrelAnalyticsGDPR, false));
    EXPECT_EQ(log.Count("hasSeenOstrelAnalyticsGDPR"), 1) << "GDPRManager logs its save, once";
    EXPECT_NEAR(dialog->transform().localScale().y, 0, 1e-4) << "flattened, still active";
    EXPECT_TRUE(dialog->activeSelf());
    FadeManager* fade = FadeManager::instance.Get();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->FadeNoir->activeSelf());
    EXPECT_GE(StepUntil([] { return GVM::CurrentGameState == GameState::Menu; }, 900), 0) << "the start-up went on";
    Runtime::Run(120);
    int menus = 0;
    for (const Scene& scene : SceneManager::LoadedScenes()) menus += scene.name == "Menu" ? 1 : 0;
    EXPECT_EQ(menus, 1) << "the notice and the start-up load the menu once between them";
}

TEST_F(PrivacyNoticeTest, FromTheOptionsClosingGivesTheWindowBack) {
    SceneManager::LoadScene("Menu");
    Runtime::Run(5);
    AnalyticsManager* analytics = AnalyticsManager::instance.Get();
    OptionsManager* options = OptionsManager::instance.Get();
    ASSERT_TRUE(analytics && options);
    ASSERT_TRUE(UI::PressButton("Button_Options"));
    ASSERT_GE(StepUntil([&] { return options->CanvasOptions->activeSelf(); }, 60), 0);
    ASSERT_TRUE(UI::PressButton("Button_PrivacyNotice"));
    GameObject* dialog = analytics->Notice.GDPR_Intro_OstrelAnalytics.Get();
    ASSERT_TRUE(dialog->activeSelf());
    options->Window->SetActive(false);
    const long writes = SaveStore::Instance().WriteCount();
    const int clicks = AudioRecorder::Count("Click_Select");
    ASSERT_TRUE(UI::PressButton("Button_Close_Dialog_Intro_OstrelAnalytics"));
    Runtime::Run(kCloseFrames);
    EXPECT_TRUE(options->Window->activeSelf());
    EXPECT_EQ(AudioRecorder::Count("Click_Select"), clicks + 2) << "the close button, then the window's return";
    EXPECT_EQ(SaveStore::Instance().WriteCount(), writes) << "the flag belongs to the start screen";
    EXPECT_EQ(GVM::CurrentGameState, GameState::Menu);
}

}  // namespace
