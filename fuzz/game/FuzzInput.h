#pragma once
// What the game's loader harnesses share: the input as text, and a quiet log.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzzgame {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Loaders log every refusal; at a million inputs a second that is only noise.
inline void QuietLog() { engine::SetLogQuiet(true); }

}  // namespace fuzzgame
