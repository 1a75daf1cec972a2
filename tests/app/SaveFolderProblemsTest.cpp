// The real game with a save folder that fights back: a folder where save.json belongs is
// moved aside whole and the run saves as usual; a run whose saves cannot reach the disk
// ends with a status and a last line that say so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/RunProgram.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string kGame = SAURIA_BINARY_DIR "/app/sauria";

std::string LastLine(const std::string& text) {
    std::string line, last;
    std::istringstream in(text);
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// From the start screen into the main menu, which saves on the way.
ProgramRun RunIntoTheMenu(const fs::path& dir) {
    return RunProgram(kGame, {"--headless", "--quiet", "--frames", "300", "--save-dir", (dir / "save").string()}, dir);
}

TEST(SaveFolderProblemsTest, AFolderNamedLikeTheSaveFileIsKeptAsideAndTheRunSaves) {
    const fs::path dir = FreshTestFolder("sauria-save-folder");
    fs::create_directories(dir / "save" / "save.json");
    std::ofstream(dir / "save" / "save.json" / "kept.txt") << "mine";

    const ProgramRun run = RunIntoTheMenu(dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(fs::is_regular_file(dir / "save" / "save.json")) << run.err;
    std::ifstream saved(dir / "save" / "save.json");
    EXPECT_TRUE(nlohmann::json::parse(saved).value("hasAlreadyPlayedOnce", false));
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir / "save"))
        if (e.path().filename().string().rfind("save.json.corrupt-", 0) == 0) {
            ++aside;
            EXPECT_TRUE(fs::exists(e.path() / "kept.txt")) << "nothing that was there is lost";
        }
    EXPECT_EQ(aside, 1);
    fs::remove_all(dir);
}

TEST(SaveFolderProblemsTest, ARunWhoseProgressCouldNotBeSavedSaysSoLastAndInItsStatus) {
    const fs::path dir = FreshTestFolder("sauria-save-refused");
    // Every write goes through save.json.tmp; a folder there refuses them all.
    fs::create_directories(dir / "save" / "save.json.tmp" / "x");

    const ProgramRun run = RunIntoTheMenu(dir);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(LastLine(run.err).find("progress of this run was not saved"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("frames: 300"), std::string::npos) << "the run itself went on";

    // Once the folder is gone, the next run saves and ends well.
    fs::remove_all(dir / "save" / "save.json.tmp");
    const ProgramRun again = RunIntoTheMenu(dir);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    fs::remove_all(dir);
}

}  // namespace
