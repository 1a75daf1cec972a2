// The folders of net/ keep the two sides apart: the codec is what both speak and
// includes neither, the client and the server include the codec and never each other,
// and the server takes from the engine only what engine_base builds (the log and the
// math types), so that it links no scene machinery.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// engine_base's headers (engine/CMakeLists.txt builds it from their two .cpp files).
const std::set<std::string> kEngineBase = {"engine/core/Log.h", "engine/core/Math.h"};

struct Include {
    std::string file;
    std::string header;
};

// Every project include ("dir/..."; not <system> ones) of the .h and .cpp files below dir.
std::vector<Include> ScanIncludes(const fs::path& sourceDir, const std::string& dir) {
    std::vector<Include> found;
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir / dir)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string file = fs::relative(entry.path(), sourceDir).generic_string();
        std::ifstream in(entry.path());
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, m, include)) found.push_back({file, m[1].str()});
        found.push_back({file, ""});  // counts the file even when it includes nothing
    }
    return found;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// What a file of each folder may include besides its own folder.
bool Allowed(const std::string& folder, const std::string& header) {
    if (StartsWith(header, folder + "/") || StartsWith(header, "net/codec/")) return true;
    if (folder == "net/client") return StartsWith(header, "engine/");
    return kEngineBase.count(header) > 0;  // the codec and the server
}

TEST(SidesIncludeTest, EachFolderOfNetIncludesOnlyWhatItsSideMay) {
    std::map<std::string, int> files;
    for (const auto& [file, header] : ScanIncludes(SAURIA_SOURCE_DIR, "net")) {
        const auto second = file.find('/', 4);
        const std::string folder = second == std::string::npos ? "net" : file.substr(0, second);
        if (folder != "net/codec" && folder != "net/client" && folder != "net/server") {
            ADD_FAILURE() << file << " is outside net/codec, net/client and net/server";
            continue;
        }
        if (header.empty()) {
            ++files[folder];
            continue;
        }
        EXPECT_TRUE(Allowed(folder, header)) << file << " includes " << header;
    }
    // A scan that found nothing would pass by checking nothing.
    EXPECT_GT(files["net/codec"], 5) << "net/ not found under " << SAURIA_SOURCE_DIR;
    EXPECT_GT(files["net/client"], 20);
    EXPECT_GT(files["net/server"], 40);
}

TEST(SidesIncludeTest, TheEngineBaseIncludesNoOtherPartOfTheEngine) {
    int files = 0;
    for (const auto& [file, header] : ScanIncludes(SAURIA_SOURCE_DIR, "engine/core")) {
        const std::string unit = file.substr(0, file.rfind('.')) + ".h";
        if (!kEngineBase.count(unit)) continue;
        if (header.empty()) {
            ++files;
            continue;
        }
        EXPECT_TRUE(kEngineBase.count(header)) << file << " includes " << header;
    }
    EXPECT_EQ(files, 4) << "the engine base is Log and Math, a header and a source each";
}

}  // namespace
