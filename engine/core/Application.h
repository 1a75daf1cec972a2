#pragma once
// Facts about the application and device. Headless runs and tests set them.
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // The project's version in the build (CMake's project version); tests set others.
    static const std::string& Version();
    static void SetVersion(std::string v);
    // Language name as the device reports it ("English", "French", ...).
    static const std::string& SystemLanguage();
    static void SetSystemLanguage(std::string language);
    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability r);
    static bool IsPaused();
    // Calls OnApplicationPause on every live component when the state changes.
    static void SetPaused(bool paused);
    // Recorded; a headless run opens nothing.
    static void OpenURL(std::string url);
    static const std::vector<std::string>& OpenedURLs();
    // Asks the main loop to stop after this frame.
    static void Quit();
    static bool IsQuitRequested();
    // Where the save file and other per-user files go.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string dir);
    static bool IsHeadless();
    static void SetHeadless(bool headless);
    // Released-asset sweeps that the game asked for (counted).
    static void UnloadUnusedAssets();
    static int UnloadUnusedAssetsCount();
    // Back to the defaults (tests).
    static void Reset();
};

class QualitySettings {
public:
    static const std::vector<std::string>& Names();
    static void SetNames(std::vector<std::string> names);
    static int GetQualityLevel();
    static void SetQualityLevel(int level);  // clamped to the names
};

class SystemInfo {
public:
    // Megabytes: the machine's (the system's figure headless, SDL's in the window);
    // Application::Reset brings the machine's back.
    static int SystemMemorySize();
    static void SetSystemMemorySize(int mb);
};

}  // namespace engine
