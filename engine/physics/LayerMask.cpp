/*
 * Keeps one shared table of layer names and converts between names, layer numbers and bit masks.
 * Lookups and renames go through Names(), so a rename affects later conversions, while masks
 * already computed keep their bits.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::array<std::string, LayerMask::LayerCount> BuiltInNames() {
    std::array<std::string, LayerMask::LayerCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "IgnoreRaycast";
    names[8] = "Ground";
    names[9] = "Player";
    names[10] = "Obstacle";
    names[11] = "HitBox";
    return names;
}

std::array<std::string, LayerMask::LayerCount>& Names() {
    // Built on first use, so it is ready even for calls made during static initialization.
    static std::array<std::string, LayerMask::LayerCount> names = BuiltInNames();
    return names;
}

}  // namespace

int LayerMask::GetMaskOf(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer < 0) {
            LogWarning("LayerMask: no layer named \"" + std::string(name) + "\"");
            continue;
        }
        // "Ground" (8) and "Player" (9) give 256 + 512 = 768. The shift is unsigned because layer
        // 31 uses the top bit.
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, which an empty name would otherwise match.
    if (name.empty()) return -1;
    const auto& n = Names();
    // If two layers share a name, the lower number wins.
    for (int i = 0; i < LayerCount; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LayerCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= LayerCount) {
        LogError("LayerMask: layer " + std::to_string(layer) + " is outside 0..31");
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

void LayerMask::ResetNames() { Names() = BuiltInNames(); }

}  // namespace engine
