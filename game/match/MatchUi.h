#pragma once
// What every part of the match does to its screens: show or hide an object that may be
// missing, write a translated term into a label, find a component on an object.
#include "engine/core/GameObject.h"

namespace engine {
class Text;
}  // namespace engine

namespace game::match {

inline void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// A label that keeps its term (a caption) follows later language changes; any other is
// written once in the current language.
void ShowTerm(const engine::Ref<engine::Text>& label, const char* term);

template <class T>
engine::Ref<T> ComponentOf(const engine::Ref<engine::GameObject>& object) {
    return object ? engine::Ref<T>(object->GetComponent<T>()) : engine::Ref<T>();
}

}  // namespace game::match
