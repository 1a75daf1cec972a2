#pragma once
// The templates that may be spawned through a room. The server refuses other names,
// and a receiving client refuses them too (a hostile server could send any).
#include <array>
#include <string_view>

namespace net {

inline constexpr std::string_view kSpawnablePlayer = "Player";
inline constexpr std::string_view kSpawnablePlayerVariantAI = "PlayerVariantAI";
inline constexpr std::string_view kSpawnableProjectile = "Projectile";
inline constexpr std::array<std::string_view, 3> kNetworkSpawnables = {kSpawnablePlayer, kSpawnablePlayerVariantAI,
                                                                       kSpawnableProjectile};

constexpr bool IsNetworkSpawnable(std::string_view templateName) {
    for (std::string_view t : kNetworkSpawnables)
        if (t == templateName) return true;
    return false;
}

}  // namespace net
