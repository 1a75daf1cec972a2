/*
 * Turns the command line into one RunnerOptions value, and supplies the save folder, language and
 * seed that main falls back on when those options are absent. CLI11 writes most values straight
 * into the options as it parses, once the checks attached to them accept the text. Names of game
 * states, decors and play modes are held as strings and converted after parsing has succeeded. The
 * caller gets options only when every step passed; otherwise it finds text to print and an exit
 * code.
 */
#include "app/RunnerOptions.h"

#include <chrono>
#include <cstdlib>
#include <utility>

#include "app/CliChecks.h"

namespace app {
namespace {

// Accepts a name when tryParse does and drops the value it made: the option keeps its text, which
// ParseRunnerOptions parses again after cli.parse. The pointer and the choices are captured by
// copy because the validator outlives this call.
template <class T>
CLI::Validator Named(bool (*tryParse)(const std::string&, T*), std::string choices) {
    return CLI::Validator(
        [tryParse, choices](std::string& text) -> std::string {
            T value;
            if (tryParse(text, &value)) return {};
            return "takes " + choices + ", not \"" + text + "\"";
        },
        "");
}

const char* kFooter = "The save folder defaults to $XDG_DATA_HOME/sauria or ~/.local/share/sauria.\n"
                      "Without --frames or --seconds the run ends when the game quits.\n"
                      "Exit status: 0 done, 1 could not run, 2 bad options, 3 progress not saved.";

}  // namespace

std::string DefaultSaveDir() {
    // A variable that is set but empty counts as unset, so an empty XDG_DATA_HOME falls through to
    // HOME instead of giving "/sauria" at the root of the file system.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/sauria";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/sauria";
    return "./sauria-data";
}

std::string DeviceLanguageFromLocale(std::string locale) {
    if (locale.empty())
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* v = std::getenv(name); v && *v) {
                locale = v;
                break;
            }
    // Cuts the locale at its first mark: "pt_BR.UTF-8" gives "pt", then "Portuguese" from the
    // table, and "C.UTF-8" gives "C". Without a mark find_first_of returns npos and substr keeps
    // the whole text.
    const std::string code = locale.substr(0, locale.find_first_of("_.@-"));
    if (code.empty() || code == "C" || code == "POSIX") return "English";
    static const std::pair<const char*, const char*> kNames[] = {
        {"en", "English"},    {"pt", "Portuguese"}, {"fr", "French"},  {"hi", "Hindi"},   {"th", "Thai"},
        {"id", "Indonesian"}, {"ko", "Korean"},     {"de", "German"},  {"es", "Spanish"}, {"it", "Italian"},
        {"ja", "Japanese"},   {"zh", "Chinese"},    {"ru", "Russian"}, {"nl", "Dutch"}};
    for (const auto& [c, name] : kNames)
        if (code == c) return name;
    return code;
}

std::uint32_t SeedFromClock() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    const auto wide = static_cast<unsigned long long>(ticks);
    // Folds the upper half of the tick count into the lower, since the cast alone would drop the
    // upper 32 bits.
    return static_cast<std::uint32_t>(wide ^ (wide >> 32));
}

