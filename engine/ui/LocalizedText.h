#pragma once
// Keeps the label on its object in the current language: it shows the term's
// translation when enabled and again whenever the language changes, so a screen
// built before a language change does not keep the old words.
#include <string>

#include "engine/core/Component.h"

namespace engine {

class LocalizedText : public Component {
public:
    const std::string& term() const { return term_; }
    // Shows the new term at once (when the object has a Text).
    void SetTerm(std::string term);
    // Writes the translation into the Text beside it.
    void Refresh();

    void Awake() override;
    void OnEnable() override { Refresh(); }
    void OnDestroy() override;

private:
    std::string term_;
    int subscription_ = -1;
};

}  // namespace engine
