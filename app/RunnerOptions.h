#pragma once
// The game runner's command line: typed, range-checked options with generated help.
#include <optional>
#include <string>

#include "game/shell/GameManager.h"
#include "game/state/GlobalVariablesManager.h"

namespace app {

// A run lasts at most a week of game time, in frames or in seconds.
inline constexpr long kMaxFrames = 7L * 24 * 3600 * 60;
inline constexpr double kMaxSeconds = 7.0 * 24 * 3600;

// What the runner plays by itself once the main menu is up.
enum class RunnerPlay { None, Online };
// Window sizes the runner takes, in pixels.
inline constexpr long kMinWindowSide = 160;
inline constexpr long kMaxWindowSide = 16384;

struct RunnerOptions {
    bool headless = false;  // no window: the fixed-step loop alone
    int width = 1280;       // the window's size, pixels; headless, the screen the interface is laid out on
    int height = 720;
    bool fullscreen = false;
    std::string screenshot;  // a PNG of the last frame drawn (window only)
    long frames = -1;        // -1: no frame limit
    double seconds = -1;     // -1: no game-time limit
    bool realtime = false;
    double speed = 1;                   // with realtime: game seconds per wall-clock second
    std::string saveDir;                // empty: DefaultSaveDir()
    std::optional<std::uint32_t> seed;  // empty: drawn from the clock (and logged)
    std::string language;               // the device language; empty: DeviceLanguageFromLocale()
    std::string scene = "StartScreen";
    std::string input;
    bool quiet = false;
    bool checkScreens = false;  // the screen check of each new screen, logged
    bool listScreens = false;   // each new screen's interactive elements and places, logged
    bool noSave = false;        // leave the save folder unwritten (and unlocked)
    bool developer = false;     // the developer panel; never in a player's run
    bool roboWalk = false;      // the scripted walk into a quick fight (with developer)
    std::optional<game::GameState> devStart;
    std::optional<game::Decor> decor;
    RunnerPlay play = RunnerPlay::None;
};

// What parsing came to: options to run with, or an exit code and the text to print
// (help on stdout with code 0, an error on stderr with code 2).
struct RunnerParse {
    std::optional<RunnerOptions> options;
    int exitCode = 0;
    std::string out;
    std::string err;
};

RunnerParse ParseRunnerOptions(int argc, const char* const* argv);

// $XDG_DATA_HOME/sauria, else ~/.local/share/sauria, else ./sauria-data.
std::string DefaultSaveDir();

// The device language of a desktop run, from a locale name such as "fr_FR.UTF-8"
// ($LC_ALL, else $LC_MESSAGES, else $LANG when locale is empty): the language's English
// name for the game's languages and a few others ("French", "German"), the locale's
// language code for any other ("xx"), "English" for the C and POSIX locales.
std::string DeviceLanguageFromLocale(std::string locale = {});

// A seed for a run without --seed: from the clock, so that runs differ.
std::uint32_t SeedFromClock();

}  // namespace app
