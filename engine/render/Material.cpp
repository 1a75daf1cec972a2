/*
 * Maps property names to integer ids shared by all materials, and stores each material's colours
 * and numbers under those ids. The name table grows as new names are asked for and is never
 * trimmed, so an id keeps its meaning for the whole process. Setters refuse non-finite values with
 * a warning and keep the old value, while getters answer with zeros for a property that was not
 * set.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Names {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

Names& N() {
    static Names n;
    return n;
}

int MainColorId() {
    static const int id = Material::PropertyToID("_Color");
    return id;
}

bool Finite(Color c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }

}  // namespace

std::shared_ptr<Material> Material::Create(std::string name) { return std::make_shared<Material>(std::move(name)); }

int Material::PropertyToID(std::string_view propertyName) {
    auto& n = N();
    std::string key(propertyName);
    auto it = n.ids.find(key);
    if (it != n.ids.end()) return it->second;
    // The next free index in names doubles as the id: the first name gets 0, the second 1.
    // PropertyName relies on this to find a name by position.
    int id = static_cast<int>(n.names.size());
    n.names.push_back(key);
    n.ids.emplace(std::move(key), id);
    return id;
}

const std::string& Material::PropertyName(int id) {
    // Static because a reference is returned, which must outlive the call even for an unknown id.
    static const std::string none;
    auto& n = N();
    return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[static_cast<size_t>(id)] : none;
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

void Material::SetColor(int id, Color c) {
    if (!Finite(c)) {
        LogWarning("render: non-finite colour refused for " + PropertyName(id) + " on material \"" + name_ + "\"");
        return;
    }
    colors_[id] = c;
}

Color Material::GetColor(int id) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? Color(0, 0, 0, 0) : it->second;
}

void Material::SetFloat(int id, float v) {
    if (!std::isfinite(v)) {
        LogWarning("render: non-finite value refused for " + PropertyName(id) + " on material \"" + name_ + "\"");
        return;
    }
    numbers_[id] = v;
}

float Material::GetFloat(int id) const {
    auto it = numbers_.find(id);
    return it == numbers_.end() ? 0.0f : it->second;
}

// Rounds to the nearest integer: a stored 2.6 reads as 3, where a plain cast would give 2.
int Material::GetInt(int id) const { return static_cast<int>(std::lround(GetFloat(id))); }

bool Material::HasProperty(int id) const { return colors_.count(id) > 0 || numbers_.count(id) > 0; }

std::vector<std::string> Material::PropertyNames() const {
    std::vector<std::string> out;
    // Colours come first; an id set both as a colour and as a number is listed twice.
    for (auto& [id, c] : colors_) out.push_back(PropertyName(id));
    for (auto& [id, v] : numbers_) out.push_back(PropertyName(id));
    return out;
}

Color Material::color() const { return GetColor(MainColorId()); }
void Material::SetColor(Color c) { SetColor(MainColorId(), c); }

}  // namespace engine
