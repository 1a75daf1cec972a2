/*
 * Reads the settings that a task lists in Task::Fields out of its JSON node. Each Field call goes
 * through Literal or Value, which look the key up with Take and hand plain values to ParseLiteral,
 * the one place that checks JSON against a variable type. Failures don't throw: Fail stores a
 * message, the task's field keeps its earlier value, and the caller has to check ok() once the
 * settings are read. The names recorded by Take are what UnusedKeys compares the node with, so it
 * gives a useful answer only after the task has listed its settings.
 */
#include "engine/bt/TaskFields.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine::bt {

using nlohmann::json;

// The match is exact and case-sensitive. UnusedKeys skips these keys, so a task setting with one
// of these names would never be reported as unused.
bool IsNodeKey(std::string_view key) {
    return key == "type" || key == "name" || key == "comment" || key == "children" || key == "child";
}

// The node and the variables are held by reference and must outlive this object. The text in where
// becomes the prefix of the error.
TaskFields::TaskFields(const json& node, Variables& variables, std::string where)
    : node_(node), variables_(variables), where_(std::move(where)) {}

// The name is recorded before the lookup, so a setting counts as listed even when it is absent or
// its value is refused later. The pointer returned points into the node.
const json* TaskFields::Take(std::string_view name) {
    if (std::find(listed_.begin(), listed_.end(), name) == listed_.end()) listed_.emplace_back(name);
    if (!node_.is_object()) return nullptr;
    auto it = node_.find(name);
    return it == node_.end() ? nullptr : &*it;
}

bool TaskFields::Has(std::string_view name) const { return node_.is_object() && node_.contains(name); }

void TaskFields::Fail(std::string message) {
    // Only the first failure is kept, since later ones are often its consequences; further
    // messages are dropped.
    if (error_.empty()) error_ = where_ + ": " + std::move(message);
}

std::vector<std::string> TaskFields::UnusedKeys() const {
    std::vector<std::string> out;
    if (!node_.is_object()) return out;
    for (auto it = node_.begin(); it != node_.end(); ++it)
        if (!IsNodeKey(it.key()) && std::find(listed_.begin(), listed_.end(), it.key()) == listed_.end())
            out.push_back(it.key());
    return out;
}

// Each case returns true on success and breaks on a mismatch, which leads to the shared message at
// the end; Object and Enum write their own. Values are built in locals first, so out is untouched
// on failure.
bool ParseLiteral(const json& j, const VariableType& type, VariableValue& out, std::string& error) {
    auto number = [](const json& n, float& f) {
        if (!n.is_number()) return false;
        const double d = n.get<double>();
        // A JSON number such as 1e39 is finite as a double but beyond float, and converting it
        // would be undefined behaviour, so the range is checked before the cast.
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
        f = static_cast<float>(d);
        return true;
    };
    auto integer = [](const json& n, int& i) {
        // The test is on how the number is written: 3 is accepted, 3.0 is a floating-point value
        // in the JSON library and is refused.
        if (!n.is_number_integer()) return false;
        // Large unsigned values must be caught before the signed read below: 18446744073709551615
        // read as long long would wrap to -1 and pass the range check.
        if (n.is_number_unsigned() && n.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX))
            return false;
        const long long v = n.get<long long>();
        if (v < INT_MIN || v > INT_MAX) return false;
        i = static_cast<int>(v);
        return true;
    };
    switch (type.kind) {
        case VariableKind::Bool:
            if (!j.is_boolean()) break;
            out = j.get<bool>();
            return true;
        case VariableKind::Int: {
            int i = 0;
            if (!integer(j, i)) break;
            out = VariableValue(std::in_place_type<int>, i);
            return true;
        }
        case VariableKind::Float: {
            float f = 0;
            if (!number(j, f)) break;
            out = f;
            return true;
        }
        case VariableKind::String:
            if (!j.is_string()) break;
            out = j.get<std::string>();
            return true;
        case VariableKind::Vector3: {
            Vector3 v;
            // The size is tested before the elements are indexed, and the || chain stops at the
            // first bad one.
            if (!j.is_array() || j.size() != 3 || !number(j[0], v.x) || !number(j[1], v.y) || !number(j[2], v.z)) break;
            out = v;
            return true;
        }
        case VariableKind::Color: {
            Color c;
            // With three components c.a is not written, so alpha stays as Color's own default.
            if (!j.is_array() || (j.size() != 3 && j.size() != 4) || !number(j[0], c.r) || !number(j[1], c.g) ||
                !number(j[2], c.b) || (j.size() == 4 && !number(j[3], c.a)))
                break;
            out = c;
            return true;
        }
        case VariableKind::Object:
            if (!j.is_null()) {
                error = "an object is given as {\"var\": \"Name\"} or null, not " + j.dump();
                return false;
            }
            out = Ref<GameObject>();
            return true;
        // An enumeration value may be given by name or by number, but either way it must be
        // registered. It is stored as an int, which is what FromValue expects for enum types.
        case VariableKind::Enum: {
            std::optional<int> v;
            int i = 0;
            if (j.is_string())
                v = VariableTypes::EnumValue(type.enumName, j.get<std::string>());
            else if (integer(j, i) && VariableTypes::HasEnumValue(type.enumName, i))
                v = i;
            if (!v) {
                error = j.dump() + " is not a value of " + type.enumName;
                return false;
            }
            out = VariableValue(std::in_place_type<int>, *v);
            return true;
        }
    }
    // Reached only by a break above. For an Int given 2.5 the text is "needs an int (a whole
    // number in the int range), not 2.5", which Parse puts after the setting's name.
    const char* shape = type.kind == VariableKind::Vector3 ? " ([x, y, z])"
                        : type.kind == VariableKind::Color ? " ([r, g, b] or [r, g, b, a])"
                        : type.kind == VariableKind::Int   ? " (a whole number in the int range)"
                                                           : "";
    const std::string name = type.Name();
    const bool vowel = !name.empty() && std::string_view("aeiouAEIOU").find(name[0]) != std::string_view::npos;
    error = std::string("needs ") + (vowel ? "an " : "a ") + name + shape + ", not " + j.dump();
    return false;
}

