#pragma once
// The privacy notice on usage data with its two links, carried by AnalyticsManager
// and GDPRManager alike. Closing it continues the start-up when it was shown on the
// start screen (fade to black, the flag saved, the loading screen), else gives the
// options window back.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
class Component;
class RectTransform;
}  // namespace engine

namespace game {

// The two privacy pages (template data).
struct PrivacyNoticeSettings {
    std::string AdvertisingPrivacyUrl;
    std::string AnalyticsPrivacyUrl;
};

class PrivacyNotice {
public:
    static constexpr const char* Key_hasSeenOstrelAnalyticsGDPR = "hasSeenOstrelAnalyticsGDPR";
    static constexpr float FlattenSeconds = 0.2f;
    static constexpr float CloseWaitSeconds = 0.3f;

    engine::Ref<engine::GameObject> GDPR_Intro_OstrelAnalytics;
    engine::Ref<engine::RectTransform> GDPR_Content_Rect_OstrelAnalytics;
    PrivacyNoticeSettings Settings;
    // GDPRManager logs the save on the start screen; AnalyticsManager does not.
    bool logsSave = false;

    void ResetAll();
    void ShowGDPRDialog_Intro_OstrelAnalytics();
    void OnClick_PrivacyPolicy_Google();
    void OnClick_PrivacyPolicy_Ostrel();
    // The first press closes; a second one while it closes does nothing.
    void OnClick_Button_Close_Dialog_Intro_OstrelAnalytics(engine::Component& carrier);
    bool IsClosing() const { return isClosing_; }

private:
    engine::Routine CloseDialog(engine::Ref<engine::Component> carrier);
    bool isClosing_ = false;
};

}  // namespace game
