#pragma once
// Templates (prefabs): named builder functions that fill a fresh object.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Templates {
public:
    using Builder = std::function<void(GameObject& root)>;
    // A later registration under the same name replaces the earlier one.
    static void Register(std::string name, Builder builder);
    static bool Has(std::string_view name);
    static const Builder* Get(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();
};

}  // namespace engine
