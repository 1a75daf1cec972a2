/*
 * Keeps four player settings (graphics quality, master volume, camera sensitivity and language)
 * and applies each change at once, before it is saved. Start loads them, and opening the screen
 * copies the Current_ values into the Previous_ fields. Closing either writes the Current_ values
 * to the save file or puts the Previous_ ones back, and the close button asks first when the two
 * sets differ. The way out leads to the main menu or back to the pause menu, depending on the game
 * state.
 */
#include "game/shell/OptionsManager.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/localisation/Localization.h"
#include "engine/save/SaveFile.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/managers/AudioManager.h"
#include "game/interfaces/Installed.h"
#include "game/managers/ManagerInstance.h"
#include "game/interfaces/IMainMenu.h"
#include "game/shell/PauseManager.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "services/Advertising.h"

namespace game {

namespace {

using GVM = GlobalVariablesManager;

// An empty reference is passed over, so the callers need no checks of their own.
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* o = go.Get()) o->SetActive(shown);
}

AudioManager* Audio() { return AudioManager::instance.Get(); }

void PlaySelect() {
    if (AudioManager* audio = Audio()) audio->Play_Click_Select();
}

}  // namespace

// Counts down from the highest level by memory. With six levels (highest index 5), 6000 MB gives
// 5, 4000 MB gives 4 and 2000 MB gives 3. With two levels, 2000 MB would give -1, which becomes 0.
std::int32_t OptionsManager::DefaultQualityFor(int systemMemoryMegabytes, std::int32_t maxQualityLevelIndex) {
    std::int32_t level = maxQualityLevelIndex - 2;
    if (systemMemoryMegabytes >= 5100)
        level = maxQualityLevelIndex;
    else if (systemMemoryMegabytes >= 3100)
        level = maxQualityLevelIndex - 1;
    // With fewer than three levels the lowest stands in.
    return level < 0 ? 0 : level;
}

// Wraps to the opposite end and is not a modulo: -1 and -5 both give the last language,
// LanguagesCount and anything above it give 0.
std::int32_t OptionsManager::WrapLanguageIndex(std::int32_t index) {
    if (index < 0) return LanguagesCount - 1;
    if (index >= LanguagesCount) return 0;
    return index;
}

// Null means a level without a name of its own, possible when the engine has more than four
// levels. Callers then leave the label as it is.
const char* OptionsManager::QualityTerm(std::int32_t index) {
    static const char* const kTerms[] = {"Options_GRAPHICS_POWER_SAVING", "Options_GRAPHICS_BEST_PERFORMANCE",
                                         "Options_GRAPHICS_BALANCED", "Options_GRAPHICS_BEST_QUALITY"};
    return index >= 0 && index < 4 ? kTerms[index] : nullptr;
}

// ---- lifetime --------------------------------------------------------------------------------

void OptionsManager::Awake() {
    // A duplicate leaves here, before it can install itself as the sensitivity source or subscribe
    // to language changes.
    if (!ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, true)) return;
    Installed<ICameraSensitivity>::Install(*this, *this);
    // A language set from elsewhere (the start-up's choice) is the one in force here too.
    engine::Ref<OptionsManager> self(this);
    // The listener reaches this object through a checked reference, so a call that comes after its
    // destruction does nothing.
    languageListener_ = engine::Localization::Subscribe([self] {
        OptionsManager* options = self.Get();
        if (!options) return;
        Languages language;
        // A language the enum does not know leaves both fields at their last value; the label is
        // still rewritten.
        if (TryParseLanguage(engine::Localization::CurrentLanguage(), &language)) {
            options->CurrentLanguage = language;
            options->Current_LanguageIndex = static_cast<std::int32_t>(language);
        }
        // The graphics label is written by code, not kept by a caption: rewrite it.
        options->ShowQualityName();
    });
}

void OptionsManager::OnDestroy() {
    // 0 stands for no subscription, so there is nothing to remove.
    if (languageListener_ != 0) engine::Localization::Unsubscribe(languageListener_);
    languageListener_ = 0;
}

