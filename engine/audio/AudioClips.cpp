/*
 * Keeps one process-wide table of clip lengths and answers lookups from it. Length, Has and
 * SetLength first make sure the content table was read; LoadFile passes the file's text to
 * LoadText, which adds entries one by one over those already there. Clear empties the table and
 * re-arms the first-use load.
 */
#include "engine/audio/AudioClips.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Table {
    // Seconds by clip name. SetLength and LoadText both refuse zero, negative and non-finite
    // values, so a stored length can be used as a divisor. std::less<> lets find take a
    // string_view without building a string.
    std::map<std::string, float, std::less<>> lengths;
    bool loaded = false;
};

Table& T() {
    static Table t;
    return t;
}

void EnsureLoaded() {
    if (T().loaded) return;
    // Set before the load and whatever its result, so a missing file is tried and logged once, not
    // at each lookup.
    T().loaded = true;
    AudioClips::LoadFile(AudioClips::DefaultPath());
}

}  // namespace

float AudioClips::Length(std::string_view clip) {
    EnsureLoaded();
    auto it = T().lengths.find(clip);
    return it == T().lengths.end() ? DefaultLength : it->second;
}

bool AudioClips::Has(std::string_view clip) {
    EnsureLoaded();
    return T().lengths.find(clip) != T().lengths.end();
}

void AudioClips::SetLength(std::string clip, float seconds) {
    // Loading first matters: a content load after this write would overwrite the entry.
    EnsureLoaded();
    if (!std::isfinite(seconds) || seconds <= 0) {
        LogWarning("audio: clip \"" + clip + "\" length refused: " + std::to_string(seconds));
        return;
    }
    T().lengths[std::move(clip)] = seconds;
}

bool AudioClips::LoadText(std::string_view json, std::string_view source) {
    const std::string where(source);
    auto doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        LogError("audio: " + where + " is not a JSON object of clip lengths; default lengths used");
        return false;
    }
    for (auto& [name, value] : doc.items()) {
        // A value that is not a number becomes 0 and so fails the same test as a bad number: "2"
        // in quotes is skipped, 2 is kept.
        const float seconds = value.is_number() ? static_cast<float>(value.get<double>()) : 0.0f;
        if (!std::isfinite(seconds) || seconds <= 0) {
            LogWarning("audio: " + where + ": clip \"" + name + "\" needs a positive number of seconds; skipped");
            continue;
        }
        T().lengths[name] = seconds;
    }
    return true;
}

bool AudioClips::LoadFile(const std::string& path) {
    std::ifstream f(path);
    if (!f) {
        // Logged as every content file is: without it every clip plays for the default length.
        LogError("audio: cannot open the clip table " + path + "; default lengths used");
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    if (f.bad()) {
        LogError("audio: cannot read " + path + "; default lengths used");
        return false;
    }
    return LoadText(ss.str(), path);
}

std::string AudioClips::DefaultPath() {
    std::string dir = "content";
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("SAURIA_CONTENT_DIR"); env && *env) {
        dir = env;
    } else {
#if defined(SAURIA_DEFAULT_CONTENT_DIR)
        dir = SAURIA_DEFAULT_CONTENT_DIR;
#endif
    }
    return dir + "/audio/clips.json";
}

void AudioClips::Clear() {
    T().lengths.clear();
    T().loaded = false;
}

}  // namespace engine
