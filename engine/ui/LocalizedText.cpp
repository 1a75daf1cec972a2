/*
 * Writes a term's translation into the Text beside it, and stays subscribed to Localization from
 * Awake to OnDestroy to repeat that.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/localisation/Localization.h"
#include "engine/ui/Text.h"

namespace engine {

void LocalizedText::SetTerm(std::string term) {
    term_ = std::move(term);
    Refresh();
}

void LocalizedText::Refresh() {
    if (term_.empty()) return;
    if (Text* text = gameObject().GetComponent<Text>()) text->SetText(Localization::GetTranslation(term_));
}

void LocalizedText::Awake() {
    Ref<LocalizedText> self(this);
    subscription_ = Localization::Subscribe([self] {
        if (LocalizedText* t = self.Get()) t->Refresh();
    });
}

void LocalizedText::OnDestroy() {
    if (subscription_ >= 0) Localization::Unsubscribe(subscription_);
    // -1 marks that there is no subscription, so a second call does not unsubscribe twice.
    subscription_ = -1;
}

}  // namespace engine
