#pragma once
// The touch controls' frame system and their scripted-input verbs:
//   joystick <x> <y> [Name]   hold every active joystick (or the named one) there
//                             until changed; `joystick 0 0` releases
//   touchpad <Name> <x> <y>   hold a drag on a touchpad; `touchpad <Name> 0 0` releases
//   down <Name> / up <Name>   press / release a touch button
//   tap <Name>                press and release a touch button
//   chase <FromTag> <ToTag> <Camera> <Button> <reach>
//                             each frame hold the sticks towards the object tagged
//                             ToTag (as seen from the object named Camera) and tap
//                             Button while it is within reach; `chase off` stops
// A name is an object name; an action on a name with no active control fails
// (logged by the script).
namespace engine {

class TouchControls {
public:
    // Idempotent. Every control's Awake calls it; a runner that reads a script
    // file before any control exists calls it first.
    static void RegisterScriptActions();
};

}  // namespace engine
