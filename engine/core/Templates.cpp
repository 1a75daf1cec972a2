/*
 * Keeps builder functions in one map keyed by name, which registration, lookup and clearing share.
 */
#include "engine/core/Templates.h"

#include <map>

namespace engine {
namespace {
// The std::less<> comparator lets find take a string_view without building a string first.
std::map<std::string, Templates::Builder, std::less<>>& Registry() {
    static std::map<std::string, Templates::Builder, std::less<>> r;
    return r;
}
}  // namespace

void Templates::Register(std::string name, Builder builder) { Registry()[std::move(name)] = std::move(builder); }

bool Templates::Has(std::string_view name) { return Registry().find(name) != Registry().end(); }

// The pointer stays good until Clear; registering the name again changes the builder behind it.
const Templates::Builder* Templates::Get(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

std::vector<std::string> Templates::Names() {
    std::vector<std::string> out;
    for (auto& [n, b] : Registry()) out.push_back(n);
    return out;
}

void Templates::Clear() { Registry().clear(); }

}  // namespace engine
