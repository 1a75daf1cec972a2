// The game loads its window from the module beside its executable, and only when a
// window is wanted: a copy of the executable without the module still runs headless,
// and says plainly that it has no window otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/RunProgram.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowModuleTest, WithoutTheModuleTheGameRunsHeadlessOnly) {
    const fs::path dir = FreshTestFolder("sauria-window-module");
    const fs::path game = dir / "sauria";
    fs::copy_file(SAURIA_BINARY_DIR "/app/sauria", game);
    ASSERT_FALSE(fs::exists(dir / "sauria_window.so"));
    // The save folder too stays in the test's own folder, wherever the test runs from.
    const std::string saves = (dir / "saves").string();

    const ProgramRun headless =
        RunProgram(game, {"--headless", "--quiet", "--frames", "5", "--no-save", "--save-dir", saves}, dir);
    EXPECT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_NE(headless.out.find("frames: 5"), std::string::npos) << headless.out;

    // The screen check still runs headless; only its texts go unmeasured, and it says so.
    const ProgramRun checked =
        RunProgram(game, {"--headless", "--check-screens", "--frames", "5", "--no-save", "--save-dir", saves}, dir);
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_NE((checked.out + checked.err).find("Screen check: texts are not measured: this build has no window"),
              std::string::npos)
        << checked.err;

    const ProgramRun windowed = RunProgram(game, {"--quiet", "--frames", "5", "--no-save", "--save-dir", saves}, dir);
    EXPECT_EQ(windowed.exitCode, 1);
    EXPECT_NE(windowed.err.find("this build has no window"), std::string::npos) << windowed.err;
    EXPECT_NE(windowed.err.find("--headless"), std::string::npos) << windowed.err;

    // A damaged module is refused with the loader's reason, not a crash.
    std::ofstream(dir / "sauria_window.so") << "not a shared object";
    const ProgramRun damaged = RunProgram(game, {"--quiet", "--frames", "5", "--no-save", "--save-dir", saves}, dir);
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("cannot load the window"), std::string::npos) << damaged.err;
    fs::remove_all(dir);
}

}  // namespace
