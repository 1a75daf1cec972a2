#pragma once
// What scripts, tests and tools do to the interface by object name.
//  - As a person does (Click, Drag, Type, CanPress): at the element's on-screen centre
//    (UILayout::Screen()) through the one hit test (UIPointer), so that an element
//    covered, off screen, on a hidden canvas or not interactable does not respond. The
//    scripted actions and every road that must prove a person could do it use these.
//  - By name alone (PressButton, SetSliderValue, SubmitInput), for unit tests of
//    objects that are not laid out: elements that are drawn, reachable by touches and
//    usable respond, wherever they are.
// Each returns false with one log line saying why it did nothing.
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

    // A click at the centre of the Button of that name (the first active one a click reaches).
    static bool Click(std::string_view objectName);
    // A drag of the Slider of that name to that value, taken at its centre.
    static bool Drag(std::string_view objectName, float value);
    // A click into the InputField of that name, then typing the text and confirming it.
    static bool Type(std::string_view objectName, std::string text);
    // Why a person could not press the object of that name now; empty when they could:
    // an element a pointer works is drawn, on screen, the hit at its centre and
    // interactable; any other interface element is drawn; an object outside the
    // interface is active.
    static std::string WhyNotPressable(std::string_view objectName);
    static bool CanPress(std::string_view objectName) { return WhyNotPressable(objectName).empty(); }

    // Drawn (Canvas::IsDrawn) and no enclosing canvas group lets touches through it.
    static bool CanBeTouched(const GameObject& object);

    // Scripted input actions, registered once (later calls do nothing); `when` waits
    // until CanPress (and the runner's closing report says what it still waited for):
    //   press <ObjectName>              Click
    //   slider <ObjectName> <value>     Drag
    //   type <ObjectName> <text...>     Type (the words joined by single spaces)
    static void RegisterScriptActions();
};

}  // namespace engine
