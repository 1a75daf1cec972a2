#pragma once
// The privacy notice on a scene of its own (the start screen): the same dialog as
// AnalyticsManager's, hidden before its first frame, and it logs the save of the flag.
// Lives with its scene; each new one takes the instance.
#include "engine/core/Component.h"
#include "game/shell/PrivacyNotice.h"

namespace game {

class GDPRManager : public engine::Component {
public:
    static inline engine::Ref<GDPRManager> instance;

    PrivacyNotice Notice;

    void Awake() override;
    void Start() override;

    void ResetAll() { Notice.ResetAll(); }
    void ForceCloseGDPR() { Notice.ResetAll(); }
    void ShowGDPRDialog_Intro_OstrelAnalytics() { Notice.ShowGDPRDialog_Intro_OstrelAnalytics(); }
    void OnClick_PrivacyPolicy_Google() { Notice.OnClick_PrivacyPolicy_Google(); }
    void OnClick_PrivacyPolicy_Ostrel() { Notice.OnClick_PrivacyPolicy_Ostrel(); }
    void OnClick_Button_Close_Dialog_Intro_OstrelAnalytics() {
        Notice.OnClick_Button_Close_Dialog_Intro_OstrelAnalytics(*this);
    }
};

}  // namespace game
