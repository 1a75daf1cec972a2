/*
 * Starts the game services once and reports game events to them. The SendEvent methods build their
 * parameters and pass through Send, directly or by way of SendDefault, where one gate tests the
 * enabled flag, the connection and the consent state. hasConsentCheckFailed ties the parts
 * together: start-up sets it, the gate reads it, and a repeated consent check can clear it. An
 * event refused by the gate is dropped, not queued.
 */
#include "game/shell/AnalyticsManager.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/managers/ManagerInstance.h"
#include "services/GameServices.h"

namespace game {
namespace {

constexpr const char* kDefaultParameter = "AA_DefaultParameter";

bool InternetIsReachable() {
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace

void AnalyticsManager::Awake() { ClaimInstance(instance, *this, DuplicateRemoval::WholeObject, true); }

void AnalyticsManager::Start() { StartCoroutine(InitializeGameServices()); }

engine::Routine AnalyticsManager::InitializeGameServices() {
    if (!isAnalyticsEnabled) co_return;
    services::InitializationOperationPtr init = services::GameServices::InitializeAsync();
    // The same operation under its base type, for the wait; init keeps the typed outcome that is
    // read afterwards.
    const engine::AsyncOperationPtr done = init;
    co_await done;
    switch (init->outcome()) {
        case services::InitializationOutcome::Initialized: hasConsentCheckFailed = false; break;
        case services::InitializationOutcome::ConsentCheckFailed: hasConsentCheckFailed = true; break;
        case services::InitializationOutcome::Failed:
            engine::LogWarning("Analytics: the game services did not start (" + init->error() + ")");
            co_return;
    }
    // Reached after a failed consent check as well as after a full start; a failed start has
    // already left the routine.
    Notice.ResetAll();
}

bool AnalyticsManager::CheckIfCanSendEventsAnalytics() {
    if (!isAnalyticsEnabled) return false;
    // Tested before the consent state, so no consent check is started while the device is offline.
    if (!InternetIsReachable()) return false;
    if (!hasConsentCheckFailed) return true;
    // This query has a side effect: it starts a new check and still answers false, because the
    // result comes later. The event that triggers the check is lost, and later ones pass once a
    // check has succeeded.
    RetryCheckAnalyticsServiceConsent();
    return false;
}

void AnalyticsManager::RetryCheckAnalyticsServiceConsent() {
    // Events during a check wait for its answer instead of starting checks of their own.
    if (consentCheck_ && !consentCheck_->isDone()) return;
    services::ConsentCheckOperationPtr check = services::GameServices::CheckForRequiredConsents();
    consentCheck_ = check;
    // Weak: a manager gone by the time the check ends is not written to.
    engine::Ref<AnalyticsManager> self(this);
    check->OnCompleted([self](engine::AsyncOperation& done) {
        AnalyticsManager* manager = self.Get();
        if (!manager) return;
        // The callback gets the base type, and the cast relies on being registered on a consent
        // check. Success clears the flag and a consent error sets it; other errors leave it as it
        // was, so while it is set a later event tries again.
        const auto& result = static_cast<const services::ServiceOperation&>(done);
        if (!result.failed())
            manager->hasConsentCheckFailed = false;
        else if (result.errorKind() == services::ServiceError::ConsentCheck)
            manager->hasConsentCheckFailed = true;
        else
            engine::LogWarning("Analytics: the consent check did not finish (" + result.error() + ")");
    });
}

void AnalyticsManager::Send(const char* eventName, services::EventParameters parameters, bool flush) {
    // The caller gets no sign of a refusal, and a refused event does not flush earlier ones
    // either.
    if (!CheckIfCanSendEventsAnalytics()) return;
    services::GameServices::CustomEvent(eventName, std::move(parameters));
    if (flush) services::GameServices::Flush();
}

void AnalyticsManager::SendDefault(const char* eventName, bool flush) {
    // Events without data of their own still carry one parameter, a 32-bit zero.
    Send(eventName, {{kDefaultParameter, std::int32_t{0}}}, flush);
}

// ---- events ----------------------------------------------------------------------------------

void AnalyticsManager::SendEvent_QuickFight() { SendDefault("AA_QuickFight", true); }
void AnalyticsManager::SendEvent_GameStarted() { SendDefault("AA_GameStarted", true); }

void AnalyticsManager::SendEvent_Online_GameStarted(std::int32_t TimeWaitedSeconds) {
    Send("AA_Online_GameStarted", {{"AA_Online_TimeWaitedSeconds", TimeWaitedSeconds}}, true);
}

void AnalyticsManager::SendEvent_Victory() { SendDefault("AA_Victory", true); }
void AnalyticsManager::SendEvent_Defeat() { SendDefault("AA_Defeat", true); }
void AnalyticsManager::SendEvent_ClickOn_NormalReward_Button() { SendDefault("AA_ClickOn_NormalReward_Button", true); }
void AnalyticsManager::SendEvent_ClickOn_AdReward_Button() { SendDefault("AA_ClickOn_AdReward_Button", true); }

void AnalyticsManager::SendEvent_MissionCompleted(std::int32_t MissionInt, const std::string& SeriesName) {
    // Recorded without a flush, as are the challenge, free-coin and item events. The lower-case m
    // belongs to the name sent, so changing it would report a different event.
    Send("AA_missionCompleted", {{"AA_missionNumber", MissionInt}, {"AA_Series", SeriesName}}, false);
}

void AnalyticsManager::SendEvent_ChallengeGameFinished(Challenges Challenge) {
    // The enum goes out as its text, so a change in ToString also changes the reported value.
    Send("AA_ChallengeGameFinished", {{"AA_ChallengeName", ToString(Challenge)}}, false);
}

void AnalyticsManager::SendEvent_Online_OnConnectToPhoton(const std::string& CloudRegion,
                                                          std::int32_t CountOfPlayersInRooms,
                                                          std::int32_t CountOfPlayersOnMaster, std::int32_t Ping,
                                                          const std::string& TimeHour) {
    // The hour travels as text, unlike the counts and the ping, so a value such as 07 keeps its
    // leading zero.
    Send("AA_Online_OnConnectToPhoton",
         {{"AA_Online_CloudRegion", CloudRegion},
          {"AA_Online_CountOfPlayersInRooms", CountOfPlayersInRooms},
          {"AA_Online_CountOfPlayersOnMaster", CountOfPlayersOnMaster},
          {"AA_Online_Ping", Ping},
          {"AA_Online_TimeHour_String", TimeHour}},
         true);
}

void AnalyticsManager::SendEvent_Apparition_FreeCoins() { SendDefault("AA_Apparition_FreeCoins", false); }
void AnalyticsManager::SendEvent_ClickOn_FreeCoins() { SendDefault("AA_ClickOn_FreeCoins", false); }

void AnalyticsManager::SendEvent_ItemBuyHat(Item_Hat itemHat) {
    Send("AA_Buy_itemHat", {{"AA_itemHat", ToString(itemHat)}}, false);
}

void AnalyticsManager::SendEvent_ItemBuyNecklace(Item_Necklace itemNecklace) {
    Send("AA_Buy_itemNecklace", {{"AA_itemNecklace", ToString(itemNecklace)}}, false);
}

void AnalyticsManager::SendEvent_ItemBuyColor(Item_Color itemColor) {
    Send("AA_Buy_itemColor", {{"AA_itemColor", ToString(itemColor)}}, false);
}

void AnalyticsManager::SendEvent_TestEvent() { SendDefault("AA_TestEvent", true); }

void AnalyticsManager::SendEvent_Admob_ChoiceRelevantAds(bool isAccepted) {
    // A refusal is reported too, with the value false, and passes the same gate as other events.
    Send("AA_Admob_ChoiceRelevantAds", {{"AA_Admob_isAccepted", isAccepted}}, true);
}

// ---- helpers -----------------------------------------------------------------------------------

std::string AnalyticsManager::TimeHourString(int hour) {
    // The remainder keeps the sign of the hour, so negative input needs the second step: -1 stays
    // -1 and becomes 23, while 24 becomes 0. The result lies in 0 to 23, which the two digits
    // below rely on: 7 gives 07.
    hour %= 24;
    if (hour < 0) hour += 24;
    return std::string{static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10)};
}

std::string AnalyticsManager::LocalTimeHourString() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // Fills the caller's own structure instead of the shared one that localtime uses, and converts
    // to the device's time zone.
    localtime_r(&now, &local);
    return TimeHourString(local.tm_hour);
}

}  // namespace game
