/*
 * Turns JSON text into a Tree: Parse checks the top level and declares the variables, then
 * LoadNode builds the tasks recursively, each parent before its children. The checks report
 * through Fail, which throws, so the steps after a check can rely on it. Parse catches at the end,
 * puts the source in front of the message and gives back null; a half-built tree is freed as the
 * stack unwinds.
 */
#include "engine/bt/TreeLoader.h"

#include <nlohmann/json.hpp>

#include "engine/bt/ParentTask.h"
#include "engine/bt/TaskFields.h"
#include "engine/bt/TaskRegistry.h"

namespace engine::bt {

using nlohmann::json;

namespace {

// Thrown inside the loader only, caught by Parse.
struct LoadError {
    std::string message;
};

[[noreturn]] void Fail(std::string message) { throw LoadError{std::move(message)}; }

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

void DeclareVariables(const json& vars, Variables& out) {
    if (!vars.is_object()) Fail("\"variables\" is an object of name: {\"type\": ..., \"value\": ...}");
    for (auto it = vars.begin(); it != vars.end(); ++it) {
        const std::string where = "variable '" + it.key() + "'";
        const json& decl = *it;
        if (it.key().empty()) Fail("a variable needs a name");
        if (!decl.is_object() || !decl.contains("type") || !decl["type"].is_string())
            Fail(where + " needs {\"type\": ...}");
        // Strict on keys, so that a mistyped "value" is a load error instead of a silent default.
        for (auto k = decl.begin(); k != decl.end(); ++k)
            if (k.key() != "type" && k.key() != "value" && k.key() != "comment")
                Fail(where + ": unknown key '" + k.key() + "' (type, value, comment)");
        const std::string typeName = decl["type"].get<std::string>();
        auto type = VariableType::Parse(typeName);
        if (!type)
            Fail(where + ": unknown type '" + typeName +
                 "' (bool, int, float, string, vector3, color, object or a registered enumeration)");
        VariableValue value = DefaultValue(*type);
        if (decl.contains("value")) {
            std::string why;
            if (!ParseLiteral(decl["value"], *type, value, why)) Fail(where + ": value " + why);
        }
        out.Declare(it.key(), *type, std::move(value));
    }
}

// path grows with the recursion and names the place in errors: the second child of the root is
// "root.children[1]". The root has depth 1, so a node at depth 64 still loads and one at 65 is
// refused, which bounds the recursion.
std::unique_ptr<Task> LoadNode(const json& j, const std::string& path, int depth, Tree& tree) {
    if (depth > TreeLoader::MaxDepth) Fail(path + ": nested deeper than " + std::to_string(TreeLoader::MaxDepth));
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) Fail(path + ": a node needs {\"type\": ...}");
    const std::string type = j["type"].get<std::string>();
    std::unique_ptr<Task> task = TaskRegistry::Create(type);
    if (!task) Fail(path + ": unknown task type '" + type + "' (nothing is registered by that name)");
    std::string label;
    if (j.contains("name")) {
        if (!j["name"].is_string()) Fail(path + " (" + type + "): \"name\" is a string");
        label = j["name"].get<std::string>();
    }
    const std::string where = path + " (" + (label.empty() ? type : type + " '" + label + "'") + ")";
    task->Attach(tree, type, label);

    // OnReset has to come before Fields: the task may set defaults in it, and the data then
    // overwrites those it names. The other way round, a reset could undo loaded settings.
    task->OnReset();
    TaskFields fields(j, tree.variables(), where);
    task->Fields(fields);
    if (!fields.ok()) Fail(fields.error());
    // Known only after Fields has run, since the task lists its settings by asking for them. Just
    // the first unknown key is reported.
    if (auto unused = fields.UnusedKeys(); !unused.empty()) {
        const auto& listed = fields.Listed();
        Fail(where + ": unknown setting '" + unused.front() + "'" +
             (listed.empty() ? " (it has no settings)" : " (its settings: " + Join(listed) + ")"));
    }

    auto* parent = dynamic_cast<ParentTask*>(task.get());
    const bool hasChild = j.contains("child"), hasChildren = j.contains("children");
    if (!parent) {
        if (hasChild || hasChildren) Fail(where + ": takes no children");
        return task;
    }
    // A parent that takes exactly one node uses "child"; any other range, such as 0 to 1, uses
    // "children", even for a single node.
    if (parent->MaxChildren() == 1 && parent->MinChildren() == 1) {
        if (hasChildren || !hasChild) Fail(where + ": takes exactly one \"child\": {...}");
        parent->AddChild(LoadNode(j["child"], path + ".child", depth + 1, tree));
        return task;
    }
    if (hasChild) Fail(where + ": takes \"children\": [...]");
    if (hasChildren) {
        const json& list = j["children"];
        if (!list.is_array()) Fail(where + ": \"children\" is an array");
        for (size_t i = 0; i < list.size(); ++i)
            parent->AddChild(LoadNode(list[i], path + ".children[" + std::to_string(i) + "]", depth + 1, tree));
    }
    // Counted after loading, so an error inside a child is reported before a wrong count. A
    // missing "children" adds nothing and fails here when the parent needs at least one.
    if (parent->childCount() < parent->MinChildren() || parent->childCount() > parent->MaxChildren())
        Fail(where + ": takes " + std::to_string(parent->MinChildren()) + " to " +
             std::to_string(parent->MaxChildren()) + " children, not " + std::to_string(parent->childCount()));
    return task;
}

}  // namespace

std::unique_ptr<Tree> TreeLoader::Parse(std::string_view text, std::string_view source, BehaviorTree& owner,
                                        std::string& error) {
    try {
        json doc;
        try {
            doc = json::parse(text.begin(), text.end());
        } catch (const json::parse_error& e) {
            // Thrown from inside the inner handler, so it leaves that try and reaches the
            // LoadError handler below.
            Fail(std::string("not valid JSON: ") + e.what());
        }
        if (!doc.is_object()) Fail("the tree is a JSON object with \"root\"");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "name" && it.key() != "comment" && it.key() != "variables" && it.key() != "root")
                Fail("unknown key '" + it.key() + "' (name, comment, variables, root)");
        std::string name(source);
        if (doc.contains("name")) {
            if (!doc["name"].is_string()) Fail("\"name\" is a string");
            name = doc["name"].get<std::string>();
        }
        if (!doc.contains("root")) Fail("no \"root\" node");
        auto tree = std::make_unique<Tree>(owner, name);
        // Variables come before the nodes, because a setting that refers to a variable is bound to
        // it while its node loads.
        if (doc.contains("variables")) DeclareVariables(doc["variables"], tree->variables());
        tree->SetRoot(LoadNode(doc["root"], "root", 1, *tree));
        return tree;
    } catch (const LoadError& e) {
        error = std::string(source) + ": " + e.message;
    } catch (const std::exception& e) {
        // Takes what did not go through Fail, such as another exception from the JSON library or
        // one from a task's own code.
        error = std::string(source) + ": " + e.what();
    }
    return nullptr;
}

}  // namespace engine::bt
