#pragma once
// How the local stand-ins for the hosted services behave: fill, delays,
// outcomes and failures, so that tests and headless runs can force every road.
//
// The settings in force start from the defaults patched by the environment:
// SAURIA_SERVICES holds one JSON object with the keys "ads", "gameServices",
// "remoteConfig" and "storeReview"; SAURIA_ADS, SAURIA_GAME_SERVICES,
// SAURIA_REMOTE_CONFIG and SAURIA_STORE_REVIEW each patch one service after it.
// Field names are those below. A patch is a JSON merge patch: a key that is
// left out keeps its value; in "values" a null removes the key. A bad patch or
// field is logged and skipped. A runtime reset returns to these settings.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace services {

enum class AdOutcome { WatchedToEnd, ClosedEarly };
enum class ConsentStatus { Unknown, Granted, Denied };
enum class InitializationOutcome { Initialized, ConsentCheckFailed, Failed };

struct AdvertisingSettings {
    bool fill = true;                      // a load finds an advert
    float initializeDelaySeconds = 0.25f;  // until IsInitialized(), with or without a network
    float loadDelaySeconds = 0.25f;
    float showDurationSeconds = 1.0f;             // an advert on screen until it closes
    AdOutcome outcome = AdOutcome::WatchedToEnd;  // how a rewarded advert ends
    bool failToLoad = false;
    bool failToShow = false;
    bool autoLoad = true;                                  // load both kinds after initialising and after each show
    float retryDelaySeconds = 10.0f;                       // a failed automatic load tries again; 0: never
    ConsentStatus consentAnswer = ConsentStatus::Granted;  // what the consent dialog returns
    float consentDialogSeconds = 0.5f;
};

struct GameServicesSettings {
    float initializeDelaySeconds = 0.1f;
    // Outcome with a network; without one initialisation always fails.
    InitializationOutcome initializeOutcome = InitializationOutcome::Initialized;
    bool consentCheckSucceeds = true;
    std::vector<std::string> requiredConsents;  // what a successful check reports
    float consentCheckDelaySeconds = 0.1f;
    bool signInSucceeds = true;
    float signInDelaySeconds = 0.1f;
    std::string analyticsFile = "analytics.jsonl";  // under Application::PersistentDataPath()
};

struct RemoteConfigSettings {
    bool fetchSucceeds = true;
    float fetchDelaySeconds = 0.2f;
    nlohmann::json values = {{"isOnlineModeAvailable", true}};
    // A fetch also reports "LatestGameVersion" = Application::Version() when values lack it.
    bool latestVersionIsApplicationVersion = true;
};

struct StoreReviewSettings {
    bool requestSucceeds = true;
    float requestDelaySeconds = 0.1f;
    float launchDurationSeconds = 0.5f;  // the store's dialog on screen
};

struct ServicesSettings {
    AdvertisingSettings ads;
    GameServicesSettings gameServices;
    RemoteConfigSettings remoteConfig;
    StoreReviewSettings storeReview;

    // Applies a patch ({"ads": {...}, ...}); false (logged) when any of it was refused.
    bool Apply(const nlohmann::json& patch);
    // The same from JSON text; with a section ("ads", ...) the text patches that
    // section alone. Text that does not parse is logged and changes nothing.
    bool ApplyText(std::string_view text, std::string_view section = {});

    // Defaults patched by the environment (see above).
    static ServicesSettings FromEnvironment();

    // The settings in force; every service reads them when it acts.
    static const ServicesSettings& Current();
    static ServicesSettings& Edit();
    static void SetCurrent(ServicesSettings settings);
};

}  // namespace services
