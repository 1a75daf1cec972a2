#pragma once
// A task setting that is either a variable of the tree (by name), a value of its
// own, or nothing. Assigning a plain value turns it into a value of its own,
// leaving the tree variable untouched:
//   Shared<Ref<GameObject>> Target;          // "Target": {"var": "Player"} in the tree data
//   if (!Target.Value()) Target = Ref<GameObject>(&gameObject());
#include <string>

#include "engine/bt/Variables.h"

namespace engine::bt {

template <VariableValueType T>
class Shared {
public:
    Shared() = default;
    Shared(T value) : mode_(Mode::Own), own_(std::move(value)) {}
    Shared& operator=(T value) {
        mode_ = Mode::Own;
        own_ = std::move(value);
        var_ = nullptr;
        return *this;
    }

    // Neither a variable nor a value of its own.
    bool IsNone() const { return mode_ == Mode::None; }
    // Refers to a variable of the tree.
    bool IsShared() const { return mode_ == Mode::Bound; }
    // The variable's name; empty unless IsShared().
    std::string Name() const { return var_ ? var_->name : std::string(); }

    // The type's default when IsNone().
    T Value() const {
        if (mode_ == Mode::Bound) return FromValue<T>(var_->value);
        return mode_ == Mode::Own ? own_ : T{};
    }
    // Writes the variable when shared, else becomes a value of its own.
    void SetValue(const T& value) {
        if (mode_ == Mode::Bound)
            var_->value = ToValue(value);
        else
            *this = value;
    }
    void SetNone() {
        mode_ = Mode::None;
        own_ = T{};
        var_ = nullptr;
    }

    // Loader: the variable's type has been checked against T.
    void Bind(Variable& variable) {
        mode_ = Mode::Bound;
        var_ = &variable;
    }

private:
    enum class Mode { None, Own, Bound };
    Mode mode_ = Mode::None;
    T own_{};
    Variable* var_ = nullptr;
};

}  // namespace engine::bt
