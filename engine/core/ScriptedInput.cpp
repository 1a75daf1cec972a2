/*
 * Runs a timeline of scripted actions. Loading a script or queueing from code appends entries to
 * one shared list, and the first addition hooks a per-frame tick into the early update. Each tick
 * walks the list in order, fires the entries whose time has come or whose object is ready, and
 * looks their verb up among the registered actions. Fired entries stay in the list, because a
 * chained entry checks the one directly before it. Script text is checked against the actions
 * registered at that moment, so these must be registered before loading.
 */
#include "engine/core/ScriptedInput.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// The positions in numberArgs count from 0, after the verb.
struct ActionInfo {
    int minArgs;
    ScriptedInput::Action fn;
    std::vector<int> numberArgs;
};

struct Entry {
    int line = 0;  // in its script; 0 for entries from code
    bool timed = true;
    bool chained = false;  // waits until the entry before it has fired
    double at = 0;
    std::string object;
    float after = 0;
    bool seen = false;
    double seenAt = 0;  // real time
    bool fired = false;
    std::string verb;
    ScriptedInput::Args args;
};

struct Script {
    std::map<std::string, ActionInfo> actions;
    ScriptedInput::Readiness ready;
    std::vector<Entry> entries;
    int systemId = 0;
};

// Built on first use, so actions can be registered from anywhere, even during static
// initialisation.
Script& Sc() {
    static Script s;
    return s;
}

void Fire(Entry& e) {
    // Set before the lookup and the call: an entry with an unknown verb, or whose action fails, is
    // spent and not tried again next frame.
    e.fired = true;
    auto it = Sc().actions.find(e.verb);
    if (it == Sc().actions.end()) {
        LogError("input: unknown action \"" + e.verb + "\"");
        return;
    }
    // A copy, so the callable outlives its own run even if the action registers its verb anew.
    auto fn = it->second.fn;
    fn(e.args);  // a failing action logs its own line
}

std::string WhyNotReady(const std::string& name) {
    if (Sc().ready) return Sc().ready(name);
    return GameObject::Find(name) ? std::string() : "there is no active object of that name";
}

// Answers from the tick's cache where it can, since finding an object or testing its readiness may
// be costly and many entries can name the same one.
bool Ready(const std::string& name, std::map<std::string, bool>& known) {
    if (auto it = known.find(name); it != known.end()) return it->second;
    return known[name] = WhyNotReady(name).empty();
}

void Tick() {
    const double now = Time::GameTimeExact();
    // A `when` delay is a person's wait: real seconds, so that it runs out in a paused game too.
    const double real = Time::RealTimeExact();
    std::map<std::string, bool> ready;  // asked once per name until an action changes things
    // Index loop: an action may add entries.
    for (size_t i = 0; i < Sc().entries.size(); ++i) {
        Entry& e = Sc().entries[i];
        if (e.fired) continue;
        // The entry before may have fired earlier in this same pass, so a whole chain can run down
        // in one tick if its objects are ready and no delays are set.
        if (e.chained && i > 0 && !Sc().entries[i - 1].fired) continue;
        if (e.timed) {
            // The tolerance absorbs rounding. A time of 0.1 is stored from a float as about
            // 0.1000000015, so a clock at six steps of 1/60 would fall just short and fire a frame
            // late.
            if (now + 1e-5 >= e.at) {
                Fire(Sc().entries[i]);
                ready.clear();
            }
            continue;
        }
        // Readiness is latched: once seen, the object is not asked about again, and the action
        // fires after the delay even if the object has gone meanwhile.
        if (!e.seen) {
            if (Ready(e.object, ready)) {
                e.seen = true;
                e.seenAt = real;
            } else {
                continue;
            }
        }
        if (real + 1e-5 >= e.seenAt + e.after) {
            Fire(Sc().entries[i]);
            ready.clear();
        }
    }
}

// Registers the tick and the reset hook once; systemId doubles as the flag. A reset drops the
// entries but keeps actions and readiness.
void EnsureSystem() {
    if (Sc().systemId) return;
    Sc().systemId = Runtime::AddSystem(FramePhase::EarlyUpdate, "scripted input", Tick);
    Runtime::AddResetHook([] { Sc().entries.clear(); });
}

// A "quit" or "log" registered before the first call here is replaced by these; one registered
// later wins.
void EnsureCoreActions() {
    static bool done = false;
    if (done) return;
    done = true;
    ScriptedInput::RegisterAction("quit", 0, [](const ScriptedInput::Args&) {
        Application::Quit();
        return true;
    });
    ScriptedInput::RegisterAction("log", 0, [](const ScriptedInput::Args& a) {
        std::string line;
        for (auto& w : a) line += (line.empty() ? "" : " ") + w;
        Log(line);
        return true;
    });
}

