#pragma once
// Reads a task's settings from its node in the tree data. A task lists its
// settings once, in Task::Fields; a setting missing from the data keeps the value
// the task gave it (in its constructor or OnReset). Wrong types, unknown variables
// and settings the task does not list are load errors.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/bt/Shared.h"
#include "engine/bt/Variables.h"

namespace engine::bt {

class TaskFields {
public:
    TaskFields(const nlohmann::json& node, Variables& variables, std::string where);

    // Plain settings: a literal of the type.
    void Field(std::string_view name, bool& out);
    void Field(std::string_view name, int& out);
    void Field(std::string_view name, float& out);
    void Field(std::string_view name, std::string& out);
    void Field(std::string_view name, Vector3& out);  // [x, y, z]
    void Field(std::string_view name, Color& out);    // [r, g, b] or [r, g, b, a]
    template <class E>
    requires std::is_enum_v<E>
    void Field(std::string_view name, E& out) {
        VariableValue v;
        if (Literal(name, TypeOf<E>(), v)) out = FromValue<E>(v);
    }
    // {"var": "Name"} refers to a tree variable of the same type, a literal is a
    // value of its own, null is none.
    template <VariableValueType T>
    void Field(std::string_view name, Shared<T>& out) {
        VariableValue v;
        Variable* ref = nullptr;
        switch (Value(name, TypeOf<T>(), v, ref)) {
            case Read::Absent: break;
            case Read::None: out.SetNone(); break;
            case Read::Literal: out = FromValue<T>(v); break;
            case Read::Reference: out.Bind(*ref); break;
        }
    }

    // A setting holding a variable's name; null (and an error) when no such variable.
    Variable* VariableNamed(std::string_view name, bool required = true);
    // A setting of a given type, as Field(Shared) takes it.
    enum class Read { Absent, None, Literal, Reference };
    Read Value(std::string_view name, const std::optional<VariableType>& type, VariableValue& literal, Variable*& ref);

    bool Has(std::string_view name) const;
    // For checks of the task's own: the first failure is the load error.
    void Fail(std::string message);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Keys of the node that no setting took, leaving out the node's own keys.
    std::vector<std::string> UnusedKeys() const;
    const std::vector<std::string>& Listed() const { return listed_; }

private:
    // Marks the key as listed; null when absent.
    const nlohmann::json* Take(std::string_view name);
    bool Literal(std::string_view name, const std::optional<VariableType>& type, VariableValue& out);
    bool Parse(std::string_view name, const nlohmann::json& j, const VariableType& type, VariableValue& out);

    const nlohmann::json& node_;
    Variables& variables_;
    std::string where_;
    std::string error_;
    std::vector<std::string> listed_;
};

// The keys every node may have besides its settings.
bool IsNodeKey(std::string_view key);

// A literal of the type as tree data writes it; false with a reason otherwise.
// Objects take only null.
bool ParseLiteral(const nlohmann::json& j, const VariableType& type, VariableValue& out, std::string& error);

}  // namespace engine::bt
