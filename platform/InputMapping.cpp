/*
 * Reads the JSON that says which keys and gamepad inputs drive which controls. Parse checks each
 * section and hands its lists to helpers, which look up SDL's names and add bindings to one
 * InputMapping. The helpers for directions, touch buttons and interface buttons serve both devices
 * and get the matching binder as a function pointer. The first error stops the work with a message
 * naming the place in the document, and the half-filled mapping is dropped.
 */
#include "platform/InputMapping.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <SDL.h>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

using nlohmann::json;
using Kind = InputBinding::Kind;

// Carries the caller's error text through the helpers. Its checks return true when reading may go
// on; a failed one has already stored its message.
struct Reader {
    std::string* error;
    // Returns false so that a check can report and leave in one statement. A null error pointer
    // drops the message.
    bool Fail(const std::string& why) {
        if (error) *error = why;
        return false;
    }

    // Refusing unknown entries turns a misspelt name into an error instead of a setting that
    // silently does nothing. It also proves that the value is an object, which the lookups after
    // it rely on.
    bool Keys(const json& obj, const std::set<std::string>& allowed, const std::string& where) {
        if (!obj.is_object()) return Fail(where + " is not an object");
        for (auto& [k, v] : obj.items())
            if (!allowed.count(k)) return Fail(where + ": unknown entry \"" + k + "\"");
        return true;
    }

