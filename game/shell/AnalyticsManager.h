#pragma once
// Reports the player's use of the game to the game-services suite as custom events.
// It initialises the suite before its first frame, remembers whether the analytics
// consent check failed, and sends every event through one gate: analytics switched
// on, the internet reachable and no failed consent check. A refused event is dropped,
// never queued. Event and parameter names all begin with "AA_".
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/state/GlobalVariablesManager.h"
#include "game/shell/PrivacyNotice.h"
#include "services/ServiceOperation.h"
#include "services/Value.h"

namespace game {

class AnalyticsManager : public engine::Component {
public:
    static inline engine::Ref<AnalyticsManager> instance;

    // Template data; false switches off the suite's initialisation and every event.
    bool isAnalyticsEnabled = true;
    // The privacy notice it carries (reset once the suite has started).
    PrivacyNotice Notice;

    void Awake() override;
    void Start() override;

    // The gate. With a failed consent check it starts a new check and refuses.
    bool CheckIfCanSendEventsAnalytics();
    // Starts a consent check and returns at once; its end rewrites the failure flag.
    // While one runs, another request joins it.
    void RetryCheckAnalyticsServiceConsent();
    bool HasConsentCheckFailed() const { return hasConsentCheckFailed; }

    // ---- the privacy notice ---------------------------------------------------------------
    void ResetAll() { Notice.ResetAll(); }
    void ForceCloseGDPR() { Notice.ResetAll(); }
    void ShowGDPRDialog_Intro_OstrelAnalytics() { Notice.ShowGDPRDialog_Intro_OstrelAnalytics(); }
    void OnClick_PrivacyPolicy_Google() { Notice.OnClick_PrivacyPolicy_Google(); }
    void OnClick_PrivacyPolicy_Ostrel() { Notice.OnClick_PrivacyPolicy_Ostrel(); }
    void OnClick_Button_Close_Dialog_Intro_OstrelAnalytics() {
        Notice.OnClick_Button_Close_Dialog_Intro_OstrelAnalytics(*this);
    }

    // ---- events ----------------------------------------------------------------------------
    void SendEvent_QuickFight();
    void SendEvent_GameStarted();
    // Whole seconds from joining the lobby to the fight start.
    void SendEvent_Online_GameStarted(std::int32_t TimeWaitedSeconds);
    void SendEvent_Victory();
    // Also a draw.
    void SendEvent_Defeat();
    void SendEvent_ClickOn_NormalReward_Button();
    void SendEvent_ClickOn_AdReward_Button();
    // SeriesName: "Desert_Series" or "Forest_Series".
    void SendEvent_MissionCompleted(std::int32_t MissionInt, const std::string& SeriesName);
    void SendEvent_ChallengeGameFinished(Challenges Challenge);
    // TimeHour: the local hour as two digits (TimeHourString).
    void SendEvent_Online_OnConnectToPhoton(const std::string& CloudRegion, std::int32_t CountOfPlayersInRooms,
                                            std::int32_t CountOfPlayersOnMaster, std::int32_t Ping,
                                            const std::string& TimeHour);
    void SendEvent_Apparition_FreeCoins();
    void SendEvent_ClickOn_FreeCoins();
    void SendEvent_ItemBuyHat(Item_Hat itemHat);
    void SendEvent_ItemBuyNecklace(Item_Necklace itemNecklace);
    void SendEvent_ItemBuyColor(Item_Color itemColor);
    void SendEvent_TestEvent();
    void SendEvent_Admob_ChoiceRelevantAds(bool isAccepted);

    // An hour of the day as "00" to "23" (taken modulo 24).
    static std::string TimeHourString(int hour);
    // The device's local hour, as above.
    static std::string LocalTimeHourString();

private:
    // Initialises the suite and records how the consent check went.
    engine::Routine InitializeGameServices();
    // Gate, then record; flushed events also ask the service to upload.
    void Send(const char* eventName, services::EventParameters parameters, bool flush);
    void SendDefault(const char* eventName, bool flush);

    bool hasConsentCheckFailed = false;
    services::ConsentCheckOperationPtr consentCheck_;  // the last one started
};

}  // namespace game