void OptionsManager::Start() {
    // A copy on its way out must not load: it would apply the saved settings over the ones in
    // force.
    if (instance.Get() != this) return;
    ResetAll();
    const std::int32_t levels = static_cast<std::int32_t>(engine::QualitySettings::Names().size());
    // Has to be set before the next two calls: the default level is counted down from it and
    // UpdateQuality wraps against it. An empty list of levels gives 0.
    MaxQualityLevelIndex = levels > 0 ? levels - 1 : 0;
    DefaultQualityLevel = DefaultQualityFor(engine::SystemInfo::SystemMemorySize(), MaxQualityLevelIndex);
    LoadSettings();
}

void OptionsManager::LoadSettings() {
    Current_QualityLevelIndex = engine::SaveFile::Load<std::int32_t>(Key_QualityLevelIndex, DefaultQualityLevel);
    UpdateQuality();
    ApplyMasterVolume(engine::SaveFile::Load<float>(Key_MasterVolume, 0.0f));
    ApplyCameraSensitivity(engine::SaveFile::Load<float>(Key_Camera_Sensitivity_Multiplier, 1.0f));
    if (std::optional<Languages> saved = engine::SaveFile::TryLoad<Languages>(Key_Language)) {
        CurrentLanguage = *saved;
    } else {
        // First run: the language the start-up chose (or the device's) is kept, not
        // replaced by the template's.
        Languages inForce;
        if (TryParseLanguage(engine::Localization::CurrentLanguage(), &inForce)) CurrentLanguage = inForce;
    }
    // A saved number outside the known languages is brought into range before it is cast back to
    // the enum. SetLanguage then rewrites CurrentLanguage from the corrected index.
    Current_LanguageIndex = WrapLanguageIndex(static_cast<std::int32_t>(CurrentLanguage));
    SetLanguage(static_cast<Languages>(Current_LanguageIndex));
    char volume[32];
    // %g keeps the log short: 0.5 prints as "0.5", where std::to_string would give "0.500000".
    std::snprintf(volume, sizeof volume, "%g", static_cast<double>(Current_MasterVolume));
    char sensitivity[32];
    std::snprintf(sensitivity, sizeof sensitivity, "%g", static_cast<double>(Current_CameraSensitivity_Multiplier));
    engine::Log("OptionsManager : settings in force: quality " + std::to_string(Current_QualityLevelIndex) +
                ", volume " + volume + ", sensitivity " + sensitivity + ", language " + ToString(CurrentLanguage));
}

// Besides hiding the screen, this makes the main page the active one inside it, so the next
// opening does not begin on the credits or the popup.
void OptionsManager::ResetAll() {
    SetShown(MainMenu, true);
    SetShown(CanvasOptions, false);
    SetShown(CreditsMenu, false);
    SetShown(PopupApplyChanges, false);
}

// ---- settings ----------------------------------------------------------------------------------

void OptionsManager::UpdateQuality() {
    // The arrows step the index without a check and rely on the wrap here. With four levels, left
    // from 0 gives -1 and then 3, and right from 3 gives 4 and then 0. A saved level above the
    // highest one also ends at 0.
    if (Current_QualityLevelIndex == -1) Current_QualityLevelIndex = MaxQualityLevelIndex;
    if (Current_QualityLevelIndex > MaxQualityLevelIndex || Current_QualityLevelIndex < 0)
        Current_QualityLevelIndex = 0;
    engine::Application::SetTargetFrameRate(Current_QualityLevelIndex == 0 ? 30 : 60);
    engine::QualitySettings::SetQualityLevel(Current_QualityLevelIndex);
    // For a level without a name, the label and GlobalVolume stay as the last named level left
    // them. Among the named ones, GlobalVolume is on for 2 and 3 only.
    if (QualityTerm(Current_QualityLevelIndex)) {
        ShowQualityName();
        SetShown(GlobalVolume, Current_QualityLevelIndex >= 2);
    }
    engine::Log("OptionsManager : UpdateQuality() = Level = " + std::to_string(Current_QualityLevelIndex));
    const auto& names = engine::QualitySettings::Names();
    // Read back from the engine, so the log names the level in force there and not the one asked
    // for. An index outside the list logs an empty name.
    const int current = engine::QualitySettings::GetQualityLevel();
    engine::Log(std::string("OptionsManager : UpdateQuality() = ") +
                (current >= 0 && current < static_cast<int>(names.size()) ? names[current] : std::string()));
}

