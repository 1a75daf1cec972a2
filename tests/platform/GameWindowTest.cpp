// The game executable itself in a window: it loads its window module, runs a
// developer fight's first frames and writes the screenshot. Skipped where Xvfb cannot
// start and in the sanitizer build (see WindowTest.cpp).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/XvfbServer.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(GameWindowTest, TheGameOpensItsWindowFromTheModule) {
#ifdef SAURIA_SANITIZED
    GTEST_SKIP() << "window tests do not run in the sanitizer build (Mesa and X are not instrumented)";
#endif
    platform::testing::XvfbServer server;
    std::string why;
    if (!server.Start(640, 360, &why)) GTEST_SKIP() << "no X server for window tests: " << why;
    const fs::path dir = FreshTestFolder("sauria-game-window");
    const fs::path shot = dir / "shot.png";
    const ProgramRun run = RunProgram(
        SAURIA_BINARY_DIR "/app/sauria",
        {"--quiet", "--width", "640", "--height", "360", "--scene", "BaseScene", "--dev-start", "VS_AI_InGame",
         "--frames", "20", "--screenshot", shot.string(), "--no-save", "--save-dir", (dir / "saves").string()},
        dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("frames: 20"), std::string::npos) << run.out;
    EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 1000u) << "no screenshot written";
    fs::remove_all(dir);
}

}  // namespace
