#pragma once
// What tests, scripts and tools do to the interface by object name, as a
// player's touch would: only elements that are drawn, reachable by touches and
// usable respond. Each returns false with a log line saying why it did nothing.
#include <string>
#include <string_view>

namespace engine {

class GameObject;

class UI {
public:
    // Presses the Button of the active object of that name.
    static bool PressButton(std::string_view objectName);
    // Moves the Slider of the active object of that name (listeners hear a real change).
    static bool SetSliderValue(std::string_view objectName, float value);
    // Types text into the InputField of the active object of that name and confirms it.
    static bool SubmitInput(std::string_view objectName, std::string text);

    // Drawn (Canvas::IsDrawn) and no enclosing canvas group lets touches through it.
    static bool CanBeTouched(const GameObject& object);

    // Scripted input actions, registered once (later calls do nothing):
    //   press <ObjectName>              PressButton
    //   slider <ObjectName> <value>     SetSliderValue
    //   type <ObjectName> <text...>     SubmitInput (the words joined by single spaces)
    static void RegisterScriptActions();
};

}  // namespace engine