// Kept apart from UpdateQuality so that the language listener can refresh the label without
// setting the quality again.
void OptionsManager::ShowQualityName() {
    const char* term = QualityTerm(Current_QualityLevelIndex);
    engine::Text* label = Graphics_CurrentText.Get();
    if (term && label) label->SetText(engine::Localization::GetTranslation(term));
}

void OptionsManager::SetLanguage(Languages LanguagesToSet) {
    CurrentLanguage = LanguagesToSet;
    // The index is the enum's own number. The two are set together so the arrows can step the
    // index and the save can store the enum.
    Current_LanguageIndex = static_cast<std::int32_t>(LanguagesToSet);
    engine::Localization::SetCurrentLanguage(ToString(LanguagesToSet));
    UpdateQuality();  // the label in the new language
}

void OptionsManager::ApplyMasterVolume(float value) {
    Current_MasterVolume = value;
    // For values that come from code: the slider moves to match, but its change handler is not
    // called.
    if (engine::Slider* slider = Slider_Volume.Get()) slider->SetValueWithoutNotify(value);
    engine::AudioMixer::SetFloat(MixerMasterVolume, value);
}

void OptionsManager::ApplyCameraSensitivity(float value) {
    Current_CameraSensitivity_Multiplier = value;
    if (engine::Slider* slider = Slider_Sensitivity.Get()) slider->SetValueWithoutNotify(value);
    // OpenOptionsMenu fills in this reference outside the menu state. While it is empty, only the
    // stored value changes.
    if (CameraManager* camera = PlayerLocal_CameraManager.Get()) camera->SetCameraSensitivityMultiplier(value);
}

// The slider is the source of this value, so unlike ApplyMasterVolume it is not written back to.
void OptionsManager::OnSliderValueChanged_Volume(float value) {
    Current_MasterVolume = value;
    engine::AudioMixer::SetFloat(MixerMasterVolume, value);
}

void OptionsManager::OnSliderValueChanged_CameraSensitivity(float value) {
    Current_CameraSensitivity_Multiplier = value;
    if (CameraManager* camera = PlayerLocal_CameraManager.Get()) camera->SetCameraSensitivityMultiplier(value);
}

// ---- the screen --------------------------------------------------------------------------------

void OptionsManager::OpenOptionsMenu() {
    SetShown(CanvasOptions, true);
    // Shown separately from the canvas because the consent dialog hides the window alone.
    SetShown(Window, true);
    // Changes take effect at once, so these copies are what CancelChanges goes back to and what
    // CheckIfAnythingChanged compares with.
    Previous_MasterVolume = Current_MasterVolume;
    Previous_QualityIndex = Current_QualityLevelIndex;
    Previous_LanguageIndex = Current_LanguageIndex;
    Previous_CameraSensitivity_Multiplier = Current_CameraSensitivity_Multiplier;
    if (GVM::CurrentGameState == GameState::Menu) {
        GVM::SetAMenuIsAlreadyOpen(true);
    } else {
        PlayerManager* fighter = GVM::LocalPlayerManagerInstance.Get();
        // Taken afresh on each such opening; with no fighter it is emptied, so the camera of an
        // earlier fight is not kept.
        PlayerLocal_CameraManager = fighter ? fighter->CameraManager : engine::Ref<CameraManager>();
    }
}

void OptionsManager::ForceCloseOptionsMenu() { ResetAll(); }

// The floats are compared with a tolerance, the indices exactly. Only the end values count: with
// four levels, four steps right from 1 pass 2, 3 and 0 and return to 1, which is no change.
bool OptionsManager::CheckIfAnythingChanged() const {
    return std::fabs(Current_MasterVolume - Previous_MasterVolume) > ChangeThreshold ||
           std::fabs(Current_CameraSensitivity_Multiplier - Previous_CameraSensitivity_Multiplier) > ChangeThreshold ||
           Current_QualityLevelIndex != Previous_QualityIndex || Current_LanguageIndex != Previous_LanguageIndex;
}

void OptionsManager::CancelChanges() {
    // Going through the Apply methods moves the sliders back as well as the values.
    ApplyMasterVolume(Previous_MasterVolume);
    ApplyCameraSensitivity(Previous_CameraSensitivity_Multiplier);
    // Must be restored before UpdateQuality, which takes its level from this field.
    Current_QualityLevelIndex = Previous_QualityIndex;
    UpdateQuality();
    Current_LanguageIndex = WrapLanguageIndex(Previous_LanguageIndex);
    SetLanguage(static_cast<Languages>(Current_LanguageIndex));
}

