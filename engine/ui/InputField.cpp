/*
 * Every text change runs through Set, which strips line breaks, caps the length, stores and then
 * notifies. SubmitText adds the usability check and the end-of-edit call.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a character.
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

int InputField::CountCharacters(const std::string& s) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), StartsCharacter));
}

std::string InputField::CapCharacters(std::string s, int limit) {
    if (limit <= 0) return s;
    int seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!StartsCharacter(s[i])) continue;
        if (seen == limit) {
            // Cuts before the first byte past the limit: "aéb" with limit 2 stops at byte 3,
            // keeping both bytes of é.
            s.resize(i);
            break;
        }
        ++seen;
    }
    return s;
}

void InputField::Set(std::string t, bool notify) {
    // Done before the cap, so dropped line breaks do not use up the limit.
    if (!multiLine_) std::erase_if(t, [](char c) { return c == '\n' || c == '\r'; });
    t = CapCharacters(std::move(t), characterLimit_);
    if (t == text_) return;
    text_ = std::move(t);
    if (notify) {
        std::string copy = text_;  // a listener may change the text
        onValueChanged_.Invoke(copy);
    }
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    Set(text_, true);
}

bool InputField::IsUsable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

bool InputField::SubmitText(std::string s) {
    if (!IsUsable()) return false;
    auto life = LifeToken();  // a change listener may take the field away
    SetText(std::move(s));
    // The text was delivered, so this is still a success, but no member may be touched now.
    if (!life->alive) return true;
    std::string copy = text_;
    onEndEdit_.Invoke(copy);
    return true;
}

}  // namespace engine
