#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/ScriptedInput.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ScriptedInputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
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

    std::ofstream(dir_ / "ok.txt") << "# a comment\n\nat 2 quit\n";
    EXPECT_TRUE(ScriptedInput::LoadFile((dir_ / "ok.txt").string(), &error)) << error;
    EXPECT_EQ(ScriptedInput::Pending(), 1);
}

TEST_F(ScriptedInputFileTest, BadTimesAreRefusedWithTheirLine) {
    for (const char* line : {"at abc quit", "at -1 quit", "at nan quit", "at 1e99 quit", "when X after inf quit",
                             "when X after quit", "later 1 quit", "at 1 nosuchverb"}) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::LoadText(std::string("at 0 log ok\n") + line, &error)) << line;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
    EXPECT_EQ(ScriptedInput::Pending(), 0);
}

}  // namespace
