/*
 * Maps linear progress to eased progress and converts eases to and from their names. Only the
 * in-curves are written out; Out and InOut derive the other forms by mirroring, so a new family
 * needs one formula, its cases in EaseValue and its entries in the names table.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {
namespace {

constexpr float Pi = 3.14159265358979323846f;
constexpr float BackPull = 1.70158f;  // about a 10 % overshoot

struct Named {
    Ease ease;
    const char* name;
};
constexpr Named names[] = {
    {Ease::Linear, "Linear"},         {Ease::InQuad, "InQuad"},   {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"}, {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"}, {Ease::InSine, "InSine"},   {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},   {Ease::InBack, "InBack"},   {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
};

float InBack(float t) { return t * t * ((BackPull + 1) * t - BackPull); }

// An in-curve mirrored into its out and in-out forms.
template <class In>
float Out(In in, float t) {
    return 1 - in(1 - t);
}
template <class In>
float InOut(In in, float t) {
    // Each half runs the in-curve at double speed and half height, meeting at 0.5. With quad, t =
    // 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

}  // namespace

// The first test is written as a negation so that NaN also yields 0.
float EaseValue(Ease ease, float t) {
    // Exact ends, whatever rounding the curve does: a finished tween sits on its end value.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    auto quad = [](float x) { return x * x; };
    auto cubic = [](float x) { return x * x * x; };
    auto quart = [](float x) { return x * x * x * x; };
    auto sine = [](float x) { return 1 - std::cos(x * Pi / 2); };
    auto back = [](float x) { return InBack(x); };
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return quad(t);
        case Ease::OutQuad: return Out(quad, t);
        case Ease::InOutQuad: return InOut(quad, t);
        case Ease::InCubic: return cubic(t);
        case Ease::OutCubic: return Out(cubic, t);
        case Ease::InOutCubic: return InOut(cubic, t);
        case Ease::InQuart: return quart(t);
        case Ease::OutQuart: return Out(quart, t);
        case Ease::InOutQuart: return InOut(quart, t);
        case Ease::InSine: return sine(t);
        case Ease::OutSine: return Out(sine, t);
        case Ease::InOutSine: return InOut(sine, t);
        case Ease::InBack: return back(t);
        case Ease::OutBack: return Out(back, t);
        case Ease::InOutBack: return InOut(back, t);
    }
    // Reached only by a value that is no enumerator, such as a cast integer; it eases linearly.
    return t;
}

// Matching is exact and case-sensitive. An unknown name leaves out untouched, and a null out
// merely tests the name.
bool ParseEase(std::string_view name, Ease* out) {
    auto it = std::find_if(std::begin(names), std::end(names), [&](const Named& n) { return name == n.name; });
    if (it == std::end(names)) return false;
    if (out) *out = it->ease;
    return true;
}

const char* EaseName(Ease ease) {
    for (const Named& n : names)
        if (n.ease == ease) return n.name;
    return "Linear";
}

}  // namespace engine