// Every early return leaves result.options empty, which tells main to stop with exitCode after
// printing. The CLI options refer to o and to the local strings, so these must live until
// cli.parse is done.
RunnerParse ParseRunnerOptions(int argc, const char* const* argv) {
    RunnerOptions o;
    std::string devStart, decor;
    CLI::App cli("sauria: the dinosaur fighting game. It opens a window unless --headless is given.", "sauria");
    // Has to come before the options are added, since each copies these defaults when it is
    // created. A repeated option then takes its last value: --width 800 --width 1024 gives 1024.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.set_help_flag("-h,--help", "this text");
    cli.footer(kFooter);
    CLI::Option* headless = cli.add_flag("--headless", o.headless, "run without a window, sound or drawing");
    const std::string side = "(" + std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide) + ")";
    cli.add_option("--width", o.width, "the window's width in pixels (default 1280) " + side)
        ->type_name("PIXELS")
        ->check(Count(kMinWindowSide, kMaxWindowSide));
    cli.add_option("--height", o.height, "the window's height in pixels (default 720) " + side)
        ->type_name("PIXELS")
        ->check(Count(kMinWindowSide, kMaxWindowSide));
    cli.add_flag("--fullscreen", o.fullscreen, "fill the screen instead of a window");
    cli.add_option("--screenshot", o.screenshot,
                   "write the last frame drawn as a PNG file (with --frames or\n"
                   "--seconds: the picture at the end of the run)")
        ->type_name("FILE")
        ->excludes(headless);
    cli.add_option("--frames", o.frames, "stop after N frames (at most " + std::to_string(kMaxFrames) + ", a week)")
        ->type_name("N")
        ->check(Count(0, kMaxFrames));
    cli.add_option("--seconds", o.seconds, "stop after S seconds of game time (at most 604800, a week)")
        ->type_name("S")
        ->check(FiniteRange(kMaxSeconds));
    cli.add_flag("--realtime", o.realtime, "pace headless frames to the wall clock (60 a second; a window\nalways is)");
    // Two checks share the work: FiniteRange refuses text that is no finite number, and Range adds
    // the lower bound, so 0.05 passes the first and fails the second. main divides the frame step
    // by this value, so it must not be 0.
    cli.add_option("--speed", o.speed,
                   "with --realtime: X game seconds per wall-clock second (0.1 to 100;\n"
                   "scripted runs of timed network play)")
        ->type_name("X")
        ->check(FiniteRange(100))
        ->check(CLI::Range(0.1, 100.0));
    cli.add_option("--save-dir", o.saveDir, "where the save file and other per-user files go")->type_name("DIR");
    // o.seed stays empty when the option is absent, which main tells apart from --seed 0. The
    // upper bound is the largest std::uint32_t, so an accepted value fits.
    cli.add_option("--seed", o.seed,
                   "seed of the random generator (default: from the clock, logged;\nat most 4294967295)")
        ->type_name("N")
        ->check(Count(0, 0xFFFFFFFFLL));
    cli.add_option("--language", o.language,
                   "the device language, e.g. French (default: from the locale,\n$LC_ALL, $LC_MESSAGES or $LANG)")
        ->type_name("NAME");
    cli.add_option("--scene", o.scene, "start in that scene instead of \"StartScreen\"")->type_name("NAME");
    cli.add_option("--dev-start", devStart,
                   "the developer start of a scene started directly:\n"
                   "None (free roam), VS_AI_InGame (a fight against the\n"
                   "computer) or DebugMultiplayer; e.g. --scene BaseScene\n"
                   "(not StartScreen or Menu, which set the state themselves)")
        ->type_name("STATE")
        ->check(Named<game::GameState>(&game::DevStartSettings::TryParseDevStart,
                                       "None, VS_AI_InGame or DebugMultiplayer"));
    cli.add_option("--decor", decor, "the decor of that start: Decor_Desert or Decor_Forest")
        ->type_name("DECOR")
        ->check(Named<game::Decor>(&game::TryParseDecor, "Decor_Desert or Decor_Forest"));
    cli.add_option("--input", o.input, "a scripted input timeline (format: engine/core/ScriptedInput.h)")
        ->type_name("FILE")
        ->check(ExistingFile());
    cli.add_flag("--check-screens", o.checkScreens,
                 "log what a person would find wrong with each new screen at the run's\n"
                 "size (--width, --height; headless too): buttons off screen, covered or\n"
                 "overlapping, texts too big for their box or shown as raw keys; one line\n"
                 "a fault, beginning \"Screen check:\"");
    cli.add_flag("--list-screens", o.listScreens,
                 "log each new screen's drawn buttons, sliders, fields and touch controls\n"
                 "with their places in pixels, one line each beginning \"Screen element:\"");
    cli.add_flag("--quiet", o.quiet, "no log lines, only the closing frame count");
    cli.add_flag("--no-save", o.noSave,
                 "play without writing the save file: for a save folder that another\n"
                 "game process is using (otherwise the run stops)");
    CLI::Option* developer = cli.add_flag(
        "--developer", o.developer, "the developer panel (end a fight, add gold, complete missions, delete the save)");
    cli.add_flag("--robo-walk", o.roboWalk, "the scripted walk from the menu into a quick fight (needs --developer)")
        ->needs(developer);
    std::string play;
    cli.add_option("--play", play,
                   "once the main menu is up, press its way into that fight:\n"
                   "online (the fight button, then the online button; the\n"
                   "room service is SAURIA_SERVER=host:port; headless runs)")
        ->type_name("MODE")
        ->check(CLI::IsMember({"online"}));

    RunnerParse result;
    // CallForHelp derives from ParseError, so its handler has to come first; a request for help
    // would otherwise end as a bad option with status 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.out = cli.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = 2;
        result.err = "sauria: " + std::string(e.what()) + "\nRun with --help for the list of options.\n";
        return result;
    }
    // The start screen and the menu set the game's state themselves before any boot
    // manager looks at it: a developer start there would never run.
    if ((!devStart.empty() || !decor.empty()) && (o.scene == "StartScreen" || o.scene == "Menu")) {
        // o.scene defaults to "StartScreen", so --dev-start or --decor without --scene ends here
        // too.
        result.exitCode = 2;
        result.err = "sauria: --dev-start and --decor act only in a scene started directly, not in \"" + o.scene +
                     "\" (e.g. --scene BaseScene)\nRun with --help for the list of options.\n";
        return result;
    }
    if (!devStart.empty()) {
        // The option's check already accepted this text through the same function, so the result
        // is not tested again; the same holds for the decor below.
        game::GameState state;
        game::DevStartSettings::TryParseDevStart(devStart, &state);
        o.devStart = state;
    }
    if (!decor.empty()) {
        game::Decor d;
        game::TryParseDecor(decor, &d);
        o.decor = d;
    }
    if (play == "online") o.play = RunnerPlay::Online;
    // The last use of o: the options in cli still refer to its fields, so nothing may be parsed
    // after this move.
    result.options = std::move(o);
    return result;
}

}  // namespace app
