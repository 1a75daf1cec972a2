// Facts about the application and the device that the game reads: its version is the
// build's, the memory size is the machine's.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"

namespace {

using engine::Application;
using engine::SystemInfo;

// Reads the expected version from CMakeLists.txt at run time, so raising the project's version
// needs no change here.
TEST(ApplicationTest, TheVersionIsTheProjectsVersionInTheBuild) {
    std::ifstream in(std::string(SAURIA_SOURCE_DIR) + "/CMakeLists.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    // Kept in a named string because the match results point into it; they would dangle if it were
    // a temporary.
    std::string cmake = text.str();
    ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\(sauria VERSION ([0-9.]+))")))
        << "the project's version";
    engine::Runtime::Reset();
    EXPECT_EQ(Application::Version(), m[1].str());
    Application::SetVersion("1.6");
    engine::Runtime::Reset();
    EXPECT_EQ(Application::Version(), m[1].str()) << "a reset brings the build's version back";
}

TEST(ApplicationTest, TheMemorySizeIsTheMachinesUntilATestSetsAnother) {
    // Pages times page size, in whole mebibytes: 2097152 pages of 4096 bytes give 8192. Widening
    // to long long comes before the multiplication, which could overflow a 32-bit long.
    const long long machine = static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE) / (1024 * 1024);
    engine::Runtime::Reset();
    EXPECT_EQ(SystemInfo::SystemMemorySize(), machine);
    SystemInfo::SetSystemMemorySize(3099);
    EXPECT_EQ(SystemInfo::SystemMemorySize(), 3099);
    engine::Runtime::Reset();
    EXPECT_EQ(SystemInfo::SystemMemorySize(), machine);
}

}  // namespace
