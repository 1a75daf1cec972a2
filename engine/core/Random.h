#pragma once
// The one seedable random generator.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // Half-open: maxExclusive is never drawn; an empty range gives min.
    static int Range(int min, int maxExclusive);
    // Closed range.
    static float Range(float min, float max);
    static float Value();  // [0, 1]
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();
};

}  // namespace engine
