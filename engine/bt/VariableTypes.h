#pragma once
// Registered enumerations that trees can use as variable and setting types, e.g.
//   bt::VariableTypes::RegisterEnum<AIState>("AIState", {{"isOnStandBy", AIState::isOnStandBy}, ...});
// Register before loading a tree that names the type. Registrations outlive Runtime::Reset.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine::bt {

class VariableTypes {
public:
    template <class E>
    static void RegisterEnum(std::string name, std::initializer_list<std::pair<std::string_view, E>> values) {
        std::vector<std::pair<std::string, int>> named;
        for (const auto& [n, v] : values) named.emplace_back(std::string(n), static_cast<int>(v));
        AddEnum(std::type_index(typeid(E)), std::move(name), std::move(named));
    }
    // The name E was registered under; null when it was not.
    template <class E>
    static const std::string* EnumName() {
        return NameOf(std::type_index(typeid(E)));
    }

    static bool IsEnum(std::string_view enumName);
    // The value called valueName, or of that number, when the enumeration has it.
    static std::optional<int> EnumValue(std::string_view enumName, std::string_view valueName);
    static bool HasEnumValue(std::string_view enumName, int value);
    // "isAttacking", or the number when it has no name.
    static std::string EnumValueName(std::string_view enumName, int value);

private:
    static void AddEnum(std::type_index type, std::string name, std::vector<std::pair<std::string, int>> values);
    static const std::string* NameOf(std::type_index type);
};

}  // namespace engine::bt
