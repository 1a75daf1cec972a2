#pragma once
// The typed shared variables of one tree (its blackboard). A variable is declared
// by the tree data with a type and a default; reading or writing it as another
// type logs an error and reads the type's default / writes nothing.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/bt/VariableTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::bt {

enum class VariableKind { Bool, Int, Float, String, Vector3, Color, Object, Enum };

struct VariableType {
    VariableKind kind = VariableKind::Bool;
    std::string enumName;  // the registered enumeration, for Enum
    // As written in tree data: "bool", "int", "float", "string", "vector3", "color",
    // "object" or an enumeration's name.
    std::string Name() const;
    static std::optional<VariableType> Parse(std::string_view name);
    bool operator==(const VariableType&) const = default;
};

// Enumerations are held as their int.
using VariableValue = std::variant<bool, int, float, std::string, Vector3, Color, Ref<GameObject>>;

// The C++ type that reads and writes each variable type.
template <class T>
struct VariableTraits;
template <>
struct VariableTraits<bool> {
    static constexpr VariableKind kind = VariableKind::Bool;
};
template <>
struct VariableTraits<int> {
    static constexpr VariableKind kind = VariableKind::Int;
};
template <>
struct VariableTraits<float> {
    static constexpr VariableKind kind = VariableKind::Float;
};
template <>
struct VariableTraits<std::string> {
    static constexpr VariableKind kind = VariableKind::String;
};
template <>
struct VariableTraits<Vector3> {
    static constexpr VariableKind kind = VariableKind::Vector3;
};
template <>
struct VariableTraits<Color> {
    static constexpr VariableKind kind = VariableKind::Color;
};
template <>
struct VariableTraits<Ref<GameObject>> {
    static constexpr VariableKind kind = VariableKind::Object;
};

template <class T>
concept VariableValueType = std::is_enum_v<T> || requires {
    VariableTraits<T>::kind;
};

// The variable type of T; empty for an enumeration that was never registered.
template <VariableValueType T>
std::optional<VariableType> TypeOf() {
    if constexpr (std::is_enum_v<T>) {
        const std::string* name = VariableTypes::EnumName<T>();
        if (!name) return std::nullopt;
        return VariableType{VariableKind::Enum, *name};
    } else {
        return VariableType{VariableTraits<T>::kind, {}};
    }
}

template <VariableValueType T>
VariableValue ToValue(const T& v) {
    if constexpr (std::is_enum_v<T>)
        return VariableValue(std::in_place_type<int>, static_cast<int>(v));
    else
        return VariableValue(std::in_place_type<T>, v);
}

template <VariableValueType T>
T FromValue(const VariableValue& v) {
    if constexpr (std::is_enum_v<T>) {
        const int* i = std::get_if<int>(&v);
        return i ? static_cast<T>(*i) : T{};
    } else {
        const T* p = std::get_if<T>(&v);
        return p ? *p : T{};
    }
}

// The default of a type: false, 0, "", zero vector, clear colour, no object, the
// enumeration's 0.
VariableValue DefaultValue(const VariableType& type);
std::string ValueText(const VariableValue& value, const VariableType& type);

struct Variable {
    std::string name;
    VariableType type;
    VariableValue value;
};

class Variables {
public:
    // context names the tree in log lines.
    explicit Variables(std::string context = "tree") : context_(std::move(context)) {}

    // False (and logged) when the name is taken or the value does not fit the type.
    bool Declare(std::string name, VariableType type, VariableValue initial);
    Variable* Find(std::string_view name);
    const Variable* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::map<std::string, Variable, std::less<>>& All() const { return vars_; }

    template <VariableValueType T>
    T Get(std::string_view name) const {
        const Variable* v = Checked(name, TypeOf<T>(), "read");
        return v ? FromValue<T>(v->value) : T{};
    }
    template <VariableValueType T>
    bool Set(std::string_view name, const T& value) {
        Variable* v = const_cast<Variable*>(Checked(name, TypeOf<T>(), "written"));
        if (!v) return false;
        v->value = ToValue(value);
        return true;
    }

private:
    // The variable when it exists and has the type; otherwise logs and gives null.
    const Variable* Checked(std::string_view name, const std::optional<VariableType>& as, const char* verb) const;

    std::string context_;
    std::map<std::string, Variable, std::less<>> vars_;  // nodes stay put: tasks hold pointers
};

}  // namespace engine::bt
