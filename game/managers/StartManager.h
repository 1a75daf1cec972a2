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
    static constexpr float LanguageScreenFadeInSeconds = 0.5f;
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
    // loaded additively with its activation held until it is ready. Once per start
    // screen: a second run (the privacy notice's close) ends at once. One asked for
    // before the start-up has settled the first run's language (the privacy notice
    // closed during the advert wait) waits for it, so that it never counts as a run.
    engine::Routine ShowLoadingScreen();
    void ShowLanguageSelectScreen();
    // The first run's language screen is up or about to show: its buttons go on.
    bool IsAskingForLanguage() const { return languageScreenScheduled_ && !languageSettled_; }
    // A language button (its Languages number); plays no sound.
    void OnClick_Button_Language(int LanguageChosen);

    // The game's language for a device language name, when the translations have it
    // (a region suffix is ignored); empty for any other name.
    static std::optional<Languages> DeviceLanguage(const std::string& systemLanguage);
    // The saved "Language"; empty when absent or out of range.
    static std::optional<Languages> SavedLanguage();
    // Makes it current and saves it (unless the save was deleted during this start screen).
    void SetAndSaveLanguage(Languages language);

private:
    // A save file deleted while the start screen is up (the developer panel) stays
    // deleted: the next start is a first run again, so the start-up writes none of its
    // keys back.
    bool SaveWasDeletedMeanwhile() const;

    bool loadingStarted_ = false;
    bool languageSettled_ = false;  // the first-run language step is done or not needed
    bool languageScreenScheduled_ = false;
    long saveDeletionsAtStart_ = 0;
};

}  // namespace game
