/*
 * Turns a clip name into 16-bit mono samples by calculation alone. Synthesize picks a voice by
 * words in the name and hashes the whole name; the bytes of the hash then vary pitch, tempo and
 * noise, so equal arguments give equal samples. One loop computes the output, carrying oscillator
 * phase and noise state from sample to sample, while each voice shapes its sound in clip time.
 */
#include "platform/PlaceholderSounds.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;

// 32-bit FNV-1a. It relies on unsigned wrap-around, and unlike std::hash its result does not
// depend on the standard library in use.
uint32_t Hash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

bool Has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

enum class Voice { Music, Click, Growl, Thud, Jingle, Fall, Whoosh, Tone };

// The first match wins, so a name with both "Music" and "Win" is Music. Matching is case-sensitive
// and finds a word anywhere in the name.
Voice VoiceOf(std::string_view n) {
    if (Has(n, "Music")) return Voice::Music;
    if (Has(n, "Click") || Has(n, "Popup")) return Voice::Click;
    if (Has(n, "Grunt") || Has(n, "Roar")) return Voice::Growl;
    if (Has(n, "Footsteps") || Has(n, "Crush") || Has(n, "Strike") || Has(n, "Blocking") || Has(n, "Breaking"))
        return Voice::Thud;
    if (Has(n, "Coins") || Has(n, "Buy") || Has(n, "Win") || Has(n, "GetReady")) return Voice::Jingle;
    if (Has(n, "Defeat")) return Voice::Fall;
    if (Has(n, "Fire") || Has(n, "Special") || Has(n, "Jump")) return Voice::Whoosh;
    return Voice::Tone;
}

