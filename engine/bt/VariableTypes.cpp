/*
 * Holds the registered enumerations in two maps that AddEnum fills together: byName gives the
 * named values for a type name in tree data, byType gives the name for a C++ type. They back the
 * parsing of type names, the type checks on variables and the printing of values.
 */
#include "engine/bt/VariableTypes.h"

#include <map>

#include "engine/core/Log.h"

namespace engine::bt {

namespace {

struct EnumRecord {
    std::type_index type;
    std::vector<std::pair<std::string, int>> values;
};

struct Registry {
    std::map<std::string, EnumRecord, std::less<>> byName;
    std::map<std::type_index, std::string> byType;
};

Registry& R() {
    static Registry registry;
    return registry;
}

}  // namespace

void VariableTypes::AddEnum(std::type_index type, std::string name, std::vector<std::pair<std::string, int>> values) {
    auto& r = R();
    // VariableType::Parse tries the built-in names first, so an enumeration called "int" could not
    // be reached by its name.
    static const char* const builtIn[] = {"bool", "int", "float", "string", "vector3", "color", "object"};
    for (const char* b : builtIn)
        if (name == b) {
            LogError("bt::VariableTypes: '" + name + "' is a built-in type and cannot name an enumeration");
            return;
        }
    if (auto it = r.byName.find(name); it != r.byName.end() && it->second.type != type) {
        LogWarning("bt::VariableTypes: enumeration '" + name + "' registered again for another type; the new one wins");
        // The old type has to lose the name, or NameOf would go on giving it a name that now means
        // another enumeration.
        r.byType.erase(it->second.type);
    }
    r.byType[type] = name;
    r.byName.insert_or_assign(name, EnumRecord{type, std::move(values)});
}

// The pointer leads into the map, so it holds until AddEnum erases that type's entry.
const std::string* VariableTypes::NameOf(std::type_index type) {
    auto& r = R();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : &it->second;
}

bool VariableTypes::IsEnum(std::string_view enumName) { return R().byName.contains(enumName); }

std::optional<int> VariableTypes::EnumValue(std::string_view enumName, std::string_view valueName) {
    auto& r = R();
    auto it = r.byName.find(enumName);
    if (it == r.byName.end()) return std::nullopt;
    for (const auto& [n, v] : it->second.values)
        if (n == valueName) return v;
    return std::nullopt;
}

bool VariableTypes::HasEnumValue(std::string_view enumName, int value) {
    auto& r = R();
    auto it = r.byName.find(enumName);
    if (it == r.byName.end()) return false;
    for (const auto& [n, v] : it->second.values)
        if (v == value) return true;
    return false;
}

std::string VariableTypes::EnumValueName(std::string_view enumName, int value) {
    auto& r = R();
    // When two names share a number, the first in registration order is given.
    if (auto it = r.byName.find(enumName); it != r.byName.end())
        for (const auto& [n, v] : it->second.values)
            if (v == value) return n;
    return std::to_string(value);
}

}  // namespace engine::bt
