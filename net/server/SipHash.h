#pragma once
// SipHash-2-4: a keyed 64-bit hash, short and fast, whose output nobody without the
// key can predict. It signs the lobby's room tickets so that a room server can check
// them without asking anyone.
#include <array>
#include <cstdint>
#include <span>

namespace net::server {

using SipKey = std::array<std::uint64_t, 2>;

std::uint64_t SipHash24(const SipKey& key, std::span<const std::uint8_t> bytes);
// A fresh key from the system's random source.
SipKey RandomSipKey();

}  // namespace net::server
