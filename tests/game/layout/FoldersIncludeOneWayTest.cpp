// The folders of game/ include each other in one direction only: no folder reaches
// itself again through its includes (every folder counts on its own, subfolders too).
// A unit that must call one above it does so through an interface in game/interfaces/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// folder -> included folder -> one include line that makes the edge ("file -> header").
using Graph = std::map<std::string, std::map<std::string, std::string>>;

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Each include of a game header from a game file, as an edge between their folders.
Graph ScanIncludes(const fs::path& sourceDir, int* files) {
    Graph graph;
    const std::regex include(R"re(^\s*#\s*include\s*"(game/[^"]+)")re");
    *files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir / "game")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++*files;
        const std::string file = fs::relative(entry.path(), sourceDir).generic_string();
        std::ifstream in(entry.path());
        std::smatch m;
        for (std::string line; std::getline(in, line);) {
            if (!std::regex_search(line, m, include)) continue;
            const std::string from = FolderOf(file), to = FolderOf(m[1].str());
            if (from != to) graph[from].emplace(to, file + " -> " + m[1].str());
        }
    }
    return graph;
}

// Every cycle as the folders it runs through, each written once, starting at its
// smallest folder (a strongly connected set of more than one folder).
std::vector<std::vector<std::string>> FindCycles(const Graph& graph) {
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> cycles;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        if (auto it = graph.find(v); it != graph.end())
            for (const auto& [w, why] : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w)) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
        if (low[v] != index[v]) return;
        std::vector<std::string> component;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            component.push_back(w);
        } while (w != v);
        if (component.size() > 1) {
            std::sort(component.begin(), component.end());
            cycles.push_back(component);
        }
    };
    for (const auto& [v, edges] : graph)
        if (!index.count(v)) visit(v);
    return cycles;
}

std::string Describe(const Graph& graph, const std::vector<std::string>& cycle) {
    const std::set<std::string> members(cycle.begin(), cycle.end());
    std::string text;
    for (const std::string& from : cycle)
        for (const auto& [to, why] : graph.at(from))
            if (members.count(to)) text += "  " + from + " -> " + to + " (" + why + ")\n";
    return text;
}

TEST(FoldersIncludeOneWayTest, TheCycleFinderSeesCyclesAndOnlyThem) {
    const struct {
        Graph graph;
        std::vector<std::vector<std::string>> cycles;
    } cases[] = {
        {{{"a", {{"b", ""}}}, {"b", {{"c", ""}}}}, {}},
        {{{"a", {{"b", ""}}}, {"b", {{"a", ""}}}}, {{"a", "b"}}},
        // A long way round, and a separate pair beside it.
        {{{"a", {{"b", ""}}},
          {"b", {{"c", ""}}},
          {"c", {{"a", ""}, {"d", ""}}},
          {"d", {{"e", ""}}},
          {"e", {{"d", ""}}}},
         {{"d", "e"}, {"a", "b", "c"}}},
        // A subfolder is a folder of its own.
        {{{"ai", {{"ai/tasks", ""}}}, {"ai/tasks", {{"ai", ""}}}}, {{"ai", "ai/tasks"}}},
    };
    for (const auto& c : cases) {
        auto found = FindCycles(c.graph);
        auto expected = c.cycles;
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
}

TEST(FoldersIncludeOneWayTest, NoFolderOfGameReachesItselfThroughItsIncludes) {
    int files = 0;
    const Graph graph = ScanIncludes(SAURIA_SOURCE_DIR, &files);
    // A scan that found nothing would pass by checking nothing.
    ASSERT_GT(files, 100) << "game/ not found under " << SAURIA_SOURCE_DIR;
    ASSERT_GT(graph.size(), 5u);
    for (const auto& cycle : FindCycles(graph)) {
        std::string names;
        for (const std::string& folder : cycle) names += " " + folder;
        ADD_FAILURE() << "these folders of game/ include each other in a circle:" << names << "\n"
                      << Describe(graph, cycle);
    }
}

}  // namespace