// Reads a time: finite, not negative, and the whole word. For "1.5s" stof uses 3 of 4 characters,
// so it is refused. stof throws on words that are no number or out of range, hence the catch; *out
// is then left alone.
bool ParseFloat(const std::string& s, float* out) {
    try {
        size_t used = 0;
        float v = std::stof(s, &used);
        if (used != s.size() || !std::isfinite(v) || v < 0) return false;
        *out = v;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// Registering a verb again replaces it, also for entries already queued, as they look it up only
// when they fire.
void ScriptedInput::RegisterAction(std::string verb, int minArgs, Action action, std::vector<int> numberArgs) {
    Sc().actions[std::move(verb)] = {minArgs, std::move(action), std::move(numberArgs)};
}

// Unlike ParseFloat this accepts negative numbers, which axes need. An overflowing value becomes
// infinite and is refused with the other non-finite ones.
bool ScriptedInput::ParseNumber(const std::string& text, float* out) {
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// An empty function brings back the default test.
void ScriptedInput::SetReadiness(Readiness ready) { Sc().ready = std::move(ready); }

bool ScriptedInput::HasAction(const std::string& verb) {
    EnsureCoreActions();
    return Sc().actions.count(verb) > 0;
}

// Parses into a local list and appends only when every line has passed, so an error leaves the
// timeline untouched.
bool ScriptedInput::LoadText(const std::string& text, std::string* error) {
    EnsureCoreActions();
    std::vector<Entry> parsed;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty() || w[0][0] == '#') continue;
        Entry e;
        e.line = number;
        if (w[0] == "then") {
            // A leading "then" may follow an entry from an earlier load or from code.
            if (parsed.empty() && Sc().entries.empty()) return fail("\"then\" needs a line before it");
            e.chained = true;
            w.erase(w.begin());
            if (w.empty() || w[0] != "when") return fail("expected: then when <ObjectName> ...");
        }
        size_t i = 0;
        if (w[0] == "at") {
            // The after field only serves as a float for ParseFloat to write to; it is cleared
            // again, as timed entries use at.
            if (w.size() < 3 || !ParseFloat(w[1], &e.after)) return fail("expected: at <seconds> <action> [args]");
            e.at = e.after;
            e.after = 0;
            i = 2;
        } else if (w[0] == "when") {
            if (w.size() < 3) return fail("expected: when <ObjectName> [after <seconds>] <action> [args]");
            e.timed = false;
            e.object = w[1];
            i = 2;
            // In "when Door after 2 press Door" the verb is word 4 and the arguments start at word
            // 5; without the delay the verb is word 2.
            if (w[2] == "after") {
                if (w.size() < 5 || !ParseFloat(w[3], &e.after)) return fail("expected: after <seconds> <action>");
                i = 4;
            }
        } else {
            return fail("a line starts with \"at\" or \"when\", not \"" + w[0] + "\"");
        }
        e.verb = w[i];
        auto it = Sc().actions.find(e.verb);
        if (it == Sc().actions.end()) return fail("unknown action \"" + e.verb + "\"");
        e.args.assign(w.begin() + static_cast<long>(i) + 1, w.end());
        if (static_cast<int>(e.args.size()) < it->second.minArgs)
            return fail("\"" + e.verb + "\" needs " + std::to_string(it->second.minArgs) + " argument(s)");
        for (int n : it->second.numberArgs) {
            float unused;
            // Positions past the given arguments are skipped, so an optional number may be left
            // out. Surplus arguments are passed on unchecked.
            if (n < static_cast<int>(e.args.size()) && !ParseNumber(e.args[static_cast<size_t>(n)], &unused))
                return fail("\"" + e.verb + "\": \"" + e.args[static_cast<size_t>(n)] + "\" is not a number");
        }
        parsed.push_back(std::move(e));
    }
    for (auto& e : parsed) Sc().entries.push_back(std::move(e));
    EnsureSystem();
    return true;
}

bool ScriptedInput::LoadFile(const std::string& path, std::string* error) {
    // A folder opens as a stream on Linux and reads as empty: refuse it by name.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = path + " is a folder, not a script";
        return false;
    }
    std::ifstream f(path);
    if (!f) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    // Catches a read error midway. An empty file sets the fail state on ss, not on f, and so loads
    // as a script with no entries.
    if (f.bad()) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::string inner;
    if (!LoadText(ss.str(), &inner)) {
        if (error) *error = path + ": " + inner;
        return false;
    }
    return true;
}

// Nothing is checked here: an unknown verb is logged when the entry fires. A time already past
// fires on the next tick.
void ScriptedInput::At(float seconds, std::string verb, Args args) {
    EnsureCoreActions();
    Entry e;
    e.at = seconds;
    e.verb = std::move(verb);
    e.args = std::move(args);
    Sc().entries.push_back(std::move(e));
    EnsureSystem();
}

void ScriptedInput::When(std::string objectName, float afterSeconds, std::string verb, Args args) {
    EnsureCoreActions();
    Entry e;
    e.timed = false;
    e.object = std::move(objectName);
    e.after = afterSeconds;
    e.verb = std::move(verb);
    e.args = std::move(args);
    Sc().entries.push_back(std::move(e));
    EnsureSystem();
}

void ScriptedInput::Clear() { Sc().entries.clear(); }

void ScriptedInput::ReportWaiting() {
    auto& entries = Sc().entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // Entries that have seen their object and only wait out their delay are not reported, nor
        // are timed ones.
        if (e.fired || e.timed || e.seen || (e.chained && i > 0 && !entries[i - 1].fired)) continue;
        std::string action = e.verb;
        for (const std::string& a : e.args) action += " " + a;
        LogError("input: " + (e.line ? "line " + std::to_string(e.line) + ": " : std::string()) + "still waiting for " +
                 e.object + " (to " + action + "): " + WhyNotReady(e.object));
    }
}

int ScriptedInput::Pending() {
    int n = 0;
    for (auto& e : Sc().entries)
        if (!e.fired) ++n;
    return n;
}

}  // namespace engine
