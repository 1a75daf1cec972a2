/*
 * Synthesizes the placeholder sound of each clip named in the game's clips.json and measures the
 * samples: length, loudness and difference from the other clips. A second test checks that pitch
 * shortens a clip in proportion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/PlaceholderSounds.h"

using platform::PlaceholderSounds;

namespace {

// Root mean square, the usual measure of loudness. The squares are summed as double because a few
// loud 16-bit samples would overflow an int. Silence and an empty clip both give 0 and so fail the
// loudness check.
double Rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / s.size());
}

TEST(PlaceholderSoundsTest, EveryClipOfTheGameIsAudibleAndSoundsUnlikeTheOthers) {
    std::ifstream in(std::string(SAURIA_SOURCE_DIR) + "/content/audio/clips.json");
    std::stringstream text;
    text << in.rdbuf();
    auto clips = nlohmann::json::parse(text.str());
    ASSERT_GT(clips.size(), 20u);
    std::map<std::string, std::vector<int16_t>> sounds;
    for (auto& [clip, seconds] : clips.items()) {
        auto s = PlaceholderSounds::Synthesize(clip, seconds.get<float>());
        // A clip whose name starts with Music is cut to MusicLoop seconds; 1e9 stands for no
        // limit.
        float expected = std::min(seconds.get<float>(), clip.find("Music") == 0 ? PlaceholderSounds::MusicLoop : 1e9f);
        EXPECT_NEAR(s.size(), expected * PlaceholderSounds::SampleRate, 2) << clip;
        EXPECT_GT(Rms(s), 1000) << clip << " is too quiet to hear";
        sounds[clip] = std::move(s);
    }
    // No two clips share their opening (the first 0.1 s).
    const size_t n = PlaceholderSounds::SampleRate / 10;
    for (auto a = sounds.begin(); a != sounds.end(); ++a)
        for (auto b = std::next(a); b != sounds.end(); ++b) {
            // A clip shorter than 0.1 s is compared over the samples both have, and diff / len is
            // then the mean gap per sample.
            size_t len = std::min({n, a->second.size(), b->second.size()});
            double diff = 0;
            for (size_t i = 0; i < len; ++i) diff += std::abs(a->second[i] - b->second[i]);
            EXPECT_GT(diff / len, 200) << a->first << " and " << b->first << " sound alike";
        }
}

TEST(PlaceholderSoundsTest, PitchPlaysFasterAndHigher) {
    auto normal = PlaceholderSounds::Synthesize("AttackGrunt", 0.6f, 1.0f);
    auto high = PlaceholderSounds::Synthesize("AttackGrunt", 0.6f, 1.5f);
    // At pitch 1.5 the 0.6 s clip lasts 0.4 s; the 2 samples of slack are for rounding.
    EXPECT_NEAR(high.size(), normal.size() / 1.5, 2);
    EXPECT_EQ(PlaceholderSounds::Synthesize("AttackGrunt", 0.6f, 0.0f).size(), normal.size()) << "no pitch: as is";
}

}  // namespace
