#pragma once
// The start screen: fades in, waits for the advertising client, picks the interface
// language on the very first run (the device's, else a language screen), then shows a
// loading screen while "Menu" loads beside it and hands over to the menu when it is
// ready. Lives with the "StartScreen" scene; it takes the instance slot without a test.
//
// Both waits are bounded: without the advertising client's report (AdvertWaitLimitSeconds)
// or a finished menu load (MenuLoadWaitLimitSeconds) the start-up goes on and logs why.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/managers/GlobalVariablesManager.h"

namespace engine {
class Image;
}  // namespace engine

namespace game {

class StartManager : public engine::Component {
public:
    static inline engine::Ref<StartManager> instance;

    static constexpr const char* Key_hasAlreadyPlayedOnce = "hasAlreadyPlayedOnce";
    static constexpr const char* Key_Language = "Language";
    static constexpr const char* MenuScene = "Menu";
    static constexpr float FirstWaitSeconds = 1.2f;
    static constexpr float LanguageScreenAfterSeconds = 1;
    // The held menu load is complete at this progress.
    static constexpr float MenuReadyProgress = 0.9f;
    float AdvertWaitLimitSeconds = 10;
    float MenuLoadWaitLimitSeconds = 10;

    engine::Ref<engine::GameObject> LanguageSelectionScreen;
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::Image> BackgroundImage;
    engine::Ref<engine::Image> Progressbar;
    engine::Ref<engine::GameObject> CameraObject;
    bool hasAlreadyPlayedOnce = false;

    void Awake() override;
    // The opening sequence: fade-in, screens hidden, StartScreen, 60 frames a second,
    // the start-up routine.
    void Start() override;

    engine::Routine StartUp();
    // The loading routine: "hasAlreadyPlayedOnce" saved, the loading screen, "Menu"
    // loaded additively with its activation held until it is ready.
    engine::Routine ShowLoadingScreen();
    void ShowLanguageSelectScreen();
    // A language button (its Languages number); plays no sound.
    void OnClick_Button_Language(int LanguageChosen);

    // The game's language for a device language name, when the translations have it
    // (a region suffix is ignored); empty for any other name.
    static std::optional<Languages> DeviceLanguage(const std::string& systemLanguage);
    // The saved "Language"; empty when absent or out of range.
    static std::optional<Languages> SavedLanguage();
    // Makes it current and saves it.
    static void SetAndSaveLanguage(Languages language);

private:
    bool loadingStarted_ = false;
};

}  // namespace game
