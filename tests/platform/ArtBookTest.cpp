#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "content/Content.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/localisation/CsvReader.h"
#include "game/match/protocol/MatchProtocol.h"
#include "platform/ArtBook.h"
#include "platform/TextCache.h"

using namespace platform;

namespace {

// The macro is set by the build and points at the source tree, so the files checked are the ones
// being edited.
std::string ContentDir() { return std::string(SAURIA_SOURCE_DIR) + "/content"; }

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. A file that cannot
// be read is parsed as empty text, so it reports two failures, and the caller goes on with an
// empty T.
template <class T>
T Load(const std::string& file) {
    std::string error;
    auto text = ReadArtFile(ContentDir() + "/art/" + file, &error);
    EXPECT_TRUE(text) << error;
    auto art = T::Parse(text.value_or(""), &error);
    EXPECT_TRUE(art) << file << ": " << error;
    return art.value_or(T{});
}

TEST(ArtBookTest, EveryPoseIsAClipOfTheControllerAndEveryNodeIsOnTheFighter) {
    CharacterArt art = Load<CharacterArt>("Dinosaur.json");
    auto controller = engine::AnimatorController::Load(ContentDir() + "/animation/Dinosaur.json");
    ASSERT_TRUE(controller);
    EXPECT_EQ(art.controller, controller->name());
    // FindState gives a negative index for a clip that the controller does not have.
    for (auto& [clip, keys] : art.poses) EXPECT_GE(controller->FindState(clip), 0) << "no clip " << clip;

    // The moves a player must tell apart each have a pose of their own.
    std::set<std::string> distinct;
    // A pose's signature is its nodes with their moves and rotations. The curve is left out, so
    // two poses that differ in timing alone count as the same and bring the set below six.
    for (const char* clip : {"Attack_Bite", "Attack_Head", "Guard", "GetHit", "Death", "Run"}) {
        ASSERT_TRUE(art.poses.count(clip)) << clip;
        std::ostringstream sig;
        for (const PoseKey& k : art.poses[clip])
            sig << k.node << k.move.x << k.move.y << k.move.z << k.rotate.x << k.rotate.y << k.rotate.z;
        distinct.insert(sig.str());
    }
    EXPECT_EQ(distinct.size(), 6u);

    engine::Runtime::Reset();
    // The player template has to be registered before Instantiate can find it.
    content::RegisterAll();
    engine::GameObject* fighter = engine::Instantiate(game::match::kPlayerTemplate);
    ASSERT_TRUE(fighter);
    engine::Transform* model = fighter->transform().FindDeep("Dinosaur");
    ASSERT_TRUE(model);
    // Searches below the model and not the whole fighter, and accepts the model's own name
    // separately.
    auto has = [&](const std::string& node) { return node == "Dinosaur" || model->FindDeep(node); };
    for (auto& [clip, keys] : art.poses)
        for (const PoseKey& k : keys) EXPECT_TRUE(has(k.node)) << clip << ": no node " << k.node;
    for (const ArtPart& p : art.parts) EXPECT_TRUE(has(p.node)) << "part on a missing node " << p.node;
    engine::Runtime::Reset();
}

// The second argument counts laps of the clip. Pulse goes from 0 up to 1 at half a lap and back to
// 0 at its end; Sway peaks at a quarter, so 1.25 is the same peak one lap later.
TEST(ArtBookTest, PoseCurvesStartAtRestAndPulsesComeBack) {
    for (PoseCurve c : {PoseCurve::Pulse, PoseCurve::Sway, PoseCurve::Bounce, PoseCurve::Ramp, PoseCurve::Hold})
        EXPECT_NEAR(CharacterArt::Weight(c, 0), 0, 1e-5f);
    EXPECT_NEAR(CharacterArt::Weight(PoseCurve::Pulse, 0.5f), 1, 1e-5f);
    EXPECT_NEAR(CharacterArt::Weight(PoseCurve::Pulse, 1), 0, 1e-5f);
    EXPECT_NEAR(CharacterArt::Weight(PoseCurve::Ramp, 3), 1, 1e-5f) << "a fall stays down";
    EXPECT_NEAR(CharacterArt::Weight(PoseCurve::Hold, 2.5f), 1, 1e-5f) << "a guard held over laps";
    EXPECT_NEAR(CharacterArt::Weight(PoseCurve::Sway, 1.25f), 1, 1e-5f) << "looping clips count laps";
}

TEST(ArtBookTest, MalformedArtIsRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {"{", "not a JSON object"},
        {"{\"poses\": {}}", "needs a \"controller\""},
        {"{\"controller\": \"D\", \"poses\": {\"Idle\": [{\"node\": \"Head\", \"move\": [1, 2]}]}}",
         "poses.Idle[0].move must be a list of 3 numbers"},
        {"{\"controller\": \"D\", \"poses\": {\"Idle\": [{\"node\": \"Head\", \"curve\": \"wobble\"}]}}",
         "poses.Idle[0].curve must be hold"},
        {"{\"controller\": \"D\", \"parts\": [{\"node\": \"Head\", \"primitive\": \"Torus\"}]}",
         "\"Torus\" is not Cube"},
        {"{\"controller\": \"D\", \"parts\": [{\"node\": \"Head\", \"primitive\": \"Cube\", \"bodyTint\": 0}]}",
         "parts[0].bodyTint must be a number above 0"},
        {"{\"controller\": \"D\", \"parts\": [7]}", "parts[0] must be an object"},
        {"{\"controller\": \"D\", \"parts\": [{\"node\": \"Head\", \"primitive\": \"Cube\", \"scale\": [1, 1e300, "
         "1]}]}",
         "parts[0].scale must hold numbers"},
        {"{\"controller\": \"D\", \"poses\": {\"Idle\": [\"x\"]}}", "poses.Idle[0] must be an object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CharacterArt::Parse(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n  gave: " << error;
    }
    const Case interfaceCases[] = {
        {"{\"fonts\": []}", "fonts must be a non-empty list"},
        {"{\"fonts\": [1]}", "fonts[0] must be an object"},
        {"{\"fonts\": [\"x\"]}", "fonts[0] must be an object"},
    };
    for (const Case& c : interfaceCases) {
        std::string error;
        EXPECT_FALSE(InterfaceArt::Parse(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n  gave: " << error;
    }
    std::string error;
    EXPECT_FALSE(ReadArtFile("/nonexistent/art/Dinosaur.json", &error));
    EXPECT_NE(error.find("/nonexistent/art/Dinosaur.json"), std::string::npos) << error;

    // A font the art names but the machine lacks: the error names the file.
    TextCache cache;
    EXPECT_FALSE(cache.Open({{"Latin", "/nonexistent/fonts/Missing.ttf"}}, &error));
    EXPECT_NE(error.find("/nonexistent/fonts/Missing.ttf"), std::string::npos) << error;
}

// Every text of the translation table has a font for its script, on disk.
TEST(ArtBookTest, EveryScriptOfTheTranslationsHasAnInstalledFont) {
    InterfaceArt art = Load<InterfaceArt>("Interface.json");
    std::set<std::string> scripts;
    for (const FontFace& f : art.fonts) {
        EXPECT_TRUE(std::filesystem::exists(f.file)) << f.file << " (install scripts/install-deps.sh's fonts)";
        scripts.insert(f.script);
    }
    // Binary mode keeps the bytes as they are on disk, line endings included.
    std::ifstream in(ContentDir() + "/localisation/Translations.csv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::set<std::string> used;
    // Hindi, Thai and Korean samples, checked first because a ScriptOf that called them Latin
    // would hide a missing font from the loop below.
    for (const std::string& cell : {std::string("लोड हो रहा है"), std::string("กำลังโหลด"), std::string("로딩 중")})
        EXPECT_NE(TextCache::ScriptOf(cell), "Latin") << cell;
    std::string all = text.str();
    // The table's own cells, scanned as one text per line.
    std::istringstream lines(all);
    // Gives one script per line even where its cells mix several; the glyph check further down
    // goes cell by cell and covers the rest.
    for (std::string line; std::getline(lines, line);) used.insert(TextCache::ScriptOf(line));
    for (const std::string& s : used) EXPECT_TRUE(scripts.count(s)) << "no font for " << s;
    EXPECT_GE(used.size(), 4u) << "Latin, Devanagari, Thai and Hangul are all in the table";

    // Every letter of every cell has a glyph in the font chosen for it (no empty boxes).
    TextCache cache;
    std::string error;
    // Has to stop here on failure, since Covers needs the opened fonts.
    ASSERT_TRUE(cache.Open(art.fonts, &error)) << error;
    auto rows = engine::CsvReader::Parse(all, &error);
    ASSERT_TRUE(rows) << error;
    int cells = 0;
    for (const engine::CsvRecord& row : *rows)
        for (const std::string& cell : row.fields) {
            EXPECT_TRUE(cache.Covers(cell)) << "a letter of \"" << cell << "\" has no glyph";
            ++cells;
        }
    // Keeps the glyph check from passing on a table that parsed to next to nothing.
    EXPECT_GT(cells, 500);
}

}  // namespace