    bool Number(const json& obj, const char* key, const std::string& where, float lo, float hi, float* out) {
        // An absent entry is fine and leaves *out at the default it came with.
        if (!obj.contains(key)) return true;
        const json& v = obj[key];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
            return Fail(where + "." + key + " must be a number from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        *out = v.get<float>();
        return true;
    }

    bool Name(const json& obj, const char* key, std::string* out) {
        if (!obj.contains(key)) return true;
        // An entry that is there has to name something; leaving it out is the way to keep the
        // default.
        if (!obj[key].is_string() || obj[key].get<std::string>().empty())
            return Fail(std::string("\"") + key + "\" must be an object name");
        *out = obj[key].get<std::string>();
        return true;
    }

    // Success means at least one name, and none of them empty. Names are appended, so callers pass
    // a fresh vector; after a failure it may hold the names read so far.
    bool Strings(const json& v, const std::string& where, std::vector<std::string>* out) {
        if (!v.is_array() || v.empty()) return Fail(where + " must be a non-empty list of names");
        for (const json& s : v) {
            if (!s.is_string() || s.get<std::string>().empty()) return Fail(where + " must be a list of names");
            out->push_back(s.get<std::string>());
        }
        return true;
    }
};

// A key by SDL's name ("J", "Space", "Left Shift", "Escape").
bool KeyCode(const std::string& name, int* out) {
    // A keycode stands for what the key means in the keyboard layout, not for its place on the
    // keyboard.
    SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    if (k == SDLK_UNKNOWN) return false;
    *out = static_cast<int>(k);
    return true;
}

// A gamepad button or trigger by SDL's game-controller name ("a", "start", "lefttrigger").
bool PadInput(const std::string& name, int* button, int* trigger) {
    // Sets just one of the two outputs and leaves the other alone, so callers start both at -1 and
    // see which one changed.
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    if (b != SDL_CONTROLLER_BUTTON_INVALID) {
        *button = b;
        return true;
    }
    SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
    // Of the axes only the triggers can act as buttons; a stick axis such as "leftx" is refused as
    // unknown.
    if (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        *trigger = a;
        return true;
    }
    return false;
}

// Unit vectors with x to the right and y up.
const std::pair<const char*, engine::Vector2> kDirections[] = {
    {"up", {0, 1}}, {"down", {0, -1}}, {"left", {-1, 0}}, {"right", {1, 0}}};

bool BindKeys(Reader& r, InputMapping& m, const std::vector<std::string>& names, const std::string& where,
              const InputBinding& b) {
    for (const std::string& n : names) {
        int code = 0;
        if (!KeyCode(n, &code)) return r.Fail(where + ": no key named \"" + n + "\"");
        // Appended and not assigned, so one key can carry several bindings, for example a touch
        // button and an interface button.
        m.keys[code].push_back(b);
    }
    return true;
}

bool BindPad(Reader& r, InputMapping& m, const std::vector<std::string>& names, const std::string& where,
             const InputBinding& b) {
    for (const std::string& n : names) {
        int button = -1, trigger = -1;
        if (!PadInput(n, &button, &trigger))
            return r.Fail(where + ": no gamepad button or trigger named \"" + n + "\"");
        // A button number is 0 or more, so -1 here means that the name was a trigger.
        if (button >= 0)
            m.padButtons[button].push_back(b);
        else
            m.padTriggers[trigger].push_back(b);
    }
    return true;
}

using Binder = bool (*)(Reader&, InputMapping&, const std::vector<std::string>&, const std::string&,
                        const InputBinding&);

// Gives each input listed under a direction a binding with that direction's vector: "up": ["W",
// "Up"] binds both keys to {0, 1}. Directions left out stay unbound.
bool Directions(Reader& r, InputMapping& m, const json& obj, const std::string& where, Kind kind, Binder bind) {
    if (!r.Keys(obj, {"up", "down", "left", "right"}, where)) return false;
    for (auto& [name, dir] : kDirections) {
        if (!obj.contains(name)) continue;
        std::vector<std::string> inputs;
        if (!r.Strings(obj[name], where + "." + name, &inputs)) return false;
        InputBinding b{kind, dir, {}};
        if (!bind(r, m, inputs, where + "." + name, b)) return false;
    }
    return true;
}

bool TouchButtons(Reader& r, InputMapping& m, const json& obj, const std::string& where, Binder bind) {
    if (!obj.is_object()) return r.Fail(where + " is not an object");
    // The entry names are the touch buttons themselves, so any name is accepted here and none is
    // checked against the interface.
    for (auto& [button, inputs] : obj.items()) {
        std::vector<std::string> names;
        if (!r.Strings(inputs, where + "." + button, &names)) return false;
        // Comparing the binder tells the two devices apart: gamepad names never become captions.
        // front() is valid because Strings refuses empty lists.
        if (!bind(r, m, names, where + "." + button, {Kind::TouchButton, {}, {button}})) return false;
        // The first key listed is the one shown on the button.
        if (bind == BindKeys && !m.keyCaptions.count(button)) m.keyCaptions[button] = names.front();
    }
    return true;
}

// "focus": { "up": [...], "down": [...], "left": [...], "right": [...], "press": [...] }
bool Focus(Reader& r, const json& obj, const std::string& where, bool pad, std::map<int, FocusAction>* out) {
    static const std::pair<const char*, FocusAction> kActions[] = {{"up", FocusAction::Up},
                                                                   {"down", FocusAction::Down},
                                                                   {"left", FocusAction::Left},
                                                                   {"right", FocusAction::Right},
                                                                   {"press", FocusAction::Press}};
    if (!r.Keys(obj, {"up", "down", "left", "right", "press"}, where)) return false;
    for (auto& [name, action] : kActions) {
        if (!obj.contains(name)) continue;
        std::vector<std::string> inputs;
        std::string at = where + "." + name;
        if (!r.Strings(obj[name], at, &inputs)) return false;
        for (const std::string& n : inputs) {
            int code = -1, trigger = -1;
            // PadInput also accepts triggers, but then code stays at -1 and the test rejects them,
            // so focus takes gamepad buttons only.
            bool known = pad ? PadInput(n, &code, &trigger) && code >= 0 : KeyCode(n, &code);
            if (!known) return r.Fail(at + ": no " + (pad ? "gamepad button" : "key") + " named \"" + n + "\"");
            // Unlike the bindings, an input has one focus action at most. emplace does not
            // overwrite, so a key listed under both "up" and "press", or twice in one list, is an
            // error.
            if (!out->emplace(code, action).second) return r.Fail(at + ": \"" + n + "\" is already a focus input");
        }
    }
    return true;
}

// Each entry joins a list of inputs to a list of targets, and every input gets one binding that
// holds all the targets in their listed order. Messages carry the index, as in
// "keyboard.uiButtons[0].inputs".
bool UiButtons(Reader& r, InputMapping& m, const json& list, const std::string& where, Binder bind) {
    if (!list.is_array()) return r.Fail(where + " is not a list");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string at = where + "[" + std::to_string(i) + "]";
        if (!r.Keys(list[i], {"inputs", "press"}, at)) return false;
        // Both have to be present before they are indexed, since looking up a missing key in a
        // const json object is not allowed.
        if (!list[i].contains("inputs") || !list[i].contains("press"))
            return r.Fail(at + " needs \"inputs\" and \"press\"");
        std::vector<std::string> inputs, targets;
        if (!r.Strings(list[i]["inputs"], at + ".inputs", &inputs)) return false;
        if (!r.Strings(list[i]["press"], at + ".press", &targets)) return false;
        if (!bind(r, m, inputs, at + ".inputs", {Kind::UiButton, {}, targets})) return false;
    }
    return true;
}

}  // namespace

