/*
 * Feeds hand-built command lines to app::ParseRunnerOptions and checks the RunnerParse that comes
 * back. An accepted line fills options; a refused one leaves options empty, sets exit code 2 and
 * puts a message in err. Help is the third outcome: options stay empty too, but the exit code is 0
 * and the text goes to out. The tests go through accepted values and defaults, refused values,
 * flags that clash with the scene, and the inclusive limits. The last one checks the mapping from
 * a locale name to a language, which takes no command line.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/RunnerOptions.h"

namespace {

// Puts a program name in slot 0, as main would receive it, so that callers list only the flags. No
// null pointer follows the last argument: argc alone marks the end.
app::RunnerParse Parse(std::initializer_list<const char*> args) {
    std::vector<const char*> argv{"sauria"};
    argv.insert(argv.end(), args);
    return app::ParseRunnerOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(RunnerOptions, EveryFlagKeepsItsMeaning) {
    auto p = Parse(
        {"--headless", "--frames",        "600",           "--seconds", "2.5",       "--realtime",  "--save-dir",
         "/tmp/s",     "--seed",          "4294967295",    "--scene",   "BaseScene", "--dev-start", "VS_AI_InGame",
         "--decor",    "Decor_Forest",    "--quiet",       "--no-save", "--play",    "online",      "--speed",
         "4",          "--check-screens", "--list-screens"});
    // Stops the test here on a refusal, since the next line dereferences the optional.
    ASSERT_TRUE(p.options) << p.err;
    const auto& o = *p.options;
    EXPECT_EQ(o.frames, 600);
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_TRUE(o.realtime);
    EXPECT_EQ(o.saveDir, "/tmp/s");
    // 4294967295 is the largest 32-bit unsigned value; one more, 4294967296, is among the refused
    // values below.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.scene, "BaseScene");
    EXPECT_EQ(o.devStart, game::GameState::VS_AI_InGame);
    EXPECT_EQ(o.decor, game::Decor::Decor_Forest);
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.noSave);
    EXPECT_TRUE(o.checkScreens);
    EXPECT_TRUE(o.listScreens);
    EXPECT_EQ(o.play, app::RunnerPlay::Online);
    EXPECT_DOUBLE_EQ(o.speed, 4);
    EXPECT_TRUE(o.headless);

    auto w = Parse({"--width", "640", "--height", "360", "--fullscreen", "--screenshot", "shot.png"});
    ASSERT_TRUE(w.options) << w.err;
    EXPECT_FALSE(w.options->headless) << "a window unless --headless";
    EXPECT_EQ(w.options->width, 640);
    EXPECT_EQ(w.options->height, 360);
    EXPECT_TRUE(w.options->fullscreen);
    EXPECT_EQ(w.options->screenshot, "shot.png");

    auto d = Parse({});
    ASSERT_TRUE(d.options);
    // -1 cannot be typed, as "--frames -1" is refused, so this default stays distinct from every
    // accepted count, 0 included.
    EXPECT_EQ(d.options->frames, -1);
    EXPECT_EQ(d.options->seconds, -1);
    EXPECT_EQ(d.options->scene, "StartScreen");
    EXPECT_FALSE(d.options->devStart);
    EXPECT_FALSE(d.options->noSave);
    EXPECT_FALSE(d.options->checkScreens);
    EXPECT_FALSE(d.options->developer) << "a player's run has no developer panel";
    EXPECT_FALSE(d.options->roboWalk);
    auto dev = Parse({"--developer", "--robo-walk"});
    ASSERT_TRUE(dev.options) << dev.err;
    EXPECT_TRUE(dev.options->developer);
    EXPECT_TRUE(dev.options->roboWalk);
    EXPECT_FALSE(Parse({"--robo-walk"}).options) << "the walk needs the developer flag";
    EXPECT_EQ(d.options->play, app::RunnerPlay::None);
    EXPECT_DOUBLE_EQ(d.options->speed, 1);
    EXPECT_FALSE(d.options->seed) << "without --seed the run draws one from the clock";
    EXPECT_EQ(d.options->language, "");
    EXPECT_EQ(Parse({"--language", "French"}).options->language, "French");
    EXPECT_EQ(d.options->width, 1280);
    EXPECT_EQ(d.options->height, 720);
    EXPECT_FALSE(d.options->fullscreen);
    EXPECT_EQ(Parse({"--frames", "007"}).options->frames, 7) << "decimal, not octal";
    EXPECT_EQ(Parse({"--frames", "1", "--frames", "2"}).options->frames, 2) << "the last one holds";
}

TEST(RunnerOptions, HelpIsGeneratedAndListsEveryFlag) {
    auto p = Parse({"--help"});
    EXPECT_FALSE(p.options);
    // Empty options alone do not mean an error: the exit code tells help (0) from a refusal (2).
    EXPECT_EQ(p.exitCode, 0);
    for (const char* flag :
         {"--headless",  "--width",    "--height",   "--fullscreen",    "--screenshot",   "--frames",
          "--seconds",   "--realtime", "--save-dir", "--seed",          "--scene",        "--dev-start",
          "--decor",     "--input",    "--quiet",    "--no-save",       "--language",     "--developer",
          "--robo-walk", "--play",     "--speed",    "--check-screens", "--list-screens", "--help"})
        EXPECT_NE(p.out.find(flag), std::string::npos) << flag;
}

// Numbers that are not finite, not whole where a count is asked, or out of range
// are refused with the flag's name, instead of being cast.
TEST(RunnerOptions, BadValuesAreRefused) {
    // Each inner list is one whole command line. 9223372036854775807 still fits a signed 64-bit
    // integer, so it is refused for its range and not because it cannot be read. A flag at the end
    // with no value after it, a directory given as the input file, and two flags that are accepted
    // separately but not together are covered too.
    const std::vector<std::vector<const char*>> cases = {
        {"--frames", "1e30"},
        {"--frames", "nan"},
        {"--frames", "9223372036854775807"},
        {"--frames", "-1"},
        {"--frames", "2.5"},
        {"--frames", "0x10"},
        {"--frames", "99999999999"},
        {"--seed", "1e10"},
        {"--seed", "4294967296"},
        {"--seed", "-1"},
        {"--seconds", "nan"},
        {"--seconds", "inf"},
        {"--seconds", "-inf"},
        {"--seconds", "1e9"},
        {"--seconds", "-0.5"},
        {"--seconds", "2s"},
        {"--seconds", ""},
        {"--frames"},
        {"--dev-start", "Fight"},
        {"--decor", "Moon"},
        {"--input", "/"},
        {"--input", "/no/such/file"},
        {"--no-such-flag"},
        {"stray"},
        {"--play", "offline"},
        {"--play"},
        {"--speed", "0"},
        {"--speed", "nan"},
        {"--speed", "1000"},
        {"--width", "100"},
        {"--width", "20000"},
        {"--height", "0"},
        {"--height", "720.5"},
        {"--headless", "--screenshot", "shot.png"},
    };
    for (const auto& args : cases) {
        // Built by hand because Parse takes an initializer_list, which cannot be made from a
        // vector filled at run time.
        std::vector<const char*> argv{"sauria"};
        argv.insert(argv.end(), args.begin(), args.end());
        auto p = app::ParseRunnerOptions(static_cast<int>(argv.size()), argv.data());
        // Joins the arguments, such as "--frames 1e30 ", so that a failure names the row it came
        // from.
        std::string shown;
        for (auto* a : args) shown += std::string(a) + " ";
        EXPECT_FALSE(p.options) << shown;
        EXPECT_EQ(p.exitCode, 2) << shown;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: 0 when err begins with the text, npos otherwise.
        EXPECT_EQ(p.err.rfind("sauria: ", 0), 0u) << shown << p.err;
    }
    // The loop checks only the prefix; this one case also pins that the message names the flag and
    // the kind of value it wants.
    auto p = Parse({"--frames", "1e30"});
    EXPECT_NE(p.err.find("--frames"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("whole number"), std::string::npos) << p.err;
}

TEST(RunnerOptions, ADeveloperStartIsRefusedWhereItCouldNeverRun) {
    // The start screen and the menu set the state themselves; any other scene takes it.
    for (const char* scene : {"StartScreen", "Menu"}) {
        // Two scenes by two flags give four command lines, each refused while parsing, before any
        // scene could load.
        for (const std::vector<const char*>& flag :
             std::vector<std::vector<const char*>>{{"--dev-start", "VS_AI_InGame"}, {"--decor", "Decor_Forest"}}) {
            std::vector<const char*> argv{"sauria", "--scene", scene, flag[0], flag[1]};
            auto p = app::ParseRunnerOptions(static_cast<int>(argv.size()), argv.data());
            EXPECT_FALSE(p.options) << scene << " " << flag[0];
            EXPECT_EQ(p.exitCode, 2) << scene;
            EXPECT_NE(p.err.find("act only in a scene started directly"), std::string::npos) << p.err;
            EXPECT_NE(p.err.find(scene), std::string::npos) << p.err;
        }
    }
    // Without --scene the run starts on the start screen.
    EXPECT_FALSE(Parse({"--dev-start", "None"}).options);
    // The same flag passes once --scene names a scene other than those two; a decor's own scene
    // counts as well as the base stage.
    for (const char* scene : {"BaseScene", "Decor_Desert"})
        EXPECT_TRUE(Parse({"--scene", scene, "--dev-start", "DebugMultiplayer"}).options) << scene;
}

TEST(RunnerOptions, BoundsAreInclusive) {
    // The string made by to_string lives until the end of this full statement, so its pointer is
    // valid while Parse runs but not afterwards. 604800 is seven days in seconds (7 x 24 x 3600)
    // and has to equal app::kMaxSeconds, as checked below.
    auto p = Parse({"--frames", std::to_string(app::kMaxFrames).c_str(), "--seconds", "604800", "--seed", "0"});
    ASSERT_TRUE(p.options) << p.err;
    EXPECT_EQ(p.options->frames, app::kMaxFrames);
    EXPECT_EQ(p.options->seconds, app::kMaxSeconds);
    // Zero frames is a valid request, not a missing one.
    EXPECT_EQ(Parse({"--frames", "0"}).options->frames, 0);
}

// The device language of a desktop run comes from the locale; a language the game
// lacks keeps a name of its own so that the start screen asks for one.
TEST(RunnerOptions, TheDeviceLanguageComesFromTheLocale) {
    // Territory, encoding and modifier do not affect the result: "en_GB.UTF-8@euro" gives English
    // just as a bare "en" prefix would suggest. "C" and "POSIX" name no language and give English,
    // while the unknown "xx_YY" keeps only the part before the underscore, "xx".
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR.UTF-8", "French"},       {"pt_BR", "Portuguese"},   {"ko_KR.UTF-8", "Korean"},
        {"en_GB.UTF-8@euro", "English"}, {"C", "English"},          {"POSIX", "English"},
        {"C.UTF-8", "English"},          {"de_DE.UTF-8", "German"}, {"xx_YY", "xx"}};
    for (const auto& [locale, language] : cases) EXPECT_EQ(app::DeviceLanguageFromLocale(locale), language) << locale;
}

}  // namespace
