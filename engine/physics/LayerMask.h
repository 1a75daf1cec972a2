#pragma once
// The 32 object layers by name, and the bit masks that queries filter with.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int LayerCount = 32;
    static constexpr int AllLayers = ~0;
    // Everything but IgnoreRaycast (2): what a query sees when given no mask.
    static constexpr int DefaultRaycastLayers = ~(1 << 2);

    // Mask of the named layers; an unknown name is logged and left out.
    template <class... Names>
    static int GetMask(const Names&... names) {
        return GetMaskOf({std::string_view(names)...});
    }
    static int GetMaskOf(std::initializer_list<std::string_view> names);
    // -1 for a name no layer carries.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Names (or, with an empty name, unnames) a layer; false for a layer outside 0..31.
    static bool SetLayerName(int layer, std::string name);
    // Back to the built-in table: Default 0, TransparentFX 1, IgnoreRaycast 2,
    // Ground 8, Player 9, Obstacle 10, HitBox 11.
    static void ResetNames();
    static bool Contains(int mask, int layer) {
        return layer >= 0 && layer < LayerCount && (static_cast<unsigned>(mask) >> layer & 1u) != 0;
    }
};

}  // namespace engine
