#pragma once
// A timeline of input actions, from code or from a file (the runner's --input).
//
// Format: one action per line; blank lines and lines starting with '#' are skipped.
//   at <seconds> <action> [args...]
//       at that game time (seconds since the start of the run)
//   when <ObjectName> [after <seconds>] <action> [args...]
//       once, when an object of that name is first active (then after the delay,
//       in game seconds)
//   then when <ObjectName> [after <seconds>] <action> [args...]
//       the same, looked for only once the line before it has fired, so that a
//       script can press the same button again on a later visit
// Actions are registered by the engine layers that own them:
//   quit                     stop the run after this frame (core)
//   log <text...>            write a log line (core)
//   press <ObjectName>       click a UI button by object name (UI)
//   slider <ObjectName> <v>  set a UI slider (UI)
//   type <ObjectName> <text> type into a text input and end the edit (UI)
//   joystick <x> <y> [Name]  hold the virtual joystick; 0 0 releases (touch controls)
//   touchpad <Name> <x> <y>  drag a touchpad; 0 0 releases (touch controls)
//   down <Name> / up <Name>  press / release a touch button (touch controls)
//   tap <Name>               press and release a touch button (touch controls)
//   chase <FromTag> <ToTag> <Camera> <Button> <reach> / chase off
//                            a test player: steer towards a tagged object, attack
//                            within reach (touch controls)
// Lines are checked when loaded: an unknown action, a missing argument or a bad
// number (times and the numbers an action declares) is an error with its line number.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class ScriptedInput {
public:
    using Args = std::vector<std::string>;
    // Returns false (and logs) when the arguments do not fit.
    using Action = std::function<bool(const Args&)>;

    // numberArgs: positions of the arguments that must be finite numbers, checked when a
    // script is loaded (the action still reads them itself).
    static void RegisterAction(std::string verb, int minArgs, Action action, std::vector<int> numberArgs = {});
    static bool HasAction(const std::string& verb);

    // Appends to the timeline. On error nothing is added and *error says why.
    static bool LoadText(const std::string& text, std::string* error);
    static bool LoadFile(const std::string& path, std::string* error);
    // A finite number written whole (as the actions' number arguments are).
    static bool ParseNumber(const std::string& text, float* out);
    // Code-side entries.
    static void At(float seconds, std::string verb, Args args = {});
    static void When(std::string objectName, float afterSeconds, std::string verb, Args args = {});

    static void Clear();
    // Entries not yet fired.
    static int Pending();
};

}  // namespace engine
