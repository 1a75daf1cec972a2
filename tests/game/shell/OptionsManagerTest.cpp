/*
 * Runs the options menu against a real save file in a fresh folder and checks what reaches the
 * mixer, the quality level, the frame rate, the language, the camera and the disk. Saved values,
 * or defaults where there are none, flow into the menu when it starts and take effect at once, as
 * does a later change. Only OK writes to disk; answering No puts the old values back, and a forced
 * close leaves the new ones in effect but unsaved. Saves and the memory size must be set before
 * NewOptions, because it runs the frame in which the manager reads them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/localisation/Localization.h"
#include "engine/save/SaveFile.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/shell/OptionsManager.h"
#include "game/shell/PauseManager.h"
#include "game/player/CameraManager.h"
#include "game/player/FighterHooks.h"
#include "game/player/PlayerManager.h"
#include "tests/support/TestFolder.h"

using namespace engine;
using namespace game;

namespace {

// The header names are the ones passed to SetCurrentLanguage. Only English and French have a
// distinct text in each row; a one-letter column such as Thai can show which language is in use
// but not which quality level.
constexpr const char* kTranslations = "Term,English,Portuguese,French,Hindi,Thai,Indonesian,Korean\n"
                                      "Options_GRAPHICS_POWER_SAVING,POWER SAVING,p,ECONOMIE,h,t,i,k\n"
                                      "Options_GRAPHICS_BEST_PERFORMANCE,BEST PERFORMANCE,p,PERFORMANCES,h,t,i,k\n"
                                      "Options_GRAPHICS_BALANCED,BALANCED,p,EQUILIBRE,h,t,i,k\n"
                                      "Options_GRAPHICS_BEST_QUALITY,BEST QUALITY,p,QUALITE,h,t,i,k\n";

// Gives each test its own save folder and a known start: Menu state, English, four quality levels
// and enough memory for the highest one. A test that needs other conditions changes them before it
// calls NewOptions.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshTestFolder("sauria-options");
        Runtime::Reset();
        Application::SetPersistentDataPath(dir.string());
        // Has to follow the path change, so that the values in memory come from the new folder and
        // not from the one used before.
        SaveFile::Reload();
        GlobalVariablesManager::ResetForTests();
        GlobalVariablesManager::SetCurrentGameState(GameState::Menu);
        ASSERT_TRUE(Localization::LoadFromString(kTranslations));
        Localization::SetCurrentLanguage("English");
        // Four names make 3 the highest level index.
        QualitySettings::SetNames({"Power saving", "Performance", "Balanced", "Quality"});
        // Above the 5100 MB limit, so the default is the highest level unless a test lowers the
        // memory.
        SystemInfo::SetSystemMemorySize(6000);
        // Starts at 0 with the same range as the volume slider, -80 to 20.
        AudioMixer::Expose(OptionsManager::MixerMasterVolume, 0, -80, 20);
    }
    void TearDown() override {
        // Comes first because a sink may hold a reference to a local of the test body, which is
        // already gone here; a line logged during the reset would write into it.
        SetLogSink(nullptr);
        Runtime::Reset();
        std::filesystem::remove_all(dir);
    }

    // Builds the tree the manager expects and returns it already started. The references, slider
    // ranges and listeners have to be in place before the step at the end, in which the saved or
    // default values are applied. The two sliders are also kept in the fixture, so a test can move
    // them as a player would.
    OptionsManager* NewOptions() {
        GameObject* root = GameObject::Create("OptionsManager");
        GameObject* canvas = root->CreateChild("CanvasOptions");
        auto* o = root->AddComponent<OptionsManager>();
        o->CanvasOptions = canvas;
        o->Window = canvas->CreateChild("Window");
        o->MainMenu = o->Window->CreateChild("MainMenu");
        o->CreditsMenu = o->Window->CreateChild("CreditsMenu");
        o->PopupApplyChanges = canvas->CreateChild("PopupApplyChanges");
        o->GlobalVolume = root->CreateChild("GlobalVolume");
        o->Graphics_CurrentText = o->MainMenu->CreateChild("Graphics_CurrentText")->AddComponent<Text>();
        volume = o->MainMenu->CreateChild("Slider_Volume")->AddComponent<Slider>();
        volume->SetMinValue(-80);
        volume->SetMaxValue(20);
        sensitivity = o->MainMenu->CreateChild("Slider_Sensitivity")->AddComponent<Slider>();
        sensitivity->SetMinValue(0.1f);
        sensitivity->SetMaxValue(3);
        o->Slider_Volume = volume;
        o->Slider_Sensitivity = sensitivity;
        // The listeners outlive this function, so they capture the reference by value and not the
        // local variable.
        engine::Ref<OptionsManager> ref(o);
        volume->AddListener([ref](float v) { ref->OnSliderValueChanged_Volume(v); });
        sensitivity->AddListener([ref](float v) { ref->OnSliderValueChanged_CameraSensitivity(v); });
        Runtime::Step();
        return o;
    }
    // The fallback of -1000 lies far outside the mixer's range, so a missing parameter cannot pass
    // for a real volume.
    static float Mixer() { return AudioMixer::GetFloat(OptionsManager::MixerMasterVolume).value_or(-1000); }

    std::filesystem::path dir;
    Slider* volume = nullptr;
    Slider* sensitivity = nullptr;
};

// The cases sit on both sides of the two limits. From 5100 MB the highest level is taken, from
// 3100 MB one below it, and under that two below it, with 0 as the floor: 3099 MB with highest
// level 1 gives 1 - 2 = -1, raised to 0.
TEST(OptionsDefaults, QualityByMemoryNeverNegative) {
    struct Case {
        int memory;
        int maxIndex;
        int expected;
    };
    for (const Case& c : std::vector<Case>{{5100, 3, 3},
                                           {9000, 3, 3},
                                           {5099, 3, 2},
                                           {3100, 3, 2},
                                           {3099, 3, 1},
                                           {512, 3, 1},
                                           {3099, 1, 0},
                                           {3099, 0, 0},
                                           {3100, 0, 0}})
        EXPECT_EQ(OptionsManager::DefaultQualityFor(c.memory, c.maxIndex), c.expected)
            << c.memory << " MB, highest level " << c.maxIndex;
}

// Seven languages have the indices 0 to 6, so one step past either end lands on the other.
TEST(OptionsDefaults, LanguageWraps) {
    EXPECT_EQ(OptionsManager::WrapLanguageIndex(7), 0);
    EXPECT_EQ(OptionsManager::WrapLanguageIndex(-1), 6);
    EXPECT_EQ(OptionsManager::WrapLanguageIndex(3), 3);
}

TEST_F(OptionsTest, FirstRunAppliesTheDefaultsAndKeepsTheStartUpsLanguage) {
    Localization::SetCurrentLanguage("French");  // the start-up's choice, not saved yet
    // Between the two limits, so the default is one below the highest level: 3 - 1 = 2, whose
    // label in French is EQUILIBRE.
    SystemInfo::SetSystemMemorySize(4000);
    OptionsManager* o = NewOptions();
    EXPECT_FALSE(o->CanvasOptions->activeSelf());
    EXPECT_EQ(o->MaxQualityLevelIndex, 3);
    EXPECT_EQ(o->Current_QualityLevelIndex, 2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(o->CurrentLanguage, Languages::French);
    EXPECT_EQ(Localization::CurrentLanguage(), "French");
    EXPECT_EQ(o->Graphics_CurrentText->text(), "EQUILIBRE");
    EXPECT_FLOAT_EQ(o->GetOptions_CameraSensitivityMultiplier(), 1);
    EXPECT_FALSE(SaveFile::HasKey(OptionsManager::Key_Language)) << "nothing written before OK";

    // A language the start-up sets after the options started is followed too.
    Localization::SetCurrentLanguage("Thai");
    // No frame runs after the language change, so the manager must hear of it directly and not by
    // polling.
    EXPECT_EQ(o->CurrentLanguage, Languages::Thai);
    EXPECT_EQ(o->Graphics_CurrentText->text(), "t") << "the graphics label in the new language";
}

TEST_F(OptionsTest, SavedSettingsReachTheMixerAndTheCameraWithoutSliderNotices) {
    // The explicit type matters, since the value is stored and loaded by type; a later test reads
    // this key back as the same std::int32_t.
    SaveFile::Save(OptionsManager::Key_QualityLevelIndex, std::int32_t{0});
    SaveFile::Save(OptionsManager::Key_MasterVolume, -12.5f);
    SaveFile::Save(OptionsManager::Key_Camera_Sensitivity_Multiplier, 1.7f);
    SaveFile::Save(OptionsManager::Key_Language, Languages::Korean);
    // The sliders already stand on the saved values: no change notice would fire.
    OptionsManager* o = NewOptions();
    EXPECT_FLOAT_EQ(Mixer(), -12.5f);
    EXPECT_FLOAT_EQ(volume->value(), -12.5f);
    EXPECT_FLOAT_EQ(sensitivity->value(), 1.7f);
    EXPECT_FLOAT_EQ(fighter_hooks::Options_CameraSensitivityMultiplier(), 1.7f) << "what the fight camera reads";
    // Level 0 lowers the frame rate from 60 to 30 and switches the GlobalVolume object off.
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    EXPECT_FALSE(o->GlobalVolume->activeSelf());
    EXPECT_EQ(o->CurrentLanguage, Languages::Korean);
    EXPECT_EQ(Localization::CurrentLanguage(), "Korean");
}

TEST_F(OptionsTest, ASavedQualityAboveTheHighestBecomesZero) {
    // With 3 as the highest index, 9 is treated as invalid and falls to 0; it is not cut down to
    // 3.
    SaveFile::Save(OptionsManager::Key_QualityLevelIndex, std::int32_t{9});
    EXPECT_EQ(NewOptions()->Current_QualityLevelIndex, 0);
}

TEST_F(OptionsTest, ArrowsWrap) {
    OptionsManager* o = NewOptions();
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it must be removed once the test body ends; TearDown
    // does that.
    SetLogSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    // Written straight into the field, which applies nothing; the arrow then steps from 3 past the
    // end to 0 and applies that level.
    o->Current_QualityLevelIndex = 3;
    o->OnClick_Button_Graphics_FlecheDroite();
    EXPECT_EQ(o->Current_QualityLevelIndex, 0);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    EXPECT_EQ(o->Graphics_CurrentText->text(), "POWER SAVING");
    EXPECT_FALSE(o->GlobalVolume->activeSelf());
    ASSERT_GE(lines.size(), 2u);
    // Reads the last two lines only, so other messages logged earlier do not matter.
    EXPECT_EQ(lines[lines.size() - 2], "OptionsManager : UpdateQuality() = Level = 0");
    EXPECT_EQ(lines.back(), "OptionsManager : UpdateQuality() = Power saving");
    o->OnClick_Button_Graphics_FlecheGauche();
    EXPECT_EQ(o->Current_QualityLevelIndex, 3);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_TRUE(o->GlobalVolume->activeSelf());

    // Korean is the last language, so one step right wraps to English and one step left returns.
    o->SetLanguage(Languages::Korean);
    o->OnClick_Button_Language_FlecheDroite();
    EXPECT_EQ(o->CurrentLanguage, Languages::English);
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    o->OnClick_Button_Language_FlecheGauche();
    EXPECT_EQ(o->CurrentLanguage, Languages::Korean);
}

TEST_F(OptionsTest, OkSavesTheFourKeysAndCloseOnlyAsksAboveTheThreshold) {
    OptionsManager* o = NewOptions();
    o->OpenOptionsMenu();
    EXPECT_TRUE(GlobalVariablesManager::AMenuIsAlreadyOpen);
    // A real change that takes effect in the mixer but stays under the threshold, so closing
    // neither asks nor saves.
    volume->SetValue(volume->value() + 0.01f);
    o->OnClick_Button_Menu_Close();
    EXPECT_FALSE(o->PopupApplyChanges->activeSelf()) << "0.01 is no change";
    EXPECT_FALSE(o->CanvasOptions->activeSelf());
    EXPECT_FALSE(SaveFile::HasKey(OptionsManager::Key_MasterVolume));
    EXPECT_FLOAT_EQ(Mixer(), 0.01f) << "the moved value stays in effect";

    o->OpenOptionsMenu();
    volume->SetValue(-20);
    o->OnClick_Button_Language_FlecheDroite();
    // Taken after the slider and the language have moved, so the difference counts the writes made
    // by OK alone.
    const long writesBefore = SaveStore::Instance().WriteCount();
    o->OnClick_Button_Menu_OK();
    EXPECT_FALSE(o->CanvasOptions->activeSelf());
    EXPECT_EQ(SaveStore::Instance().WriteCount(), writesBefore + 1) << "the four keys in one write";
    // On disk, from that one write.
    std::ifstream file(SaveStore::Instance().FilePath());
    // Parsing without exceptions turns a missing or broken file into a discarded value, which is
    // not an object, so the checks below fail with a message and the test does not end on a throw.
    nlohmann::json saved = nlohmann::json::parse(file, nullptr, false);
    for (const char* key : {OptionsManager::Key_QualityLevelIndex, OptionsManager::Key_Camera_Sensitivity_Multiplier,
                            OptionsManager::Key_MasterVolume, OptionsManager::Key_Language})
        EXPECT_TRUE(saved.is_object() && saved.contains(key)) << key << " in " << saved.dump();
    // Each fallback from here on differs from the value expected, so a key that was not saved
    // cannot pass: -1 for the level, 0 against 1 and -20, and English against Portuguese.
    EXPECT_EQ(SaveFile::Load<std::int32_t>(OptionsManager::Key_QualityLevelIndex, -1), o->Current_QualityLevelIndex);
    EXPECT_FLOAT_EQ(SaveFile::Load<float>(OptionsManager::Key_Camera_Sensitivity_Multiplier, 0), 1);
    EXPECT_FLOAT_EQ(SaveFile::Load<float>(OptionsManager::Key_MasterVolume, 0), -20);
    EXPECT_EQ(SaveFile::Load<Languages>(OptionsManager::Key_Language, Languages::English), Languages::Portuguese);
}

TEST_F(OptionsTest, NoUndoesSensitivityInTheSliderAndTheLiveCamera) {
    OptionsManager* o = NewOptions();
    // Has to come before the menu opens, because the state decides whether the menu lock is taken.
    GlobalVariablesManager::SetCurrentGameState(GameState::VS_AI_InGame);
    GameObject* fighter = GameObject::Create("Fighter");
    auto* player = fighter->AddComponent<PlayerManager>();
    auto* camera = GameObject::Create("Camera")->AddComponent<CameraManager>();
    player->CameraManager = camera;
    // The route from the options to the live camera: the slider's change reaches it through the
    // local player's CameraManager reference.
    GlobalVariablesManager::SetLocalPlayerManagerInstance(player);
    GameObject* pauseRoot = GameObject::Create("PauseManager");
    auto* pause = pauseRoot->AddComponent<PauseManager>();
    pause->PauseMenu = pauseRoot->CreateChild("PauseMenu");

    o->OpenOptionsMenu();
    EXPECT_FALSE(GlobalVariablesManager::AMenuIsAlreadyOpen) << "no menu lock in a fight";
    // Moves from 1 to 2.5, well above the threshold, so closing must ask first.
    sensitivity->SetValue(2.5f);
    EXPECT_FLOAT_EQ(camera->Options_CameraSensitivityMultiplier, 2.5f) << "the live camera at once";
    o->OnClick_Button_Menu_Close();
    ASSERT_TRUE(o->PopupApplyChanges->activeSelf());
    o->OnClick_Button_ApplyChanges_No();
    // Both the slider and the camera must return to the value from before the menu opened; undoing
    // only one would leave the menu showing something other than what the fight uses.
    EXPECT_FLOAT_EQ(sensitivity->value(), 1);
    EXPECT_FLOAT_EQ(camera->Options_CameraSensitivityMultiplier, 1);
    EXPECT_FALSE(SaveFile::HasKey(OptionsManager::Key_Camera_Sensitivity_Multiplier));
    EXPECT_TRUE(pause->PauseMenu->activeSelf()) << "back to the pause menu";
}

TEST_F(OptionsTest, ForcedCloseKeepsWhatIsInEffectUnsaved) {
    OptionsManager* o = NewOptions();
    o->OpenOptionsMenu();
    volume->SetValue(-30);
    // Skips the question that an ordinary close would ask after a change this large, and it
    // neither saves nor undoes the volume.
    o->ForceCloseOptionsMenu();
    EXPECT_FALSE(o->CanvasOptions->activeSelf());
    EXPECT_FLOAT_EQ(Mixer(), -30);
    EXPECT_TRUE(GlobalVariablesManager::AMenuIsAlreadyOpen) << "the lock is not its to clear";
    EXPECT_FALSE(SaveFile::HasKey(OptionsManager::Key_MasterVolume));
}

}  // namespace
