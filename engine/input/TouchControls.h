#pragma once
// The touch controls' frame system and their scripted-input verbs:
//   joystick <x> <y> [Name]   hold every active joystick (or the named one) there
//                             until changed; `joystick 0 0` releases
//   touchpad <Name> <x> <y>   hold a drag on a touchpad; `touchpad <Name> 0 0` releases
//   down <Name> / up <Name>   press / release a touch button, at its centre through
//                             the hit test (a held button is let go without aiming)
//   tap <Name>                press and release a touch button at its centre
//   chase <FromTag> <ToTag> <Camera> <Button> <reach>
//                             each frame hold the sticks towards the object tagged
//                             ToTag (as seen from the object named Camera) and tap
//                             Button while it is within reach and a thumb can reach
//                             it; `chase off` stops
// A name is an object name; a press that a finger at the control's centre could not
// make (hidden, covered, off screen) fails with one log line.
namespace engine {

class TouchControls {
public:
    // Idempotent. Every control's Awake calls it; a runner that reads a script
    // file before any control exists calls it first.
    static void RegisterScriptActions();
};

}  // namespace engine
