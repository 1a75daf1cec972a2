#pragma once
// The two remote settings that gate online play: "isOnlineModeAvailable" and
// "LatestGameVersion". Each query signs the device in anonymously when it is not yet,
// fetches the remote configuration afresh and then answers its caller once, on the main
// loop. The caller (the online road) waits on its connecting screen with no time-out of
// its own, so every query answers within AnswerTimeLimitSeconds (real time): a sign-in
// that fails or a fetch that never completes answers with what the settings then hold
// (false and empty text before the first good fetch).
#include <functional>
#include <memory>
#include <string>

namespace game {

class RemoteSettingsManager {
public:
    static constexpr float AnswerTimeLimitSeconds = 10;

    // The process's one instance; a runtime reset gives a fresh one.
    static RemoteSettingsManager& instance();

    // One fetch, then resultCallback(isOnlineModeAvailable).
    void GetIsOnlineModeAvailable(std::function<void(bool)> resultCallback);
    // One fetch, then resultCallback(application version == LatestGameVersion), exact text.
    void GetIsLatestGameVersion(std::function<void(bool)> resultCallback);

    // After the last completed fetch.
    bool IsOnlineModeAvailable() const { return isOnlineModeAvailable; }
    const std::string& GetLatestGameVersion() const { return LatestGameVersion; }
    // Exact, case-sensitive, whole-text equality; an empty remote value matches nothing.
    static bool IsLatestVersion(const std::string& applicationVersion, const std::string& latest);

private:
    struct Query;
    // The shared fetch: sign-in when needed, a fetch, the values read, callback once.
    void GetRemoteConfigParameters(std::function<void()> callback);
    void ReadValues();

    std::string LatestGameVersion;
    bool isOnlineModeAvailable = false;
};

}  // namespace game
