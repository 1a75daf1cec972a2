/*
 * Holds a tree's typed variables and the rules that tie a type's name, its kind and the variant
 * alternative storing it together. Declare checks that the initial value sits in the right
 * alternative, and Get and Set go through Checked, so typed access keeps that match. Code that
 * writes through a pointer from Find bypasses the check and has to keep it itself. Misuse is
 * logged with the tree's context and answered with false, null or a default, not an exception.
 */
#include "engine/bt/Variables.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace engine::bt {

namespace {

// Pairs a built-in kind with its spelling in tree data. Enum has no entry because its spelling is
// the enumeration's own name, which Name and Parse handle separately.
struct KindName {
    VariableKind kind;
    const char* name;
};
constexpr KindName kKinds[] = {{VariableKind::Bool, "bool"},       {VariableKind::Int, "int"},
                               {VariableKind::Float, "float"},     {VariableKind::String, "string"},
                               {VariableKind::Vector3, "vector3"}, {VariableKind::Color, "color"},
                               {VariableKind::Object, "object"}};

// The variant alternative each kind is held in.
size_t HeldIndex(VariableKind kind) {
    // These numbers follow the order of the alternatives in VariableValue. Reordering that variant
    // without changing them would make Declare refuse good values or accept wrong ones.
    switch (kind) {
        case VariableKind::Bool: return 0;
        case VariableKind::Int:
        case VariableKind::Enum: return 1;
        case VariableKind::Float: return 2;
        case VariableKind::String: return 3;
        case VariableKind::Vector3: return 4;
        case VariableKind::Color: return 5;
        case VariableKind::Object: return 6;
    }
    return 0;
}

}  // namespace

std::string VariableType::Name() const {
    if (kind == VariableKind::Enum) return enumName;
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

// Built-in names are tried first, so an enumeration registered as "int" could not be reached by
// name. An enumeration must be registered before its name is parsed, otherwise the result is
// empty.
std::optional<VariableType> VariableType::Parse(std::string_view name) {
    for (const auto& k : kKinds)
        if (name == k.name) return VariableType{k.kind, {}};
    if (VariableTypes::IsEnum(name)) return VariableType{VariableKind::Enum, std::string(name)};
    return std::nullopt;
}

// An enumeration starts at 0 even if it has no value of that number. Naming the alternative
// explicitly keeps the index in step with HeldIndex.
VariableValue DefaultValue(const VariableType& type) {
    switch (type.kind) {
        case VariableKind::Bool: return VariableValue(std::in_place_type<bool>, false);
        case VariableKind::Int:
        case VariableKind::Enum: return VariableValue(std::in_place_type<int>, 0);
        case VariableKind::Float: return VariableValue(std::in_place_type<float>, 0.0f);
        case VariableKind::String: return VariableValue(std::in_place_type<std::string>);
        case VariableKind::Vector3: return VariableValue(std::in_place_type<Vector3>);
        case VariableKind::Color: return VariableValue(std::in_place_type<Color>, Color::Clear());
        case VariableKind::Object: return VariableValue(std::in_place_type<Ref<GameObject>>);
    }
    return VariableValue(std::in_place_type<bool>, false);
}

std::string ValueText(const VariableValue& value, const VariableType& type) {
    char buf[96];
    // Enumerations are handled before the visit, where they would look like plain ints. std::get
    // throws if the value is not an int, so value and type must belong together.
    if (type.kind == VariableKind::Enum) return VariableTypes::EnumValueName(type.enumName, std::get<int>(value));
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, int>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, float>) {
                std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
                return buf;
            } else if constexpr (std::is_same_v<T, std::string>)
                return "\"" + v + "\"";
            else if constexpr (std::is_same_v<T, Vector3>) {
                // %g drops trailing zeros, so a vector of 1, 0.5 and 0 reads "(1, 0.5, 0)".
                std::snprintf(buf, sizeof buf, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
                return buf;
            } else if constexpr (std::is_same_v<T, Color>) {
                std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", double(v.r), double(v.g), double(v.b), double(v.a));
                return buf;
            } else {
                return v ? "'" + v->name() + "'" : "none";
            }
        },
        value);
}

bool Variables::Declare(std::string name, VariableType type, VariableValue initial) {
    if (vars_.contains(name)) {
        LogError(context_ + ": variable '" + name + "' is declared twice");
        return false;
    }
    // Only the alternative is compared. For an enumeration any int passes here, whether or not it
    // is one of the registered values.
    if (initial.index() != HeldIndex(type.kind)) {
        LogError(context_ + ": initial value of variable '" + name + "' does not fit its type " + type.Name());
        return false;
    }
    // The key needs its own copy because name is moved into the Variable in the same call.
    std::string key = name;
    vars_.emplace(std::move(key), Variable{std::move(name), std::move(type), std::move(initial)});
    return true;
}

Variable* Variables::Find(std::string_view name) {
    // The map's transparent std::less<> lets a string_view be looked up without building a string.
    auto it = vars_.find(name);
    return it == vars_.end() ? nullptr : &it->second;
}

const Variable* Variables::Find(std::string_view name) const {
    auto it = vars_.find(name);
    return it == vars_.end() ? nullptr : &it->second;
}

// Reports the first problem in order: no such variable, an unregistered enumeration, then a type
// mismatch. The verb has to fit all three messages; reading an int variable Health as float logs
// "variable 'Health' is int, read as float" after the context.
const Variable* Variables::Checked(std::string_view name, const std::optional<VariableType>& as,
                                   const char* verb) const {
    const Variable* v = Find(name);
    if (!v) {
        LogError(context_ + ": no variable '" + std::string(name) + "' to be " + verb);
        return nullptr;
    }
    if (!as) {
        LogError(context_ + ": variable '" + v->name + "' " + verb + " as an enumeration that is not registered");
        return nullptr;
    }
    if (*as != v->type) {
        LogError(context_ + ": variable '" + v->name + "' is " + v->type.Name() + ", " + verb + " as " + as->Name());
        return nullptr;
    }
    return v;
}

}  // namespace engine::bt
