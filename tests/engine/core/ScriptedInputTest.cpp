/*
 * Loads small input scripts from files and text and checks which are refused, with what message,
 * and when the accepted lines fire. Timing tests register an action that counts its calls, then
 * create, hide or show objects by name and step the runtime. ScriptedInput.Pending tells how many
 * lines have yet to fire. Each test gets a fresh runtime and a scratch folder that is removed
 * afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptedInput.h"
#include "engine/core/Time.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ScriptedInputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        // The process id keeps test processes running side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("sauria-script-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        Runtime::Reset();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(ScriptedInputFileTest, FoldersAndMissingFilesAreRefused) {
    std::string error;
    EXPECT_FALSE(ScriptedInput::LoadFile(dir_.string(), &error)) << "a folder is not an empty script";
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_FALSE(ScriptedInput::LoadFile((dir_ / "none.txt").string(), &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;

    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadFile reads it. The comment and the blank line count for nothing, which leaves one
    // pending line.
    std::ofstream(dir_ / "ok.txt") << "# a comment\n\nat 2 quit\n";
    EXPECT_TRUE(ScriptedInput::LoadFile((dir_ / "ok.txt").string(), &error)) << error;
    EXPECT_EQ(ScriptedInput::Pending(), 1);
}

TEST_F(ScriptedInputFileTest, BadTimesAreRefusedWithTheirLine) {
    for (const char* line : {"at abc quit", "at -1 quit", "at nan quit", "at 1e99 quit", "when X after inf quit",
                             "when X after quit", "later 1 quit", "at 1 nosuchverb"}) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::LoadText(std::string("at 0 log ok\n") + line, &error)) << line;
        // rfind with position 0 matches only at the very start, so this tests the prefix.
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
    // A refused script leaves nothing behind, not even its valid first line.
    EXPECT_EQ(ScriptedInput::Pending(), 0);
}

// "then when" waits for the line before it: the same object can be met again on a
// later visit, where a plain "when" would have fired at the first sight only.
TEST_F(ScriptedInputFileTest, ThenWhenWaitsForTheLineBeforeIt) {
    int pressed = 0;
    ScriptedInput::RegisterAction("count", 0, [&](const ScriptedInput::Args&) {
        ++pressed;
        return true;
    });
    std::string error;
    ASSERT_TRUE(ScriptedInput::LoadText("when Button count\nthen when Other count\nthen when Button count\n", &error))
        << error;
    GameObject* button = GameObject::Create("Button");
    // Button is in sight for all three frames, yet only the first line fires.
    Runtime::Run(3);
    EXPECT_EQ(pressed, 1) << "the second visit's line waits for Other";
    // Button is hidden before Other appears; otherwise the third line could fire straight after
    // the second and the two could not be told apart.
    button->SetActive(false);
    GameObject::Create("Other");
    Runtime::Run(3);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(ScriptedInput::Pending(), 1) << "Button is hidden: its second line waits";
    button->SetActive(true);
    Runtime::Run(3);
    EXPECT_EQ(pressed, 3);

    // "then" is accepted only in front of "when".
    for (const char* bad : {"then at 1 quit", "then quit"}) {
        EXPECT_FALSE(ScriptedInput::LoadText(std::string("at 0 log ok\n") + bad, &error)) << bad;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
    ScriptedInput::Clear();
    EXPECT_FALSE(ScriptedInput::LoadText("then when X quit", &error)) << "nothing before it";
}

// A person's wait runs in real time: a delay after a paused game's menu shows still ends.
TEST_F(ScriptedInputFileTest, AWhenDelayRunsOutInAPausedGameToo) {
    int pressed = 0;
    ScriptedInput::RegisterAction("count", 0, [&](const ScriptedInput::Args&) {
        ++pressed;
        return true;
    });
    std::string error;
    ASSERT_TRUE(ScriptedInput::LoadText("when PauseMenu after 0.5 count\n", &error)) << error;
    GameObject::Create("PauseMenu");
    // With a scale of 0 game time stands still, so a delay counted in it would never run out.
    Time::SetTimeScale(0);
    Runtime::Run(29);
    EXPECT_EQ(pressed, 0);
    // 29 steps of 1/60 s make about 0.483 s; two more make about 0.517 s, just past the delay.
    Runtime::Run(2);
    EXPECT_EQ(pressed, 1);
    // Puts the normal scale back so that the pause does not outlast the test.
    Time::SetTimeScale(1);
}

}  // namespace
