#pragma once
// The Redis directory's logic, run inside Redis so that each step is atomic over all
// lobbies and room servers: one Lua script, its first argument names the step.
#include <string_view>

namespace net::server {

extern const std::string_view kDirectoryScript;

}  // namespace net::server
