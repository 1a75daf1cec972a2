#include "game/managers/PrivacyNotice.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/managers/AudioManager.h"
#include "game/managers/FadeManager.h"
#include "game/managers/GlobalVariablesManager.h"
#include "game/managers/OptionsManager.h"
#include "game/managers/StartManager.h"

namespace game {

namespace {

void PlaySelect() {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_Click_Select();
}

void OpenPage(const std::string& url, const char* which) {
    PlaySelect();
    if (url.empty()) {
        engine::LogWarning(std::string("Privacy notice: no address for the ") + which + " privacy page");
        return;
    }
    engine::Application::OpenURL(url);
}

}  // namespace

void PrivacyNotice::ResetAll() {
    isClosing_ = false;
    if (engine::GameObject* dialog = GDPR_Intro_OstrelAnalytics.Get()) dialog->SetActive(false);
    if (engine::RectTransform* text = GDPR_Content_Rect_OstrelAnalytics.Get()) text->SetAnchoredPosition({0, 0});
}

void PrivacyNotice::ShowGDPRDialog_Intro_OstrelAnalytics() {
    isClosing_ = false;
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play_PopupShow();
    if (engine::GameObject* dialog = GDPR_Intro_OstrelAnalytics.Get()) {
        // Closing leaves the y scale at 0, so without this a dialog shown again would be flat and
        // unseen.
        dialog->transform().SetLocalScale({1, 1, 1});
        dialog->SetActive(true);
    }
}

void PrivacyNotice::OnClick_PrivacyPolicy_Google() { OpenPage(Settings.AdvertisingPrivacyUrl, "advertising"); }

void PrivacyNotice::OnClick_PrivacyPolicy_Ostrel() { OpenPage(Settings.AnalyticsPrivacyUrl, "analytics"); }

void PrivacyNotice::OnClick_Button_Close_Dialog_Intro_OstrelAnalytics(engine::Component& carrier) {
    // A second press would save twice and run the start-up's loading twice.
    if (isClosing_) return;
    isClosing_ = true;
    PlaySelect();
    if (engine::GameObject* dialog = GDPR_Intro_OstrelAnalytics.Get())
        engine::DOScale(dialog->transform(), engine::Vector3{1, 0, 1}, FlattenSeconds).SetUpdate(true).SetLink(*dialog);
    carrier.StartCoroutine(CloseDialog(engine::Ref<engine::Component>(&carrier)));
}

engine::Routine PrivacyNotice::CloseDialog(engine::Ref<engine::Component> carrier) {
    co_await engine::WaitForSecondsRealtime(CloseWaitSeconds);
    if (GlobalVariablesManager::CurrentGameState == GameState::StartScreen) {
        StartManager* start = StartManager::instance.Get();
        // On the first run's language screen the player's choice goes on, in sight.
        const bool asking = start && start->IsAskingForLanguage();
        if (!asking)
            if (FadeManager* fade = FadeManager::instance.Get()) fade->FadeToBlack(0.5f);
        engine::SaveFile::Save(Key_hasSeenOstrelAnalyticsGDPR, true);
        if (logsSave) engine::Log("GDPRManager : hasSeenOstrelAnalyticsGDPR = true (saved)");
        // Run on the start-up itself, so that it ends with the start screen; a loading
        // already under way is not started twice, and one begun before the start-up has
        // settled the first run's language waits for it.
        if (start && !asking) start->StartCoroutine(start->ShowLoadingScreen());
    } else if (OptionsManager* options = OptionsManager::instance.Get()) {
        options->OnCloseConsentPopupAdmob();
    }
}

}  // namespace game
