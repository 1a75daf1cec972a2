/*
 * Runs the start screen from the first fade to the hand-over to the menu scene. StartUp waits for
 * the advertising client up to a limit, then settles the language: from the save on a later run,
 * from the device on a first one, or else by a press on the language screen. Each way ends in
 * ShowLoadingScreen, which loads the menu behind a progress bar and activates it last.
 * languageSettled_ and loadingStarted_ keep a second press or call from starting that twice, and
 * the deletion count taken in Awake keeps a save deleted meanwhile from being written again.
 */
#include "game/shell/StartManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/localisation/Localization.h"
#include "engine/save/SaveFile.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Image.h"
#include "game/managers/AudioManager.h"
#include "game/shell/FadeManager.h"
#include "game/state/GameStateLog.h"
#include "services/Advertising.h"

namespace game {

namespace {

constexpr int kFrameRate = 60;

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Counts game time from its making.
struct Stopwatch {
    // Read when the object is made, so a Stopwatch has to be created right where the wait begins.
    double start = engine::Time::GameTimeExact();
    double Seconds() const { return engine::Time::GameTimeExact() - start; }
};

}  // namespace

void StartManager::Awake() {
    instance = engine::Ref<StartManager>(this);
    // The baseline for SaveWasDeletedMeanwhile, taken before StartUp can write anything; a later
    // deletion shows as a different count.
    saveDeletionsAtStart_ = engine::SaveStore::Instance().DeletionCount();
    // Gives the name that Invoke uses in StartUp its function; the two strings have to match.
    BindOperation("ShowLanguageSelectScreen", [this] { ShowLanguageSelectScreen(); });
}

void StartManager::Start() {
    if (FadeManager* fade = FadeManager::instance.Get()) fade->Start_FirstFadeToWhite();
    if (BackgroundImage) BackgroundImage->SetColor(engine::Color::White());
    Show(LanguageSelectionScreen, false);
    Show(LoadingScreen, false);
    SetGameState(GameState::StartScreen);
    engine::Application::SetTargetFrameRate(kFrameRate);
    StartCoroutine(StartUp());
}

engine::Routine StartManager::StartUp() {
    co_await engine::WaitForSeconds(FirstWaitSeconds);
    Stopwatch waited;
    // Polled once per frame. The limit keeps a client that never reports ready from holding the
    // player on this screen.
    while (!services::Advertising::IsInitialized()) {
        if (waited.Seconds() >= AdvertWaitLimitSeconds) {
            engine::LogWarning("StartManager: the advertising client has not reported itself ready after " +
                               std::to_string(static_cast<int>(AdvertWaitLimitSeconds)) +
                               " s; going on without adverts");
            break;
        }
        co_await engine::NextFrame();
    }
    hasAlreadyPlayedOnce = engine::SaveFile::Load<bool>(Key_hasAlreadyPlayedOnce, false);
    if (hasAlreadyPlayedOnce) {
        // The language chosen on the first run (or in the options) comes back.
        if (std::optional<Languages> saved = SavedLanguage())
            engine::Localization::SetCurrentLanguage(ToString(*saved));
        else if (engine::SaveFile::HasKey(Key_Language))
            engine::LogWarning("StartManager: the saved language is no language of the game; it is ignored");
        // Set even when no saved language could be read: ShowLoadingScreen would otherwise wait
        // for this flag with no language screen up to set it.
        languageSettled_ = true;
        StartCoroutine(ShowLoadingScreen());
        co_return;
    }
    const std::string& device = engine::Application::SystemLanguage();
    if (std::optional<Languages> language = DeviceLanguage(device)) {
        SetAndSaveLanguage(*language);
        languageSettled_ = true;
        StartCoroutine(ShowLoadingScreen());
        co_return;
    }
    engine::Log("StartManager: the device language \"" + device +
                "\" is not one of the game's; the language screen follows");
    languageScreenScheduled_ = true;
    Invoke("ShowLanguageSelectScreen", LanguageScreenAfterSeconds);
}

std::optional<Languages> StartManager::DeviceLanguage(const std::string& systemLanguage) {
    const std::string name = engine::Localization::FindLanguage(systemLanguage);
    Languages language;
    // The order matters: language has no value until TryParseLanguage succeeds, so it is returned
    // only after both checks pass.
    if (name.empty() || !TryParseLanguage(name, &language)) return std::nullopt;
    return language;
}

// Gives nothing for a missing key and for an unusable value alike; StartUp asks HasKey to log only
// the second.
std::optional<Languages> StartManager::SavedLanguage() { return engine::SaveFile::TryLoad<Languages>(Key_Language); }

void StartManager::SetAndSaveLanguage(Languages language) {
    engine::Localization::SetCurrentLanguage(ToString(language));
    // The language still applies to this run. Only the write is skipped, since it would put a key
    // back into a save that was just deleted.
    if (!SaveWasDeletedMeanwhile()) engine::SaveFile::Save(Key_Language, language);
}

bool StartManager::SaveWasDeletedMeanwhile() const {
    return engine::SaveStore::Instance().DeletionCount() != saveDeletionsAtStart_;
}

void StartManager::ShowLanguageSelectScreen() {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_PopupShow();
    Show(LanguageSelectionScreen, true);
    // The privacy notice closed early left the screen black over it.
    if (FadeManager* fade = FadeManager::instance.Get())
        if (fade->FadeNoir && fade->FadeNoir->activeSelf()) fade->FadeToWhite(LanguageScreenFadeInSeconds);
}

void StartManager::OnClick_Button_Language(int LanguageChosen) {
    // With seven languages 0 to 6 pass and 7 is refused, so the cast below yields a real
    // enumerator.
    if (LanguageChosen < 0 || LanguageChosen >= LanguagesCount) {
        engine::LogWarning("StartManager: no language number " + std::to_string(LanguageChosen) + "; ignored");
        return;
    }
    if (languageSettled_) return;  // a second press while the menu loads
    SetAndSaveLanguage(static_cast<Languages>(LanguageChosen));
    languageSettled_ = true;
    Show(LanguageSelectionScreen, false);
    StartCoroutine(ShowLoadingScreen());
}

engine::Routine StartManager::ShowLoadingScreen() {
    // The flag is set before the first co_await, so a second call made while the first is still
    // waiting ends at once.
    if (loadingStarted_) co_return;
    loadingStarted_ = true;
    if (!languageSettled_) co_await engine::WaitUntil([this] { return languageSettled_; });
    hasAlreadyPlayedOnce = true;
    if (SaveWasDeletedMeanwhile())
        engine::Log("StartManager: the save was deleted during the start screen; the next start is a first run");
    else
        engine::SaveFile::Save(Key_hasAlreadyPlayedOnce, true);
    co_await engine::WaitForSeconds(0.5f);
    Show(LoadingScreen, true);
    co_await engine::WaitForSeconds(0.5f);

    engine::AsyncOperationPtr load = engine::SceneManager::LoadSceneAsync(MenuScene, engine::LoadSceneMode::Additive);
    if (!load) {
        engine::LogError("StartManager: the scene \"Menu\" cannot be loaded");
        co_return;
    }
    // Holds the menu back once loaded, so that the bar can be filled and this screen hidden before
    // it takes over.
    load->allowSceneActivation = false;
    Stopwatch waited;
    // Never a value between the ready progress and full: the bar jumps to 1 when ready.
    while (load->progress() < MenuReadyProgress && !load->isDone()) {
        // Leaves the loop only; the check after it reports the failure, and also catches one that
        // ended the loop through isDone.
        if (load->failed()) break;
        if (waited.Seconds() >= MenuLoadWaitLimitSeconds) {
            engine::LogWarning("StartManager: the menu has not finished loading after " +
                               std::to_string(static_cast<int>(MenuLoadWaitLimitSeconds)) + " s; activating it anyway");
            break;
        }
        if (Progressbar) Progressbar->SetFillAmount(load->progress());
        co_await engine::NextFrame();
    }
    if (load->failed()) {
        engine::LogError("StartManager: loading \"Menu\" failed: " + load->error());
        co_return;
    }
    if (Progressbar) Progressbar->SetFillAmount(1);
    // An additive load leaves this scene in place, so its own camera object and loading screen
    // have to be switched off by hand.
    Show(CameraObject, false);
    Show(LoadingScreen, false);
    load->allowSceneActivation = true;
}

}  // namespace game
