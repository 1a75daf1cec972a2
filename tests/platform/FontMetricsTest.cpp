#include <gtest/gtest.h>

#include <string>

#include "platform/FontMetrics.h"

namespace {

std::string ContentDir() { return std::string(SAURIA_SOURCE_DIR) + "/content"; }

// The window's own fonts, without a window: every script of the translation table is
// measured, with its lines and size.
TEST(FontMetricsTest, MeasuresEveryScriptWithTheWindowsFontsAndNoWindow) {
    std::string error;
    auto metrics = platform::FontMetrics::Open(ContentDir(), &error);
    ASSERT_TRUE(metrics) << error;
    engine::Vector2 play, longer, big, twoLines;
    ASSERT_TRUE(metrics->Measure("PLAY", 24, &play));
    ASSERT_TRUE(metrics->Measure("PLAY AGAIN", 24, &longer));
    ASSERT_TRUE(metrics->Measure("PLAY", 48, &big));
    ASSERT_TRUE(metrics->Measure("PLAY\nAGAIN", 24, &twoLines));
    EXPECT_GT(play.x, 30);
    EXPECT_GT(longer.x, play.x * 2);
    EXPECT_NEAR(big.x, play.x * 2, play.x * 0.2f);
    EXPECT_GT(twoLines.y, play.y * 1.8f);
    for (const char* text : {"खेलें", "เล่น", "플레이", "JOGAR É"}) {
        engine::Vector2 size;
        ASSERT_TRUE(metrics->Measure(text, 24, &size)) << text;
        EXPECT_GT(size.x, 10) << text;
        EXPECT_GT(size.y, 20) << text;
    }
    engine::Vector2 none;
    EXPECT_FALSE(metrics->Measure("", 24, &none));
}

TEST(FontMetricsTest, AMissingArtFileIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(platform::FontMetrics::Open("/nonexistent/content", &error));
    EXPECT_NE(error.find("/nonexistent/content/art/Interface.json"), std::string::npos) << error;
}

}  // namespace
