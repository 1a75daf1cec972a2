/*
 * Checks the recorder of sound plays and the table of clip lengths. Both are reached through
 * static calls, so their state outlives a test, and the two fixtures clear it before and after
 * each one. The recorder tests hand it made-up plays directly. Where log output matters, a
 * LogCapture is created before the call under test and its lines are searched afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

class AudioRecorderTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override {
        AudioRecorder::SetVerbose(false);
        Runtime::Reset();
    }
};

TEST_F(AudioRecorderTest, KeepsRecentPlaysAndCountsAll) {
    EXPECT_EQ(AudioRecorder::Last(), nullptr);
    // Times run from 0 to MaxKept + 4, so after five plays have been pushed out the oldest one
    // left has time 5.
    for (size_t i = 0; i < AudioRecorder::MaxKept + 5; ++i)
        AudioRecorder::Record({static_cast<double>(i), "Src", i % 2 ? "odd" : "even", 1, 1, 0, false});
    EXPECT_EQ(AudioRecorder::Plays().size(), AudioRecorder::MaxKept);
    EXPECT_EQ(AudioRecorder::Plays().front().time, 5.0) << "the oldest go first";
    EXPECT_EQ(AudioRecorder::Total(), static_cast<int>(AudioRecorder::MaxKept + 5));
    // The counts per clip include the dropped plays: they add up to Total(), not to the shorter
    // kept list.
    EXPECT_EQ(AudioRecorder::Count("odd") + AudioRecorder::Count("even"), AudioRecorder::Total());
    EXPECT_EQ(AudioRecorder::Count("none"), 0);

    Runtime::Reset();
    EXPECT_EQ(AudioRecorder::Total(), 0);
    EXPECT_EQ(AudioRecorder::Last(), nullptr);
}

TEST_F(AudioRecorderTest, VerboseLogsALinePerPlay) {
    LogCapture log;
    AudioRecorder::Record({0, "Src", "quiet", 1, 1, 0, false});
    EXPECT_TRUE(log.Lines().empty());
    AudioRecorder::SetVerbose(true);
    AudioRecorder::Record({0, "Grunts", "Grunt_02", 0.5f, 0.9f, 1, true});
    EXPECT_TRUE(log.Contains("audio: Grunts plays \"Grunt_02\" (volume 0.50, pitch 0.90, 3D 1.00, one-shot)"));
}

class AudioClipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument, 0, keeps a value that is already set.
        setenv("SAURIA_CONTENT_DIR", SAURIA_SOURCE_DIR "/content", 0);  // CTest sets it; a direct run may not
        AudioClips::Clear();
    }
    void TearDown() override { AudioClips::Clear(); }
};

TEST_F(AudioClipsTest, TableEntriesAndSkippedBadOnes) {
    LogCapture log;
    // Bad entries are skipped one at a time and the load still succeeds. 1e300 fits a double but
    // not a float.
    EXPECT_TRUE(
        AudioClips::LoadText(R"({"roar": 2.5, "zero": 0, "minus": -1, "text": "long", "huge": 1e300})", "t.json"));
    EXPECT_EQ(AudioClips::Length("roar"), 2.5f);
    for (const char* bad : {"zero", "minus", "text", "huge"}) {
        EXPECT_FALSE(AudioClips::Has(bad)) << bad;
        EXPECT_EQ(AudioClips::Length(bad), AudioClips::DefaultLength) << bad;
    }
    EXPECT_EQ(log.Count("t.json: clip"), 4);
}

TEST_F(AudioClipsTest, MalformedTextChangesNothing) {
    AudioClips::SetLength("roar", 2);
    LogCapture log;
    // The second and fourth texts are valid JSON but not objects, and are refused like the broken
    // ones.
    for (const char* text : {R"({"roar": 3,)", "[1, 2]", "", "\"roar\""}) {
        EXPECT_FALSE(AudioClips::LoadText(text, "bad.json")) << text;
        EXPECT_EQ(AudioClips::Length("roar"), 2.0f) << text;
    }
    EXPECT_EQ(log.Count("bad.json is not a JSON object"), 4);
}

TEST_F(AudioClipsTest, MissingFileIsLoggedAndShippedTableIsClean) {
    {
        // This block ends the first capture, so the expected error cannot show up in the log that
        // must stay empty below.
        LogCapture log;
        EXPECT_FALSE(AudioClips::LoadFile("/nonexistent/clips.json"));
        EXPECT_EQ(log.Count("cannot open the clip table /nonexistent/clips.json"), 1);
    }
    LogCapture log;
    EXPECT_TRUE(std::ifstream(AudioClips::DefaultPath()).good()) << AudioClips::DefaultPath();
    EXPECT_TRUE(AudioClips::LoadFile(AudioClips::DefaultPath()));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(AudioClips::Has("Click_Select"));
}

// SetUp cleared the table and nothing here loads it, so Length() itself has to.
TEST_F(AudioClipsTest, LengthsLoadLazilyFromContent) { EXPECT_GT(AudioClips::Length("MusicMenu"), 10.0f); }

}  // namespace
