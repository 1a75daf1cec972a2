// The app shell's screens as a person meets them: on a 16:9 and a 19.5:9 screen every
// control of the screen in front is on the screen, is what a click at its middle
// reaches and stands apart from the others; the words are the table's, in the current
// language, and a language chosen in the options reaches every screen already built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchPad.h"
#include "engine/localisation/Localization.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/ScreenCheck.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIPointer.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/GDPRManager.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/menus/MenuManager.h"
#include "game/match/MultiplayerManager.h"
#include "game/shell/OptionsManager.h"
#include "game/shell/PauseManager.h"
#include "game/shell/StartManager.h"
#include "game/menus/FreeGoldOffer.h"
#include "game/menus/ShopManager.h"
#include "services/Advertising.h"
#include "services/ServicesSettings.h"
#include "tests/support/TestFolder.h"
#include "tests/support/WaitFor.h"

using namespace engine;
using namespace game;

namespace {

const Vector2 kScreens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}};

bool IsControl(const GameObject& go) { return UIPointer::HandlerOf(go) != nullptr; }

bool IsUnder(const GameObject& go, const GameObject& root) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// What a person would find wrong with the screen in front (off the screen, not the hit
// at its centre, on top of another control), and how many controls of `screen` they
// can work.
std::vector<std::string> Faults(const GameObject& screen, Vector2 size, int* controls = nullptr) {
    std::vector<std::string> faults;
    for (const ScreenFault& f : ScreenCheck::Run(size, nullptr)) faults.push_back(f.Line(size));
    int count = 0;
    for (const UIElement& e : ScreenCheck::Interactive(size))
        if (IsUnder(*e.object, screen) && UIPointer::Obstacle(*e.object, size).empty()) ++count;
    if (controls) *controls = count;
    return faults;
}

// Every text under `root`: no raw term of the table, and a shown caption shows its
// term's words in the current language.
std::vector<std::string> WordFaults(const GameObject& root) {
    std::vector<std::string> faults;
    std::vector<const GameObject*> stack{&root};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        for (const Transform* child : go->transform().children()) stack.push_back(&child->gameObject());
        const Text* text = go->GetComponent<Text>();
        if (!text) continue;
        if (Localization::HasTerm(text->text())) faults.push_back(go->name() + " shows the raw term " + text->text());
        // A hidden caption catches up when it shows.
        if (const LocalizedText* caption = go->GetComponent<LocalizedText>();
            caption && go->activeInHierarchy() && text->text() != Localization::GetTranslation(caption->term()))
            faults.push_back(go->name() + " shows \"" + text->text() + "\", not " + caption->term() + " in " +
                             Localization::CurrentLanguage());
    }
    return faults;
}

class ShellScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshTestFolder("sauria-shell-screens");
        Runtime::Reset();
        GlobalVariablesManager::ResetForTests();
        Localization::Reset();
        content::RegisterAll();
        services::ServicesSettings::SetCurrent({});
        Application::SetPersistentDataPath(dir.string());
        Application::SetSystemLanguage("English");
        SaveFile::Reload();
    }
    void TearDown() override {
        Runtime::Reset();
        GlobalVariablesManager::ResetForTests();
        Application::SetSystemLanguage("English");
        std::filesystem::remove_all(dir);
    }

    template <class Pred>
    static bool StepUntil(Pred pred, int maxFrames = 900) {
        return testsupport::StepUntil(pred, maxFrames);
    }
    static GameObject& Find(const char* name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    static bool Shown(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go && go->activeInHierarchy();
    }
    static bool Press(const char* name) {
        const bool pressed = UI::PressButton(name);
        Runtime::Run(2);
        return pressed;
    }
    static void ExpectUsable(const GameObject& screen, int expectedControls) {
        for (Vector2 size : kScreens) {
            int controls = 0;
            for (const std::string& fault : Faults(screen, size, &controls)) ADD_FAILURE() << fault;
            EXPECT_EQ(controls, expectedControls) << screen.name() << " at " << size.x << "x" << size.y;
        }
    }
    // Nothing under a modal takes a click: at the middle of each control under it,
    // the click lands on the modal.
    static void ExpectCovered(const GameObject& under, const GameObject& modal) {
        for (Vector2 size : kScreens)
            for (const UIElement& e : UILayout::DrawList(size)) {
                if (!IsControl(*e.object) || !IsUnder(*e.object, under) || e.object->GetComponent<TouchPad>()) continue;
                const Rect& r = e.screen;
                GameObject* hit = UILayout::HitTest({r.x + r.width / 2, r.y + r.height / 2}, size);
                EXPECT_TRUE(hit && IsUnder(*hit, modal)) << e.object->name() << " takes a click through "
                                                         << modal.name() << " at " << size.x << "x" << size.y;
            }
    }
    // An object of that name under root, shown or not.
    static GameObject& FindUnder(const GameObject& root, const std::string& name) {
        std::vector<const GameObject*> stack{&root};
        while (!stack.empty()) {
            const GameObject* go = stack.back();
            stack.pop_back();
            if (go->name() == name) return const_cast<GameObject&>(*go);
            for (const Transform* child : go->transform().children()) stack.push_back(&child->gameObject());
        }
        ADD_FAILURE() << "no " << name << " under " << root.name();
        return const_cast<GameObject&>(root);
    }
    void ToTheMainMenu() {
        SaveFile::Save(StartManager::Key_hasAlreadyPlayedOnce, true);
        SceneManager::LoadScene("StartScreen");
        ASSERT_TRUE(StepUntil([] {
            MenuManager* menu = MenuManager::instance.Get();
            return menu && menu->MainMenu && menu->MainMenu->activeInHierarchy();
        }));
        Runtime::Run(60);
    }

    std::filesystem::path dir;
};

