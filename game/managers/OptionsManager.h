#pragma once
// The settings screen: graphics quality, language, master volume, camera sensitivity,
// credits and the advertising consent dialog. Opened from the main menu or the pause
// menu and back to whichever opened it. It owns the four settings in the save file and
// applies them before its first frame; they are written only on OK or Yes. Persistent.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/managers/GlobalVariablesManager.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class CameraManager;

class OptionsManager : public engine::Component {
public:
    static inline engine::Ref<OptionsManager> instance;

    static constexpr const char* Key_QualityLevelIndex = "QualityLevelIndex";
    static constexpr const char* Key_Camera_Sensitivity_Multiplier = "Camera_Sensitivity_Multiplier";
    static constexpr const char* Key_MasterVolume = "MasterVolume";
    static constexpr const char* Key_Language = "Language";
    static constexpr const char* MixerMasterVolume = "MasterVolume";
    // Smaller moves of a slider are not a change worth asking about.
    static constexpr float ChangeThreshold = 0.01f;

    engine::Ref<CameraManager> PlayerLocal_CameraManager;
    engine::Ref<engine::GameObject> CanvasOptions;
    engine::Ref<engine::GameObject> MainMenu;
    engine::Ref<engine::GameObject> CreditsMenu;
    engine::Ref<engine::GameObject> Window;
    engine::Ref<engine::GameObject> PopupApplyChanges;
    std::int32_t Previous_QualityIndex = 0;
    std::int32_t Current_QualityLevelIndex = 0;
    std::int32_t MaxQualityLevelIndex = 0;
    engine::Ref<engine::Text> Graphics_CurrentText;
    std::int32_t DefaultQualityLevel = 0;
    engine::Ref<engine::GameObject> GlobalVolume;
    engine::Ref<engine::Slider> Slider_Sensitivity;
    engine::Ref<engine::Slider> Slider_Volume;
    float Previous_CameraSensitivity_Multiplier = 1;
    float Previous_MasterVolume = 0;
    float Current_CameraSensitivity_Multiplier = 1;
    float Current_MasterVolume = 0;
    std::int32_t Current_LanguageIndex = 0;
    std::int32_t Previous_LanguageIndex = 0;
    Languages CurrentLanguage = Languages::English;
    Languages DebugLanguage = Languages::French;

    void Awake() override;
    // Set-up: the screen hidden, the quality levels, the default quality, the saved settings.
    void Start() override;
    void OnDestroy() override;

    void OpenOptionsMenu();
    // Hidden at once; nothing saved or undone.
    void ForceCloseOptionsMenu();
    float GetOptions_CameraSensitivityMultiplier() const { return Current_CameraSensitivity_Multiplier; }
    void OnCloseConsentPopupAdmob();
    void SetLanguage(Languages LanguagesToSet);
    void Debug_ChangeLanguage() { SetLanguage(DebugLanguage); }

    void OnClick_Button_Menu_OK();
    void OnClick_Button_Menu_Close();
    void OnClick_Button_ApplyChanges_Yes();
    void OnClick_Button_ApplyChanges_No();
    void OnClick_Button_Credits();
    void OnClick_Button_Back_Credits();
    void OnClick_Button_Graphics_FlecheDroite();
    void OnClick_Button_Graphics_FlecheGauche();
    void OnClick_Button_Language_FlecheDroite();
    void OnClick_Button_Language_FlecheGauche();
    void OnClick_Button_ConsentAdmob();
    void OnSliderValueChanged_Volume(float value);
    void OnSliderValueChanged_CameraSensitivity(float value);

    // The quality by memory size, never below level 0.
    static std::int32_t DefaultQualityFor(int systemMemoryMegabytes, std::int32_t maxQualityLevelIndex);
    // -1 -> 6, above 6 -> 0.
    static std::int32_t WrapLanguageIndex(std::int32_t index);
    // The translation term of a quality index (0 to 3), or null.
    static const char* QualityTerm(std::int32_t index);

    void UpdateQuality();
    bool CheckIfAnythingChanged() const;
    void CancelChanges();
    void SavePlayerData();
    void CloseOptionsMenu();
    void ResetAll();

private:
    void LoadSettings();
    // Values set directly: the mixer and the camera do not wait for a slider's notice.
    void ApplyMasterVolume(float value);
    void ApplyCameraSensitivity(float value);
    void Save();
    // Graphics_CurrentText in the current language, for quality indices 0 to 3.
    void ShowQualityName();

    int languageListener_ = 0;
};

}  // namespace game
