#pragma once
// A timeline of input actions, from code or from a file (the runner's --input).
//
// Format: one action per line; blank lines and lines starting with '#' are skipped.
//   at <seconds> <action> [args...]
//       at that game time (seconds since the start of the run)
//   when <ObjectName> [after <seconds>] <action> [args...]
//       once, when the object of that name can first be pressed (then after the
//       delay, in real seconds, which also pass in a paused game): with the
//       interface, drawn, on screen, the hit at its centre and interactable, as a
//       person would need (see SetReadiness); without, active
//   then when <ObjectName> [after <seconds>] <action> [args...]
//       the same, looked for only once the line before it has fired, so that a
//       script can press the same button again on a later visit
// Actions are registered by the engine layers that own them:
//   quit                     stop the run after this frame (core)
//   log <text...>            write a log line (core)
//   press <ObjectName>       click a UI button at its centre, through the hit test (UI)
//   slider <ObjectName> <v>  drag a UI slider there (UI)
//   type <ObjectName> <text> click a text input, type and end the edit (UI)
//   joystick <x> <y> [Name]  hold the virtual joystick; 0 0 releases (touch controls)
//   touchpad <Name> <x> <y>  drag a touchpad; 0 0 releases (touch controls)
//   down <Name> / up <Name>  press / release a touch button at its centre (touch controls)
//   tap <Name>               press and release a touch button at its centre (touch controls)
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
    // Returns false after logging, in one line, why it did nothing.
    using Action = std::function<bool(const Args&)>;
    // Why a `when` object is not there for its action yet (the interface says: cannot be
    // pressed, and why); empty when it is.
    using Readiness = std::function<std::string(const std::string& objectName)>;

    // numberArgs: positions of the arguments that must be finite numbers, checked when a
    // script is loaded (the action still reads them itself).
    static void RegisterAction(std::string verb, int minArgs, Action action, std::vector<int> numberArgs = {});
    static bool HasAction(const std::string& verb);
    // Replaces what `when` waits for; by default an active object of that name.
    static void SetReadiness(Readiness ready);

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
    // Logs, for each `when` line still waiting for its object (and no longer for the line
    // before it), one line with its number and why: a run that stops short says where.
    static void ReportWaiting();
};

}  // namespace engine
