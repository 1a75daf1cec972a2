#pragma once
// A text entry (the profile name). The character limit counts characters, not
// bytes, so a name in Thai or Korean is never cut inside a letter.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Listeners.h"

namespace engine {

class InputField : public Component {
public:
    const std::string& text() const { return text_; }
    // Capped to the limit; a single-line field drops line breaks. Notifies
    // onValueChanged when the text really changes.
    void SetText(std::string t) { Set(std::move(t), true); }
    void SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }

    // 0: no limit. Lowering it cuts the present text.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    bool multiLine() const { return multiLine_; }
    void SetMultiLine(bool on) { multiLine_ = on; }

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // What typing needs: as Button::IsPressable.
    bool IsUsable() const;

    Listeners<const std::string&>& onValueChanged() { return onValueChanged_; }
    // Fires when the player finishes editing (confirms or leaves the field).
    Listeners<const std::string&>& onEndEdit() { return onEndEdit_; }
    int AddEndEditListener(std::function<void(const std::string&)> fn) { return onEndEdit_.AddListener(std::move(fn)); }
    void RemoveEndEditListener(int id) { onEndEdit_.RemoveListener(id); }

    // Tests and scripts: as if the player typed s and confirmed. Refused (false)
    // while the field is not usable.
    bool SubmitText(std::string s);

    // s cut to at most limit UTF-8 characters (limit <= 0: unchanged).
    static std::string CapCharacters(std::string s, int limit);
    static int CountCharacters(const std::string& s);

private:
    void Set(std::string t, bool notify);

    std::string text_;
    int characterLimit_ = 0;
    bool multiLine_ = false;
    bool interactable_ = true;
    Listeners<const std::string&> onValueChanged_;
    Listeners<const std::string&> onEndEdit_;
};

}  // namespace engine