TEST_F(ShellScreensTest, TheLanguageScreenShowsAllSevenLanguagesApartInTheirOwnNames) {
    Application::SetSystemLanguage("German");
    SceneManager::LoadScene("StartScreen");
    ASSERT_TRUE(StepUntil([] { return Shown("LanguageSelectionScreen"); }));
    GameObject& screen = Find("LanguageSelectionScreen");
    ExpectUsable(screen, LanguagesCount);
    for (int n = 0; n < LanguagesCount; ++n) {
        const std::string language = ToString(static_cast<Languages>(n));
        GameObject& button = Find(("Button_Language_" + language).c_str());
        EXPECT_TRUE(button.activeInHierarchy()) << language;
        const Text* caption = nullptr;
        for (const Transform* child : button.transform().children())
            if (!caption) caption = child->gameObject().GetComponent<Text>();
        ASSERT_NE(caption, nullptr) << language;
        EXPECT_FALSE(caption->text().empty()) << language;
        EXPECT_FALSE(Localization::HasTerm(caption->text())) << language;
    }
    for (const std::string& fault : WordFaults(Find("Canvas_StartScreen"))) ADD_FAILURE() << fault;

    // The privacy button stands beside the languages; its notice over all of them.
    ExpectUsable(Find("Canvas_StartScreen"), LanguagesCount + 1);
    ASSERT_TRUE(Press("Button_ShowPrivacyNotice"));
    GameObject& notice = *GDPRManager::instance->Notice.GDPR_Intro_OstrelAnalytics;
    ExpectUsable(notice, 3);  // the two links and close
    ExpectCovered(screen, notice);
    ExpectCovered(Find("Button_ShowPrivacyNotice"), notice);
}

TEST_F(ShellScreensTest, EveryScreenOfTheMenuIsUsableOnWideAndNarrowScreens) {
    ToTheMainMenu();
    MenuManager& menu = *MenuManager::instance;
    // Profile, options; customise, play, shop; the camera's touchpad; and the free-gold
    // offer when it shows.
    ExpectUsable(*menu.MainMenu, 6);
    FreeGoldOffer::instance->Button_FreeCoinsRewardVideo->SetActive(true);
    ExpectUsable(*menu.MainMenu, 7);

    ASSERT_TRUE(Press("Profile_Avatar"));
    ExpectUsable(*menu.ProfileMenu, 3);
    ASSERT_TRUE(Press("Profile_Cancel"));

    FreeGoldOffer::instance->onRewardVideoCompleteMethod(true);
    GameObject& popup = *FreeGoldOffer::instance->Popup_ReceiveFreeGoldReward;
    ExpectUsable(popup, 1);
    ExpectCovered(*menu.MainMenu, popup);
    ASSERT_TRUE(Press("Button_OK_ReceiveFreeGoldReward"));

    // The shop covers the main menu; it shows one page at a time, with a button to the other.
    // What a fight pays is what the match manager pays.
    MultiplayerManager::instance->RewardGold_VS_AI = 200;
    ASSERT_TRUE(Press("Button_Shop"));
    ShopManager& shop = *ShopManager::instance;
    EXPECT_EQ(shop.Text_Gold_Victory->text(), "+200");
    EXPECT_EQ(shop.Text_Gold_Defeat->text(), "+50");
    ExpectUsable(*shop.ShopMenu, 2);
    ExpectCovered(*menu.MainMenu, *shop.ShopMenu);
    EXPECT_TRUE(Shown("Button_Shop_Customisation"));
    ASSERT_TRUE(Press("Button_Shop_Customisation"));
    ExpectUsable(*shop.ShopMenu, 2);
    EXPECT_TRUE(Shown("Button_Shop_Gold"));
    ASSERT_TRUE(Press("Button_Back_Shop"));

    OptionsManager& options = *OptionsManager::instance;
    options.OpenOptionsMenu();
    // Two arrows for each of the graphics and the language, two sliders, consent,
    // privacy, credits, close and OK.
    ExpectUsable(*options.MainMenu, 11);
    ASSERT_TRUE(Press("Button_Credits"));
    ExpectUsable(*options.CreditsMenu, 1);
    ASSERT_TRUE(Press("Button_Back_Credits"));
    ASSERT_TRUE(Press("Button_Graphics_FlecheDroite"));
    ASSERT_TRUE(Press("Button_Menu_Close"));
    ExpectUsable(*options.PopupApplyChanges, 2);
    ExpectCovered(*options.MainMenu, *options.PopupApplyChanges);
    ASSERT_TRUE(Press("Button_ApplyChanges_No"));

    options.OpenOptionsMenu();
    ASSERT_TRUE(Press("Button_PrivacyNotice"));
    // The notice takes the options window's place and gives it back when it closes.
    GameObject& notice = *AnalyticsManager::instance->Notice.GDPR_Intro_OstrelAnalytics;
    ExpectUsable(notice, 3);
    EXPECT_FALSE(options.Window->activeInHierarchy());
    ASSERT_TRUE(Press("Button_Close_Dialog_Intro_OstrelAnalytics"));
    EXPECT_TRUE(StepUntil([&] { return options.Window->activeInHierarchy(); }, 60));
    ExpectUsable(*options.MainMenu, 11);  // the notice, flattened shut, covers nothing
}

