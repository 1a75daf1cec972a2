/*
 * Draws from one shared Mersenne Twister, so the same seed and the same order of calls repeat the
 * same results.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Gen() {
    static std::mt19937 gen(0);
    return gen;
}
}  // namespace

void Random::InitState(std::uint32_t seed) { Gen().seed(seed); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Computed in 64 bits: the width of the range can exceed int.
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(maxExclusive) - 1);
    return static_cast<int>(d(Gen()));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // The distribution excludes its upper bound, so the bound moves one float up to let max itself
    // come out.
    std::uniform_real_distribution<float> d(min, std::nextafter(max, max + 1.0f));
    float v = d(Gen());
    return v > max ? max : v;
}

float Random::Value() { return Range(0.0f, 1.0f); }

Vector3 Random::InsideUnitSphere() {
    // Redraws until the point lies inside, which keeps the spread uniform; about 52% of the cube's
    // points pass.
    for (;;) {
        Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.x * v.x + v.y * v.y <= 1.0f) return v;
    }
}

}  // namespace engine
