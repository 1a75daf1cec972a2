#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"

namespace engine {

using json = nlohmann::json;

namespace {

std::string& ContentDirSetting() {
    static std::string dir;
    return dir;
}

// The cache shares ownership with its users, so clearing it does not free a controller that an
// animator still holds.
std::map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    return cache;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can have for non-ASCII text.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A value of the wrong type counts as absent and gives the fallback, without a message.
std::string Text(const json& j, const char* key, std::string fallback = {}) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// On failure out is left untouched, so a caller can pass a field that already holds its default.
bool Number(const json& j, const char* key, float* out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    double v = it->get<double>();
    if (!std::isfinite(v)) return false;
    *out = static_cast<float>(v);
    return true;
}

// Only JSON true and false count; a 0 or 1 gives the fallback.
bool Flag(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace

// Turns the JSON of one controller into an AnimatorController, logging each
// problem and leaving out what it cannot use.
class AnimatorControllerReader {
public:
    // The source name is kept as a view, so the caller's text must outlive the reader.
    AnimatorControllerReader(std::string_view source) : source_(source) {}

    std::shared_ptr<AnimatorController> Read(std::string_view text) {
        // The last argument turns exceptions off: malformed text comes back as a discarded value,
        // which the next line tests.
        json root = json::parse(text.begin(), text.end(), nullptr, false);
        if (root.is_discarded() || !root.is_object()) return Fail("is not valid JSON");
        auto c = std::make_shared<AnimatorController>();
        c->name_ = Text(root, "name", std::string(source_));
        ReadParameters(root, *c);
        ReadStates(root, *c);
        if (c->states_.empty()) return Fail("has no usable state");
        std::string first = Text(root, "defaultState");
        // Without a named default the first usable state starts. An unknown name gives -1 and
        // falls back to that same state, but with a message.
        c->defaultState_ = first.empty() ? 0 : c->FindState(first);
        if (c->defaultState_ < 0) {
            Problem("default state \"" + first + "\" does not exist; using \"" + c->states_[0].name + "\"");
            c->defaultState_ = 0;
        }
        ReadTransitions(root, *c);
        // The tables below hold indices into transitions_, so they are built once that list is
        // complete.
        c->fromState_.assign(c->states_.size(), {});
        for (size_t i = 0; i < c->transitions_.size(); ++i) {
            int from = c->transitions_[i].from;
            if (from == AnimatorTransition::AnyState)
                c->anyState_.push_back(static_cast<int>(i));
            else
                c->fromState_[static_cast<size_t>(from)].push_back(static_cast<int>(i));
        }
        // These lists settle for each state what may leave it, so an animator does not filter on
        // every frame. The timed list is a subset in the same order, used when no parameter has
        // changed.
        c->candidates_.assign(c->states_.size(), {});
        c->timedCandidates_.assign(c->states_.size(), {});
        for (size_t s = 0; s < c->states_.size(); ++s) {
            const int state = static_cast<int>(s);
            auto add = [&](int i) {
                const AnimatorTransition& t = c->transitions_[static_cast<size_t>(i)];
                AnimatorController::Candidate candidate{t.reads, i, t.hasExitTime};
                c->candidates_[s].push_back(candidate);
                if (t.hasExitTime) c->timedCandidates_[s].push_back(candidate);
            };
            for (int i : c->anyState_) {
                const AnimatorTransition& t = c->transitions_[static_cast<size_t>(i)];
                // An Any State transition is dropped from the list of its own target when it may
                // not re-enter it. For a target "Hit" with the flag false, every state but "Hit"
                // gets the candidate. The flag is not consulted for transitions with a named
                // source.
                if (t.to == state && !t.canTransitionToSelf) continue;
                if (std::find(t.exceptFrom.begin(), t.exceptFrom.end(), state) != t.exceptFrom.end()) continue;
                add(i);
            }
            // Added after the Any State ones: the animator takes the first candidate that holds,
            // so this order is the priority.
            for (int i : c->fromState_[s]) add(i);
        }
        return c;
    }

private:
    std::shared_ptr<AnimatorController> Fail(const std::string& what) {
        LogError("Animator controller " + std::string(source_) + " " + what + "; not loaded");
        return nullptr;
    }
    void Problem(const std::string& what) { LogError("Animator controller " + std::string(source_) + ": " + what); }

    // A parameter's place in parameters_ becomes its index in conditions and in an animator's
    // values, so entries that are left out take no index.
    void ReadParameters(const json& root, AnimatorController& c) {
        auto it = root.find("parameters");
        if (it == root.end()) return;
        if (!it->is_array()) return Problem("\"parameters\" is not a list");
        for (const json& p : *it) {
            std::string name = p.is_object() ? Text(p, "name") : "";
            if (name.empty()) {
                Problem("a parameter without a name is left out");
                continue;
            }
            AnimatorParameter param;
            param.name = name;
            param.id = Animator::StringToHash(name);
            std::string type = Lower(Text(p, "type"));
            if (type == "float")
                param.type = AnimatorParameterType::Float;
            else if (type == "int")
                param.type = AnimatorParameterType::Int;
            else if (type == "bool")
                param.type = AnimatorParameterType::Bool;
            else if (type == "trigger")
                param.type = AnimatorParameterType::Trigger;
            else {
                Problem("parameter \"" + name + "\" has unknown type \"" + type + "\"; left out");
                continue;
            }
            // Compared by id, since everything later looks parameters up by the hash; two names
            // with the same hash count as one parameter here.
            if (c.FindParameter(param.id) >= 0) {
                Problem("parameter \"" + name + "\" is declared twice; the first stays");
                continue;
            }
            float v = 0;
            // Both number fields are filled whatever the type is, the int one rounded: 2.5 gives
            // 2.5 and 3. Without a usable default the parameter keeps those of AnimatorParameter.
            if (Number(p, "default", &v)) {
                param.defaultFloat = v;
                param.defaultInt = static_cast<int>(std::lround(v));
            }
            param.defaultBool = Flag(p, "default", false);
            // Keeps the id table sorted after each insertion, as FindParameter searches it by
            // halves and is already called for the next entry. Ids are unique here, so the 0 in
            // the search pair does not affect the place.
            auto at = std::lower_bound(c.parameterById_.begin(), c.parameterById_.end(), std::pair{param.id, 0});
            // The size before the push_back below is the index the parameter is about to get.
            c.parameterById_.insert(at, {param.id, static_cast<int>(c.parameters_.size())});
            c.parameters_.push_back(std::move(param));
        }
    }

    void ReadStates(const json& root, AnimatorController& c) {
        auto it = root.find("states");
        if (it == root.end() || !it->is_array()) return Problem("\"states\" is missing or not a list");
        for (const json& s : *it) {
            AnimatorState state;
            state.name = s.is_object() ? Text(s, "name") : "";
            // "Any State" is reserved: Sources reads it as the wildcard, so a state of that name
            // could not be named as a source.
            if (state.name.empty() || state.name == "Any State") {
                Problem("a state without a usable name is left out");
                continue;
            }
            if (c.FindState(state.name) >= 0) {
                Problem("state \"" + state.name + "\" is declared twice; the first stays");
                continue;
            }
            // Animators divide by the length for laps and normalized time, so zero must not get
            // through.
            if (!Number(s, "length", &state.length) || state.length <= 0) {
                Problem("state \"" + state.name + "\" needs a positive length; 1 s assumed");
                state.length = 1;
            }
            state.loop = Flag(s, "loop", false);
            // A speed of 0 is accepted and holds the state's clock still; a missing one keeps the
            // default.
            if (Number(s, "speed", &state.speed) && state.speed < 0) {
                Problem("state \"" + state.name + "\" has a negative speed; 1 assumed");
                state.speed = 1;
            }
            // Read after the length is settled, because normalized event times are multiplied by
            // it.
            ReadEvents(s, state);
            c.states_.push_back(std::move(state));
        }
    }

    void ReadEvents(const json& s, AnimatorState& state) {
        auto it = s.find("events");
        if (it == s.end()) return;
        if (!it->is_array()) return Problem("events of \"" + state.name + "\" are not a list");
        for (const json& e : *it) {
            AnimationEvent ev;
            ev.operation = e.is_object() ? Text(e, "operation") : "";
            if (ev.operation.empty()) {
                Problem("an event of \"" + state.name + "\" names no operation; left out");
                continue;
            }
            float t = 0;
            // The normalized time wins when both are given. In a clip of 2 s, 0.5 becomes 1 s.
            if (Number(e, "normalizedTime", &t))
                ev.time = t * state.length;
            else if (Number(e, "time", &t))
                ev.time = t;
            else {
                Problem("event \"" + ev.operation + "\" of \"" + state.name + "\" has no time; left out");
                continue;
            }
            // The small margin lets rounding at the very end pass without a message. In a clip of
            // 2 s, a time of 2.5 is reported and becomes 2.
            if (ev.time < 0 || ev.time > state.length + 1e-6f) {
                Problem("event \"" + ev.operation + "\" of \"" + state.name + "\" lies outside the clip; moved inside");
                ev.time = std::clamp(ev.time, 0.0f, state.length);
            }
            float arg = 0;
            if (Number(e, "int", &arg)) ev.intArgument = static_cast<int>(std::lround(arg));
            state.events.push_back(std::move(ev));
        }
        // The animator fires events in list order and relies on it being time order. The stable
        // sort keeps events at the same time in file order.
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }

    void ReadTransitions(const json& root, AnimatorController& c) {
        auto it = root.find("transitions");
        if (it == root.end()) return;
        if (!it->is_array()) return Problem("\"transitions\" is not a list");
        for (const json& t : *it) {
            if (!t.is_object()) continue;
            std::string to = Text(t, "to");
            AnimatorTransition base;
            base.to = c.FindState(to);
            if (base.to < 0) {
                Problem("a transition goes to unknown state \"" + to + "\"; left out");
                continue;
            }
            // One bad condition drops the whole transition; without that condition it would be
            // taken more easily than the file says.
            if (!ReadConditions(t, c, to, base)) continue;
            float v = 0;
            if (Number(t, "exitTime", &v)) {
                // The presence of a number is what makes the transition timed, so an exit time of
                // 0 differs from none. Negative values count as 0.
                base.hasExitTime = true;
                base.exitTime = std::max(0.0f, v);
            }
            if (Number(t, "duration", &v)) base.duration = std::max(0.0f, v);
            base.canTransitionToSelf = Flag(t, "canTransitionToSelf", true);
            // Such a transition would hold on every try, and its source state would be left at
            // once.
            if (!base.hasExitTime && base.conditions.empty()) {
                Problem("the transition to \"" + to + "\" has neither conditions nor an exit time; left out");
                continue;
            }
            // Sources runs once, before the first turn, and also fills base.exceptFrom, so every
            // copy made below carries the exceptions. A "from" of two known states gives two
            // transitions in a row, each with its own index.
            for (int from : Sources(t, c, to, base)) {
                AnimatorTransition tr = base;
                tr.from = from;
                c.transitions_.push_back(std::move(tr));
            }
        }
    }

    // Fills the conditions and the reads mask of tr. False means the transition must be dropped; a
    // missing list is fine and gives true.
    bool ReadConditions(const json& t, const AnimatorController& c, const std::string& to, AnimatorTransition& tr) {
        auto it = t.find("conditions");
        if (it == t.end()) return true;
        if (!it->is_array()) {
            Problem("conditions of the transition to \"" + to + "\" are not a list; transition left out");
            return false;
        }
        for (const json& j : *it) {
            std::string name = j.is_object() ? Text(j, "parameter") : "";
            int index = c.FindParameter(Animator::StringToHash(name));
            if (name.empty() || index < 0) {
                Problem("the transition to \"" + to + "\" tests unknown parameter \"" + name + "\"; left out");
                return false;
            }
            AnimatorCondition cond;
            cond.parameter = index;
            AnimatorParameterType type = c.parameters_[static_cast<size_t>(index)].type;
            // The mode defaults to "if", which suits bools and triggers; a number parameter
            // without a mode is therefore refused below.
            std::string mode = Lower(Text(j, "mode", "if"));
            bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
            bool ok = true;
            if (mode == "if" || mode == "ifnot") {
                cond.mode = mode == "if" ? ConditionMode::If : ConditionMode::IfNot;
                // A trigger can be tested for being set, but not for being unset.
                ok = !numeric && !(type == AnimatorParameterType::Trigger && cond.mode == ConditionMode::IfNot);
            } else if (mode == "greater" || mode == "less" || mode == "equals" || mode == "notequal") {
                cond.mode = mode == "greater"  ? ConditionMode::Greater
                            : mode == "less"   ? ConditionMode::Less
                            : mode == "equals" ? ConditionMode::Equals
                                               : ConditionMode::NotEqual;
                // The threshold is required for numbers. Equality is refused for floats, so the
                // animator can compare the int value alone in those modes.
                ok = numeric && Number(j, "threshold", &cond.threshold) &&
                     !(type == AnimatorParameterType::Float &&
                       (cond.mode == ConditionMode::Equals || cond.mode == ConditionMode::NotEqual));
            } else {
                ok = false;
            }
            if (!ok) {
                Problem("the transition to \"" + to + "\" tests \"" + name + "\" with mode \"" + mode +
                        "\", which does not fit it; left out");
                return false;
            }
            tr.conditions.push_back(cond);
            // Collects every parameter the conditions test. The animator skips an untimed
            // transition after a failed try as long as none of these bits has changed.
            tr.reads |= AnimatorController::ParameterBit(index);
        }
        return true;
    }

    // "from": "Any State" | "<state>" | ["<state>", ...]; unknown states are left out.
    std::vector<int> Sources(const json& t, const AnimatorController& c, const std::string& to,
                             AnimatorTransition& tr) {
        std::vector<std::string> names;
        auto it = t.find("from");
        if (it != t.end() && it->is_string()) names.push_back(it->get<std::string>());
        if (it != t.end() && it->is_array())
            for (const json& n : *it)
                if (n.is_string()) names.push_back(n.get<std::string>());
        std::vector<int> out;
        for (const std::string& n : names) {
            if (n == "Any State") {
                out.push_back(AnimatorTransition::AnyState);
                continue;
            }
            int s = c.FindState(n);
            // An unknown source costs only itself: with one known and one unknown name, the
            // transition still leaves the known state.
            if (s < 0)
                Problem("a transition to \"" + to + "\" leaves unknown state \"" + n + "\"; that source is left out");
            else
                out.push_back(s);
        }
        // Reported when no string was found at all. If names were given but none is known, the
        // result is also empty and no transition is added.
        if (names.empty()) Problem("a transition to \"" + to + "\" has no \"from\"; left out");
        auto ex = t.find("except");
        if (ex != t.end() && ex->is_array())
            for (const json& n : *ex) {
                // Kept for named sources as well, though the candidate lists apply the exceptions
                // to Any State transitions alone.
                int s = n.is_string() ? c.FindState(n.get<std::string>()) : -1;
                if (s < 0)
                    Problem("a transition to \"" + to + "\" excepts an unknown state; ignored");
                else
                    tr.exceptFrom.push_back(s);
            }
        return out;
    }

    std::string_view source_;
};

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(std::string_view text,
                                                                       std::string_view sourceName) {
    return AnimatorControllerReader(sourceName).Read(text);
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    std::filesystem::path p(path);
    // An absolute path is used as it is; the content directory is put before relative ones.
    if (p.is_relative()) p = std::filesystem::path(ContentDir()) / p;
    // Normalizing makes spellings such as "a/../b.json" and "b.json" share one cache entry. It
    // works on the text alone and does not resolve symbolic links.
    std::string key = p.lexically_normal().string();
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::ifstream in(key, std::ios::binary);
    std::error_code ec;
    // Opening a directory as a stream can succeed on some platforms, so it is ruled out
    // separately. The error code overload keeps this check from throwing.
    if (!in || std::filesystem::is_directory(key, ec)) {
        LogError("Animator controller " + key + " cannot be opened; not loaded");
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto controller = FromJson(text.str(), key);
    // Failures are not cached, so a later call reads the file again and can succeed once it is
    // corrected.
    if (controller) cache[key] = controller;
    return controller;
}

std::string AnimatorController::ContentDir() {
    if (const char* env = std::getenv("SAURIA_CONTENT_DIR"); env && *env) return env;
    if (!ContentDirSetting().empty()) return ContentDirSetting();
#if defined(SAURIA_DEFAULT_CONTENT_DIR)
    return SAURIA_DEFAULT_CONTENT_DIR;
#else
    return "content";
#endif
}

void AnimatorController::SetContentDir(std::string dir) { ContentDirSetting() = std::move(dir); }

// The next Load of any path reads its file again; animators keep the controllers they hold until
// given new ones.
void AnimatorController::ClearCache() { Cache().clear(); }

// Compares exactly, including case, and returns the first match or -1. The reader also uses it to
// find duplicates among the states read so far.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// A binary search over the sorted id table, which maps an id to the parameter's index; -1 when the
// id is absent.
int AnimatorController::FindParameter(int id) const {
    auto it = std::lower_bound(parameterById_.begin(), parameterById_.end(), id,
                               [](const std::pair<int, int>& e, int key) { return e.first < key; });
    return it != parameterById_.end() && it->first == id ? it->second : -1;
}

namespace {
template <class T>
const std::vector<T>& ListOf(const std::vector<std::vector<T>>& lists, int state) {
    // Returned by reference for a state out of range, such as -1 before any state is entered, so
    // callers can loop without a check.
    static const std::vector<T> none;
    return state < 0 || static_cast<size_t>(state) >= lists.size() ? none : lists[static_cast<size_t>(state)];
}
}  // namespace

// Holds the transitions that name this state as their source, as indices in file order; Any State
// ones are not among them.
const std::vector<int>& AnimatorController::TransitionsFrom(int state) const { return ListOf(fromState_, state); }

const std::vector<AnimatorController::Candidate>& AnimatorController::CandidatesFrom(int state) const {
    return ListOf(candidates_, state);
}

const std::vector<AnimatorController::Candidate>& AnimatorController::TimedCandidatesFrom(int state) const {
    return ListOf(timedCandidates_, state);
}

}  // namespace engine