TEST_F(ShellScreensTest, ThePauseButtonAndMenuAreUsable) {
    ToTheMainMenu();
    // As in a fight: the main menu has made way.
    MenuManager::instance->MainMenu->SetActive(false);
    PauseManager& pause = *PauseManager::instance;
    pause.SetButtonPauseIsShowing(true);
    ExpectUsable(*pause.CanvasPause, 1);
    pause.Button_Pause->SetActive(false);
    pause.PauseMenu->SetActive(true);
    ExpectUsable(*pause.CanvasPause, 3);  // continue, options, quit
    for (const std::string& fault : WordFaults(*pause.CanvasPause)) ADD_FAILURE() << fault;
}

TEST_F(ShellScreensTest, EveryLanguageShowsTheTablesWordsOnEveryShellScreen) {
    ToTheMainMenu();
    // Built hidden or shown, each screen's words are checked, in each language.
    const std::vector<GameObject*> roots{&Find("MenuManager"), &OptionsManager::instance->gameObject(),
                                         &PauseManager::instance->gameObject(),
                                         &AnalyticsManager::instance->gameObject()};
    for (int n = 0; n < LanguagesCount; ++n) {
        OptionsManager::instance->SetLanguage(static_cast<Languages>(n));
        for (GameObject* root : roots)
            for (const std::string& fault : WordFaults(*root)) ADD_FAILURE() << fault;
    }
}

TEST_F(ShellScreensTest, ALanguageConfirmedInTheOptionsReachesTheScreensAlreadyBuilt) {
    ToTheMainMenu();
    MenuManager& menu = *MenuManager::instance;
    OptionsManager& options = *OptionsManager::instance;
    ASSERT_EQ(Localization::CurrentLanguage(), "English");
    const auto shown = [](const char* name) { return Find(name).GetComponent<Text>()->text(); };
    const Text& language = *FindUnder(*options.MainMenu, "Language_CurrentText").GetComponent<Text>();
    const std::string graphics = options.Graphics_CurrentText->text();
    options.OpenOptionsMenu();
    EXPECT_EQ(language.text(), "English");

    ASSERT_TRUE(Press("Button_Language_FlecheDroite"));
    EXPECT_EQ(language.text(), "Português") << "the row names the language at once";
    ASSERT_TRUE(Press("Button_Menu_OK"));
    ASSERT_EQ(Localization::CurrentLanguage(), "Portuguese");
    EXPECT_TRUE(menu.MainMenu->activeInHierarchy());
    EXPECT_EQ(shown("Button_FIGHT_Caption"), "JOGAR");
    EXPECT_NE(options.Graphics_CurrentText->text(), graphics);
    EXPECT_EQ(options.Graphics_CurrentText->text(),
              Localization::GetTranslation(OptionsManager::QualityTerm(options.Current_QualityLevelIndex)));
    // Screens built before the change and not shown since follow it when they show.
    ASSERT_TRUE(Press("Button_Shop"));
    EXPECT_EQ(shown("Button_Back_Shop_Caption"), "VOLTAR");
    for (const std::string& fault : WordFaults(Find("MenuManager"))) ADD_FAILURE() << fault;
    for (const std::string& fault : WordFaults(options.gameObject())) ADD_FAILURE() << fault;
}

}  // namespace
