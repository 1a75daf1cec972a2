/*
 * Keeps application, quality and system facts in one process-wide Facts object that the static
 * getters and setters share. Most calls just read or store a field; SetPaused and Quit also notify
 * the components through Runtime. Apart from the memory size, the values are defaults or whatever
 * was set, not queries to the platform. There is no locking, so calls from several threads need
 * outside synchronisation.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <climits>

#include <unistd.h>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

#ifndef SAURIA_VERSION
#error "the build passes the project's version as SAURIA_VERSION"
#endif

namespace engine {
namespace {

// The machine's memory in megabytes, as the system reports it (4096 when it does not).
int MachineMemoryMegabytes() {
    // Measured once per process; later calls, including those made when Reset builds new Facts,
    // reuse the result.
    static const int mb = [] {
        long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
        // sysconf returns -1 when it cannot give a value.
        if (pages <= 0 || pageSize <= 0) return 4096;
        // Widened before multiplying, so the byte count fits even where long has 32 bits: 4194304
        // pages of 4096 bytes give 16384 MB.
        long long total = static_cast<long long>(pages) * pageSize / (1024 * 1024);
        return static_cast<int>(std::min<long long>(total, INT_MAX));
    }();
    return mb;
}

// The initialisers are the state at startup and after Reset. qualityLevel is an index into
// qualityNames, so 2 means "High".
struct Facts {
    int targetFrameRate = -1;
    std::string version = SAURIA_VERSION;
    std::string systemLanguage = "English";
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool paused = false;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    std::string persistentDataPath;
    bool headless = true;
    int unloadUnusedAssets = 0;
    std::vector<std::string> qualityNames{"Low", "Medium", "High"};
    int qualityLevel = 2;
    int systemMemoryMb = MachineMemoryMegabytes();
};

// Built on first use, so it is ready even when called during another file's static initialisation.
Facts& F() {
    static Facts f;
    return f;
}

}  // namespace

int Application::TargetFrameRate() { return F().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { F().targetFrameRate = fps; }
const std::string& Application::Version() { return F().version; }
void Application::SetVersion(std::string v) { F().version = std::move(v); }
const std::string& Application::SystemLanguage() { return F().systemLanguage; }
void Application::SetSystemLanguage(std::string language) { F().systemLanguage = std::move(language); }
NetworkReachability Application::InternetReachability() { return F().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { F().reachability = r; }
bool Application::IsPaused() { return F().paused; }

void Application::SetPaused(bool paused) {
    // Setting the same state again sends no callback. The flag is stored before the components are
    // told, so IsPaused already gives the new state inside OnApplicationPause.
    if (F().paused == paused) return;
    F().paused = paused;
    Runtime::CallOnAllComponents([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Application::OpenURL(std::string url) { F().openedUrls.push_back(std::move(url)); }
const std::vector<std::string>& Application::OpenedURLs() { return F().openedUrls; }

// Records the request and tells the components once; it does not end the process. Setting the flag
// first makes a Quit called from OnApplicationQuit return at once.
void Application::Quit() {
    if (F().quitRequested) return;
    F().quitRequested = true;
    Runtime::CallOnAllComponents([](Component& c) { c.OnApplicationQuit(); });
}

bool Application::IsQuitRequested() { return F().quitRequested; }
const std::string& Application::PersistentDataPath() { return F().persistentDataPath; }
void Application::SetPersistentDataPath(std::string dir) { F().persistentDataPath = std::move(dir); }
bool Application::IsHeadless() { return F().headless; }
void Application::SetHeadless(bool headless) { F().headless = headless; }
void Application::UnloadUnusedAssets() { F().unloadUnusedAssets++; }
int Application::UnloadUnusedAssetsCount() { return F().unloadUnusedAssets; }

void Application::Reset() {
    // The save folder survives: tests and the runner choose it once.
    std::string dir = F().persistentDataPath;
    // Clears the pause and quit flags without calling any component, so a later Quit notifies
    // again.
    F() = Facts{};
    F().persistentDataPath = dir;
}

const std::vector<std::string>& QualitySettings::Names() { return F().qualityNames; }
void QualitySettings::SetNames(std::vector<std::string> names) {
    F().qualityNames = std::move(names);
    // Clamps the current level to the new list: level 2 with two names becomes 1. A longer list
    // later does not bring the old level back.
    SetQualityLevel(F().qualityLevel);
}
int QualitySettings::GetQualityLevel() { return F().qualityLevel; }
void QualitySettings::SetQualityLevel(int level) {
    // An empty list would give -1, and std::clamp needs its upper bound not below the lower one,
    // so the maximum stays at 0. Level 0 then names no entry.
    int max = std::max(0, static_cast<int>(F().qualityNames.size()) - 1);
    F().qualityLevel = std::clamp(level, 0, max);
}

int SystemInfo::SystemMemorySize() { return F().systemMemoryMb; }
void SystemInfo::SetSystemMemorySize(int mb) { F().systemMemoryMb = mb; }

}  // namespace engine