bool TaskFields::Parse(std::string_view name, const json& j, const VariableType& type, VariableValue& out) {
    std::string why;
    if (ParseLiteral(j, type, out, why)) return true;
    Fail("setting '" + std::string(name) + "' " + why);
    return false;
}

// Returns false both for an absent key and for a bad value; only the latter records an error.
// Callers assign only on true, so a default survives in both cases.
bool TaskFields::Literal(std::string_view name, const std::optional<VariableType>& type, VariableValue& out) {
    const json* j = Take(name);
    if (!j) return false;
    // The type is empty only for an enumeration that was not registered. As absence is checked
    // first, this is an error only when the data really gives the setting.
    if (!type) {
        Fail("setting '" + std::string(name) + "' has an enumeration type that is not registered");
        return false;
    }
    if (j->is_object() && j->contains("var")) {
        Fail("setting '" + std::string(name) + "' takes a value, not a variable");
        return false;
    }
    return Parse(name, *j, *type, out);
}

// Absent also stands for every failure here, so the result alone does not tell a missing setting
// from a bad one; ok() does. literal is meaningful only with Read::Literal, and ref is set only
// with Read::Reference.
TaskFields::Read TaskFields::Value(std::string_view name, const std::optional<VariableType>& type,
                                   VariableValue& literal, Variable*& ref) {
    const json* j = Take(name);
    if (!j) return Read::Absent;
    const std::string setting = "setting '" + std::string(name) + "'";
    if (!type) {
        Fail(setting + " has an enumeration type that is not registered");
        return Read::Absent;
    }
    // Null is taken before parsing, for every type, so an int setting read this way accepts null
    // while a plain int Field refuses it.
    if (j->is_null()) return Read::None;
    if (j->is_object()) {
        auto var = j->find("var");
        // The object must hold "var" and nothing else: {"var": "Target", "x": 1} is refused
        // instead of silently ignoring x.
        if (j->size() != 1 || var == j->end() || !var->is_string()) {
            Fail(setting + ": a variable is given as {\"var\": \"Name\"}");
            return Read::Absent;
        }
        Variable* v = variables_.Find(var->get<std::string>());
        if (!v) {
            Fail(setting + " refers to an undeclared variable '" + var->get<std::string>() + "'");
            return Read::Absent;
        }
        // Types must match exactly, with no int to float conversion. Two enumerations differ by
        // name although both hold an int.
        if (v->type != *type) {
            Fail(setting + " needs a variable of type " + type->Name() + "; '" + v->name + "' is " + v->type.Name());
            return Read::Absent;
        }
        ref = v;
        return Read::Reference;
    }
    return Parse(name, *j, *type, literal) ? Read::Literal : Read::Absent;
}

// The required flag matters only when the key is absent; a name that is given but undeclared is an
// error either way. The variable's type is not checked, so the caller must look at it before using
// the value.
Variable* TaskFields::VariableNamed(std::string_view name, bool required) {
    const json* j = Take(name);
    if (!j) {
        if (required) Fail("needs setting '" + std::string(name) + "' naming a variable");
        return nullptr;
    }
    if (!j->is_string()) {
        Fail("setting '" + std::string(name) + "' names a variable: give its name as a string");
        return nullptr;
    }
    Variable* v = variables_.Find(j->get<std::string>());
    if (!v)
        Fail("setting '" + std::string(name) + "' refers to an undeclared variable '" + j->get<std::string>() + "'");
    return v;
}

// std::get cannot throw in these overloads: Literal returns true only after ParseLiteral has
// stored the alternative that belongs to the requested kind.
void TaskFields::Field(std::string_view name, bool& out) {
    VariableValue v;
    if (Literal(name, VariableType{VariableKind::Bool, {}}, v)) out = std::get<bool>(v);
}
void TaskFields::Field(std::string_view name, int& out) {
    VariableValue v;
    if (Literal(name, VariableType{VariableKind::Int, {}}, v)) out = std::get<int>(v);
}
void TaskFields::Field(std::string_view name, float& out) {
    VariableValue v;
    if (Literal(name, VariableType{VariableKind::Float, {}}, v)) out = std::get<float>(v);
}
void TaskFields::Field(std::string_view name, std::string& out) {
    VariableValue v;
    if (Literal(name, VariableType{VariableKind::String, {}}, v)) out = std::get<std::string>(v);
}
void TaskFields::Field(std::string_view name, Vector3& out) {
    VariableValue v;
    if (Literal(name, VariableType{VariableKind::Vector3, {}}, v)) out = std::get<Vector3>(v);
}
void TaskFields::Field(std::string_view name, Color& out) {
    VariableValue v;
    if (Literal(name, VariableType{VariableKind::Color, {}}, v)) out = std::get<Color>(v);
}

}  // namespace engine::bt
