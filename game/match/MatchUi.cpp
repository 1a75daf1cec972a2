/*
 * Puts a translated term into a label, through its LocalizedText component when it has one.
 */
#include "game/match/MatchUi.h"

#include "engine/localisation/Localization.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"

namespace game::match {

void ShowTerm(const engine::Ref<engine::Text>& label, const char* term) {
    engine::Text* text = label.Get();
    if (!text) return;
    // Writing the text directly would leave the component holding its old term.
    if (auto* localized = text->gameObject().GetComponent<engine::LocalizedText>())
        localized->SetTerm(term);
    else
        text->SetText(engine::Localization::GetTranslation(term));
}

}  // namespace game::match
