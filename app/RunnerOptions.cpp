#include "app/RunnerOptions.h"

#include <cstdlib>

#include "app/CliChecks.h"

namespace app {
namespace {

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

const char* kFooter =
    "The save folder defaults to $XDG_DATA_HOME/sauria or ~/.local/share/sauria.\n"
    "Without --frames or --seconds the run ends when the game quits.";

}  // namespace

std::string DefaultSaveDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/sauria";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/sauria";
    return "./sauria-data";
}

RunnerParse ParseRunnerOptions(int argc, const char* const* argv) {
    RunnerOptions o;
    std::string devStart, decor;
    CLI::App cli("sauria: the dinosaur fighting game, headless for now.", "sauria");
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.set_help_flag("-h,--help", "this text");
    cli.footer(kFooter);
    cli.add_flag("--headless", "run without a window (the only mode for now)");
    cli.add_option("--frames", o.frames, "stop after N frames (at most " + std::to_string(kMaxFrames) + ", a week)")->type_name("N")->check(Count(0, kMaxFrames));
    cli.add_option("--seconds", o.seconds, "stop after S seconds of game time (at most 604800, a week)")
        ->type_name("S")
        ->check(FiniteRange(kMaxSeconds));
    cli.add_flag("--realtime", o.realtime, "pace frames to the wall clock (60 a second)");
    cli.add_option("--speed", o.speed,
                   "with --realtime: X game seconds per wall-clock second (0.1 to 100;\n"
                   "scripted runs of timed network play)")
        ->type_name("X")
        ->check(FiniteRange(100))
        ->check(CLI::Range(0.1, 100.0));
    cli.add_option("--save-dir", o.saveDir, "where the save file and other per-user files go")->type_name("DIR");
    cli.add_option("--seed", o.seed, "seed of the random generator (default 0; at most 4294967295)")
        ->type_name("N")
        ->check(Count(0, 0xFFFFFFFFLL));
    cli.add_option("--scene", o.scene, "start in that scene instead of \"StartScreen\"")->type_name("NAME");
    cli.add_option("--dev-start", devStart,
                   "the developer start of a scene started directly:\n"
                   "None (free roam), VS_AI_InGame (a fight against the\n"
                   "computer) or DebugMultiplayer; e.g. --scene BaseScene")
        ->type_name("STATE")
        ->check(Named<game::GameState>(&game::DevStartSettings::TryParseDevStart,
                                       "None, VS_AI_InGame or DebugMultiplayer"));
    cli.add_option("--decor", decor, "the decor of that start: Decor_Desert or Decor_Forest")
        ->type_name("DECOR")
        ->check(Named<game::Decor>(&game::TryParseDecor, "Decor_Desert or Decor_Forest"));
    cli.add_option("--input", o.input, "a scripted input timeline (format: engine/core/ScriptedInput.h)")
        ->type_name("FILE")
        ->check(ExistingFile());
    cli.add_flag("--quiet", o.quiet, "no log lines, only the closing frame count");
    cli.add_flag("--no-save", o.noSave,
                 "play without writing the save file: for a save folder that another\n"
                 "game process is using (otherwise the run stops)");
    std::string play;
    cli.add_option("--play", play,
                   "once the main menu is up, start that fight as its button does:\n"
                   "online (a fight against another player through the\n"
                   "room service named by SAURIA_SERVER=host:port)")
        ->type_name("MODE")
        ->check(CLI::IsMember({"online"}));

    RunnerParse result;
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
    if (!devStart.empty()) {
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
    result.options = std::move(o);
    return result;
}

}  // namespace app
