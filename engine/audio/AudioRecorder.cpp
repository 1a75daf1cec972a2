/*
 * Logs started sounds in a bounded queue, with a count per clip and a total beside it. The shared
 * state is made on first use, which also registers the reset hook that calls Clear. Clear leaves
 * the verbose switch as it was.
 */
#include "engine/audio/AudioRecorder.h"

#include <cstdio>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

struct Record {
    std::deque<AudioPlay> plays;
    std::map<std::string, int, std::less<>> counts;
    int total = 0;
    bool verbose = false;
};

Record& R() {
    static Record r = [] {
        Runtime::AddResetHook([] { AudioRecorder::Clear(); });
        return Record{};
    }();
    return r;
}

}  // namespace

void AudioRecorder::Record(AudioPlay play) {
    auto& r = R();
    if (r.verbose) {
        char line[160];
        // The fixed buffer takes just the numbers; object and clip names are joined as strings, so
        // long names are not cut.
        std::snprintf(line, sizeof line, "\" (volume %.2f, pitch %.2f, 3D %.2f%s)", play.volume, play.pitch,
                      play.spatialBlend, play.oneShot ? ", one-shot" : "");
        Log("audio: " + play.object + " plays \"" + play.clip + line);
    }
    // Counted before the move below empties play.clip.
    ++r.counts[play.clip];
    ++r.total;
    r.plays.push_back(std::move(play));
    if (r.plays.size() > MaxKept) r.plays.pop_front();
}

const std::deque<AudioPlay>& AudioRecorder::Plays() { return R().plays; }

// The pointer stays good until that play is dropped from the queue or cleared.
const AudioPlay* AudioRecorder::Last() { return R().plays.empty() ? nullptr : &R().plays.back(); }

int AudioRecorder::Count(std::string_view clip) {
    auto it = R().counts.find(clip);
    return it == R().counts.end() ? 0 : it->second;
}

int AudioRecorder::Total() { return R().total; }

void AudioRecorder::Clear() {
    auto& r = R();
    r.plays.clear();
    r.counts.clear();
    r.total = 0;
}

void AudioRecorder::SetVerbose(bool verbose) { R().verbose = verbose; }
bool AudioRecorder::IsVerbose() { return R().verbose; }

}  // namespace engine