std::string InputMapping::KeyCaption(std::string_view touchButton) const {
    auto it = keyCaptions.find(touchButton);
    // Empty when no key is bound to the button, for instance when only the gamepad has it.
    return it == keyCaptions.end() ? std::string() : it->second;
}

std::optional<InputMapping> InputMapping::Parse(std::string_view text, std::string* error) {
    Reader r{error};
    // The last argument turns exceptions off; bad text then comes back as a discarded value, which
    // is tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        r.Fail("not valid JSON");
        return std::nullopt;
    }
    // Starts with the defaults of InputMapping, which stand wherever the document says nothing.
    // Every section is optional, so {} is a valid mapping.
    InputMapping m;
    // The checks run left to right and stop at the first failure, so Name sees doc only once it is
    // known to be an object. "description" is allowed but not read.
    if (!r.Keys(doc, {"description", "joystick", "touchpad", "mouse", "keyboard", "gamepad"}, "the mapping") ||
        !r.Name(doc, "joystick", &m.joystick) || !r.Name(doc, "touchpad", &m.touchpad))
        return std::nullopt;
    if (doc.contains("mouse")) {
        const json& mouse = doc["mouse"];
        if (!r.Keys(mouse, {"dragScale"}, "mouse") ||
            !r.Number(mouse, "dragScale", "mouse", 0, 1000, &m.mouseDragScale))
            return std::nullopt;
    }
    if (doc.contains("keyboard")) {
        const json& k = doc["keyboard"];
        if (!r.Keys(k, {"lookSpeed", "move", "look", "touchButtons", "uiButtons", "focus"}, "keyboard") ||
            !r.Number(k, "lookSpeed", "keyboard", 0, 1000, &m.keyLookSpeed))
            return std::nullopt;
        // Directions are bound from the keyboard section alone; a "move" under "gamepad" is
        // refused as an unknown entry.
        if (k.contains("move") && !Directions(r, m, k["move"], "keyboard.move", Kind::Move, BindKeys))
            return std::nullopt;
        if (k.contains("look") && !Directions(r, m, k["look"], "keyboard.look", Kind::Look, BindKeys))
            return std::nullopt;
        if (k.contains("touchButtons") && !TouchButtons(r, m, k["touchButtons"], "keyboard.touchButtons", BindKeys))
            return std::nullopt;
        if (k.contains("uiButtons") && !UiButtons(r, m, k["uiButtons"], "keyboard.uiButtons", BindKeys))
            return std::nullopt;
        if (k.contains("focus") && !Focus(r, k["focus"], "keyboard.focus", false, &m.focusKeys)) return std::nullopt;
    }
    if (doc.contains("gamepad")) {
        const json& g = doc["gamepad"];
        // The entries are checked before the numbers, and the numbers before the bindings, so the
        // message names the first problem in that order.
        if (!r.Keys(g, {"deadZone", "lookSpeed", "triggerThreshold", "touchButtons", "uiButtons", "focus"},
                    "gamepad") ||
            !r.Number(g, "deadZone", "gamepad", 0, 0.95f, &m.padDeadZone) ||
            !r.Number(g, "lookSpeed", "gamepad", 0, 1000, &m.padLookSpeed) ||
            !r.Number(g, "triggerThreshold", "gamepad", 0.05f, 1, &m.padTriggerThreshold))
            return std::nullopt;
        if (g.contains("touchButtons") && !TouchButtons(r, m, g["touchButtons"], "gamepad.touchButtons", BindPad))
            return std::nullopt;
        if (g.contains("uiButtons") && !UiButtons(r, m, g["uiButtons"], "gamepad.uiButtons", BindPad))
            return std::nullopt;
        if (g.contains("focus") && !Focus(r, g["focus"], "gamepad.focus", true, &m.focusPadButtons))
            return std::nullopt;
    }
    return m;
}

std::optional<InputMapping> InputMapping::LoadFile(const std::string& path, std::string* error) {
    // Binary mode hands the parser the bytes just as they are in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the input mapping " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    auto m = Parse(text.str(), &why);
    // Parse always gets a real string to write to, so the path can be put in front of its message.
    // An empty file ends here too, as it is not valid JSON.
    if (!m && error) *error = "input mapping " + path + ": " + why;
    return m;
}

}  // namespace platform
