#pragma once
// Task types by the name the tree data uses in "type". The built-in nodes are
// always there; the game registers its own before loading trees:
//   bt::TaskRegistry::Register<IsInSight>("IsInSight");
// Registrations outlive Runtime::Reset.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/bt/Task.h"

namespace engine::bt {

class TaskRegistry {
public:
    using Factory = std::function<std::unique_ptr<Task>()>;

    // Registering a name again replaces it (with a warning when the type differs).
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Task, T>, "a task derives from bt::Action, bt::Conditional or a parent task");
        static_assert(std::is_default_constructible_v<T>, "a task is made from the tree data: default constructor");
        Add(std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); });
    }
    static bool IsRegistered(std::string_view name);
    // Null for an unknown name.
    static std::unique_ptr<Task> Create(std::string_view name);
    static std::vector<std::string> Names();

private:
    static void Add(std::string name, std::type_index type, Factory factory);
};

}  // namespace engine::bt