void OptionsManager::CloseOptionsMenu() {
    SetShown(CanvasOptions, false);
    if (GVM::CurrentGameState == GameState::Menu) {
        if (IMainMenu* menu = Installed<IMainMenu>::Get()) menu->GoToMainMenu();
    } else if (PauseManager* pause = PauseManager::instance.Get()) {
        // The pause menu was hidden when the options opened, so it is opened again here; the fight
        // stays paused.
        pause->OpenPauseMenu();
    }
}

void OptionsManager::SavePlayerData() {
    // Saved in this order, reaching the disk together.
    engine::SaveFile::Batch batch;
    engine::SaveFile::Save(Key_QualityLevelIndex, Current_QualityLevelIndex);
    engine::SaveFile::Save(Key_Camera_Sensitivity_Multiplier, Current_CameraSensitivity_Multiplier);
    engine::SaveFile::Save(Key_MasterVolume, Current_MasterVolume);
    // LoadSettings takes a missing language key as a first run. Once this has been written, even
    // by a save that changed only the volume, the saved language wins over the start-up's choice.
    engine::SaveFile::Save(Key_Language, CurrentLanguage);
}

void OptionsManager::Save() {
    if (AudioManager* audio = Audio()) audio->Play_Click_Confirm();
    SavePlayerData();
    CloseOptionsMenu();
}

void OptionsManager::OnClick_Button_Menu_OK() { Save(); }

void OptionsManager::OnClick_Button_Menu_Close() {
    PlaySelect();
    // With unsaved changes the screen stays open, and the popup's Yes or No closes it.
    if (CheckIfAnythingChanged())
        SetShown(PopupApplyChanges, true);
    else
        CloseOptionsMenu();
}

void OptionsManager::OnClick_Button_ApplyChanges_Yes() {
    // Hidden on its own, because CloseOptionsMenu only hides the canvas and the popup would still
    // be there at the next opening.
    SetShown(PopupApplyChanges, false);
    Save();
}

void OptionsManager::OnClick_Button_ApplyChanges_No() {
    SetShown(PopupApplyChanges, false);
    CancelChanges();
    PlaySelect();
    CloseOptionsMenu();
}

void OptionsManager::OnClick_Button_Credits() {
    PlaySelect();
    SetShown(MainMenu, false);
    SetShown(CreditsMenu, true);
}

void OptionsManager::OnClick_Button_Back_Credits() {
    if (AudioManager* audio = Audio()) audio->Play_Click_BackCancel();
    SetShown(CreditsMenu, false);
    SetShown(MainMenu, true);
}

void OptionsManager::OnClick_Button_Graphics_FlecheDroite() {
    PlaySelect();
    Current_QualityLevelIndex += 1;
    UpdateQuality();
}

void OptionsManager::OnClick_Button_Graphics_FlecheGauche() {
    PlaySelect();
    Current_QualityLevelIndex -= 1;
    UpdateQuality();
}

void OptionsManager::OnClick_Button_Language_FlecheDroite() {
    PlaySelect();
    // Wrapped before the cast, since one step past the last index is not a language.
    Current_LanguageIndex = WrapLanguageIndex(Current_LanguageIndex + 1);
    SetLanguage(static_cast<Languages>(Current_LanguageIndex));
}

void OptionsManager::OnClick_Button_Language_FlecheGauche() {
    PlaySelect();
    Current_LanguageIndex = WrapLanguageIndex(Current_LanguageIndex - 1);
    SetLanguage(static_cast<Languages>(Current_LanguageIndex));
}

void OptionsManager::OnClick_Button_ConsentAdmob() {
    PlaySelect();
    SetShown(Window, false);
    engine::Ref<OptionsManager> self(this);
    // The dialog may outlast this object, so the callback checks the reference before it brings
    // the window back.
    services::Advertising::ShowConsentDialog([self] {
        if (OptionsManager* options = self.Get()) options->OnCloseConsentPopupAdmob();
    });
}

void OptionsManager::OnCloseConsentPopupAdmob() {
    PlaySelect();
    SetShown(Window, true);
}

}  // namespace game