// Small deterministic noise.
struct Noise {
    uint32_t state;
    float Next() {
        // A linear congruential generator. Its low bits repeat in short cycles, so only the top 24
        // are used: 0..16777215 divided by 2^23, less 1, gives -1 up to just below 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// A linear rise over the attack times a linear fall to zero at length. With length 1 and attack
// 0.04, t = 0.02 gives 0.5 * 0.98 = 0.49.
float Envelope(float t, float length, float attack) {
    if (length <= 0) return 0;
    float a = std::min(1.0f, t / std::max(attack, 1e-4f));
    float release = std::max(0.0f, 1.0f - t / length);
    return a * release;
}

}  // namespace

std::vector<int16_t> PlaceholderSounds::Synthesize(std::string_view clip, float seconds, float pitch) {
    // Runs before the division by pitch below: NaN, infinite and near-zero values become 1, and a
    // negative pitch plays like its positive, not backwards.
    if (!std::isfinite(pitch) || std::fabs(pitch) < 0.05f) pitch = 1;
    pitch = std::fabs(pitch);
    if (!std::isfinite(seconds) || seconds <= 0) seconds = 0.2f;
    Voice voice = VoiceOf(clip);
    // The limit is in clip time, so 60 s of music at pitch 2 becomes 16 / 2 = 8 s of output.
    if (voice == Voice::Music) seconds = std::min(seconds, MusicLoop);
    uint32_t h = Hash(clip);
    // 0..1 variations from the name.
    float v1 = static_cast<float>(h & 0xff) / 255.0f, v2 = static_cast<float>((h >> 8) & 0xff) / 255.0f;
    float v3 = static_cast<float>((h >> 16) & 0xff) / 255.0f;
    Noise noise{h | 1u};

    const float length = seconds / pitch;
    // Rounds down: 0.5 s at pitch 2 is 0.25 * 22050 = 5512.5, so 5512 samples.
    const size_t n = static_cast<size_t>(length * SampleRate);
    std::vector<int16_t> out(n);
    // Two tunes for music: a minor or a major arpeggio, root and tempo from the name.
    static const int kMinor[] = {0, 3, 7, 10, 12, 10, 7, 3};
    static const int kMajor[] = {0, 4, 7, 11, 12, 11, 7, 4};
    const int* scale = (h >> 24) & 1 ? kMinor : kMajor;
    float phase = 0, phase2 = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SampleRate;  // output time
        float ct = t * pitch;                          // clip time
        float s = 0;
        switch (voice) {
            case Voice::Music: {
                float beat = 0.22f + 0.12f * v1;
                int step = static_cast<int>(ct / beat);
                float inBeat = ct - step * beat;
                // The floor gives whole semitones, 0 to 7, above the base frequency.
                float root = 196.0f * std::pow(2.0f, std::floor(v2 * 7) / 12.0f);
                float f = root * std::pow(2.0f, scale[step % 8] / 12.0f) * pitch;
                // The bass, an octave lower, changes once per eight steps and moves through the
                // table at indices 0, 3, 6, 1, 4 and so on.
                float bass = root * 0.5f * std::pow(2.0f, scale[(step / 8 * 3) % 8] / 12.0f) * pitch;
                // Phase is accumulated rather than computed as frequency times time, so the wave
                // stays continuous when the note changes.
                phase += 2 * kPi * f / SampleRate;
                phase2 += 2 * kPi * bass / SampleRate;
                s = 0.3f * std::sin(phase) * std::exp(-inBeat * 6) + 0.2f * std::sin(phase2);
                // Soft edges so that the loop does not click.
                float edge = std::min({1.0f, ct / 0.05f, (seconds - ct) / 0.05f});
                s *= std::max(0.0f, edge);
                break;
            }
            case Voice::Click: {
                float f = (900 + 900 * v1) * pitch;
                phase += 2 * kPi * f * (1 + 0.5f * (v2 - 0.5f) * ct / seconds) / SampleRate;
                s = 0.5f * (std::sin(phase) > 0 ? 1.0f : -1.0f) * Envelope(ct, seconds, 0.003f);
                break;
            }
            case Voice::Growl: {
                float f = (70 + 60 * v1) * pitch * (1 + 0.08f * std::sin(2 * kPi * (5 + 4 * v2) * ct));
                phase += 2 * kPi * f / SampleRate;
                // Phase in turns minus its nearest whole number, doubled, is a sawtooth from -1 to
                // 1: 0.75 turns gives -0.25, then -0.5.
                float saw = 2 * (phase / (2 * kPi) - std::floor(phase / (2 * kPi) + 0.5f));
                s = (0.5f * saw + 0.25f * noise.Next()) * Envelope(ct, seconds, 0.04f);
                break;
            }
            case Voice::Thud: {
                float f = (50 + 120 * v1) * pitch * (1.5f - ct / seconds);
                phase += 2 * kPi * f / SampleRate;
                float decay = std::exp(-ct * (8 + 12 * v2) / std::max(seconds, 0.1f));
                s = (0.6f * std::sin(phase) + (0.3f + 0.3f * v3) * noise.Next()) * decay *
                    Envelope(ct, seconds, 0.002f);
                break;
            }
            case Voice::Jingle: {
                float note = 0.08f + 0.08f * v1;
                int step = static_cast<int>(ct / note);
                // Four notes, then the same four an octave higher; the integer division is
                // intended. Step 5 is 4 semitones plus one octave.
                float f = (520 + 300 * v2) * std::pow(2.0f, kMajor[step % 4] / 12.0f + (step / 4)) * pitch;
                // The octaves keep climbing in a long clip, so the cap holds the tone below half
                // the sample rate, where it would alias.
                phase += 2 * kPi * std::min(f, 5000.0f) / SampleRate;
                s = 0.35f * std::sin(phase) * std::exp(-(ct - step * note) * 10) * Envelope(ct, seconds, 0.005f);
                break;
            }
            case Voice::Fall: {
                // Glides down exactly one octave over the clip.
                float f = (440 + 100 * v1) * std::pow(0.5f, ct / seconds) * pitch;
                phase += 2 * kPi * f / SampleRate;
                s = 0.4f * std::sin(phase) * Envelope(ct, seconds, 0.02f);
                break;
            }
            case Voice::Whoosh: {
                float f = (200 + 400 * v1) * (0.5f + ct / seconds) * pitch;
                phase += 2 * kPi * f / SampleRate;
                // Swells and fades as half a sine instead of using Envelope.
                s = (0.3f * std::sin(phase) + 0.35f * noise.Next()) * std::sin(kPi * std::min(1.0f, ct / seconds));
                break;
            }
            case Voice::Tone: {
                float f = (300 + 500 * v1) * pitch;
                phase += 2 * kPi * f / SampleRate;
                s = 0.4f * std::sin(phase) * Envelope(ct, seconds, 0.01f);
                break;
            }
        }
        // The clamp comes before the cast because converting an out-of-range float to an integer
        // is undefined.
        out[i] = static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 30000.0f);
    }
    return out;
}

}  // namespace platform
