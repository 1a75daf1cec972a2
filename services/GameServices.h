#pragma once
// Stand-in for the hosted game-services suite and its analytics service.
//
// Initialisation is awaited and has three outcomes (InitializationOutcome):
// Initialized; ConsentCheckFailed (the suite works, but analytics consent
// failed and events are refused until a consent check succeeds); Failed (no
// internet, or forced by the settings, e.g. a time-out). Without internet it
// always fails.
//
// Events go to <PersistentDataPath>/analytics.jsonl (AnalyticsFile), appended
// as they are recorded, so that nothing is lost when the game stops; Flush()
// is the request to upload, counted. An event is dropped (logged, not kept for
// later) when the suite is not initialised, the internet is unreachable or the
// last consent check failed. Operations complete on the main loop.
#include <string>
#include <vector>

#include "services/ServiceOperation.h"
#include "services/Value.h"

namespace services {

class GameServices {
public:
    struct Event {
        std::string name;
        EventParameters parameters;
        double gameTime = 0;
        std::string timestamp;
    };

    // While one is in flight the same operation is returned; once initialised, a done one.
    static InitializationOperationPtr InitializeAsync();
    static bool IsInitialized();

    // Succeeds with the consents still required (settings), or fails with
    // ServiceError::ConsentCheck (forced), NoInternet or NotInitialized. One check
    // at a time: while one is in flight the same operation is returned.
    static ConsentCheckOperationPtr CheckForRequiredConsents();
    static bool HasConsentCheckFailed();

    // True when the event was recorded and written.
    static bool CustomEvent(const std::string& name, EventParameters parameters = {});
    static void Flush();

    // What was recorded since the last runtime reset.
    static const std::vector<Event>& RecordedEvents();
    static int FlushCount();
    static std::string AnalyticsFilePath();
};

}  // namespace services
