/*
 * Keeps one process-wide table from task name to a factory and the C++ type it makes. The table is
 * filled with the built-in nodes on first use, whichever method comes first, so a later
 * registration lands on top of them and can replace one. Registering goes through Add; the tree
 * loader turns a "type" string into a new task through Create.
 */
#include "engine/bt/TaskRegistry.h"

#include <map>

#include "engine/bt/BuiltinTasks.h"
#include "engine/bt/Composites.h"
#include "engine/bt/Decorators.h"
#include "engine/core/Log.h"

namespace engine::bt {

namespace {

struct Entry {
    std::type_index type;
    TaskRegistry::Factory factory;
};

using Table = std::map<std::string, Entry, std::less<>>;

template <class T>
void Builtin(Table& t, const char* name) {
    // Writes to the table it is given instead of calling Add, which would enter T() again while
    // its static is still being initialised.
    t.insert_or_assign(name, Entry{std::type_index(typeid(T)), [] { return std::make_unique<T>(); }});
}

Table& T() {
    static Table table = [] {
        Table t;
        Builtin<Sequence>(t, "Sequence");
        Builtin<Selector>(t, "Selector");
        Builtin<RandomSelector>(t, "RandomSelector");
        Builtin<Parallel>(t, "Parallel");
        Builtin<Inverter>(t, "Inverter");
        Builtin<Succeeder>(t, "Succeeder");
        Builtin<Failer>(t, "Failer");
        Builtin<Repeater>(t, "Repeater");
        Builtin<UntilSuccess>(t, "UntilSuccess");
        Builtin<UntilFailure>(t, "UntilFailure");
        Builtin<Cooldown>(t, "Cooldown");
        Builtin<Wait>(t, "Wait");
        Builtin<Idle>(t, "Idle");
        Builtin<HasReceivedEvent>(t, "HasReceivedEvent");
        Builtin<SendEvent>(t, "SendEvent");
        Builtin<SetVariable>(t, "SetVariable");
        Builtin<CompareVariable>(t, "CompareVariable");
        Builtin<LogTask>(t, "Log");
        return t;
    }();
    return table;
}

}  // namespace

void TaskRegistry::Add(std::string name, std::type_index type, Factory factory) {
    if (name.empty()) {
        LogError("bt::TaskRegistry: a task needs a name");
        return;
    }
    auto& t = T();
    // Has to run before the insert, which overwrites the old type and moves the name away. The
    // same type under the same name is replaced silently.
    if (auto it = t.find(name); it != t.end() && it->second.type != type)
        LogWarning("bt::TaskRegistry: task '" + name + "' registered again for another type; the new one wins");
    t.insert_or_assign(std::move(name), Entry{type, std::move(factory)});
}

bool TaskRegistry::IsRegistered(std::string_view name) { return T().contains(name); }

std::unique_ptr<Task> TaskRegistry::Create(std::string_view name) {
    auto& t = T();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.factory();
}

std::vector<std::string> TaskRegistry::Names() {
    std::vector<std::string> out;
    // Names come out sorted, since the table is an ordered map.
    for (const auto& [name, e] : T()) out.push_back(name);
    return out;
}

}  // namespace engine::bt
