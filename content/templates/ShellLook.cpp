/*
 * Composes shell screens from the shared kit's builders, adding the shell's colours and title
 * height. Titles and lines carry translation terms, not finished text. FitCaption works on a
 * button already built, resizing the caption the kit made to fill it.
 */
#include "content/templates/ShellLook.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content::shell {

GameObject* ModalPage(GameObject& parent, const std::string& name, Vector2 windowSize, bool shown) {
    GameObject* page = ui::Backdrop(parent, name, kDim, shown);
    ui::Decoration(*page, name + "_Panel", {}, windowSize, kPanel);
    return page;
}

engine::Text* Title(GameObject& parent, const std::string& name, std::string_view term, Vector2 position, float width) {
    engine::Text* text = ui::Caption(parent, name, term, position, {width, kTitleHeight});
    text->SetColor(kTitleColor);
    return text;
}

engine::Text* Line(GameObject& parent, const std::string& name, std::string_view term, Vector2 position, float width,
                   float height) {
    return ui::Caption(parent, name, term, position, {width, height});
}

void FitCaption(GameObject& button, float captionHeight) {
    // Must match the name ActionButton gives its caption; a button built with an empty term has no
    // such child and stays unchanged.
    const std::string name = button.name() + "_Caption";
    for (engine::Transform* child : button.transform().children()) {
        if (child->gameObject().name() != name) continue;
        auto* rect = child->gameObject().GetComponent<engine::RectTransform>();
        const Vector2 size = button.GetComponent<engine::RectTransform>()->sizeDelta();
        // A 520 x 110 button with captionHeight 48.4 gets a 468 x 48.4 caption.
        if (rect) rect->SetSizeDelta({size.x * 0.9f, captionHeight});
    }
}

}  // namespace content::shell
