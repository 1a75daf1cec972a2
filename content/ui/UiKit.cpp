/*
 * Builds UI objects by layering components on a positioned child. Each object starts in Element,
 * which gives it a rect transform; the other builders then add a picture, text, canvas or button
 * to what it returns. Pages and buttons catch clicks through their picture, while decorations let
 * them pass. Grid touches no objects: it only computes positions that callers hand back to the
 * builders.
 */
#include "content/ui/UiKit.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content::ui {

GameObject* Element(GameObject& parent, const std::string& name, Vector2 position, Vector2 size, bool shown) {
    GameObject* go = parent.CreateChild(name);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    go->SetActive(shown);
    return go;
}

engine::Image* Picture(GameObject& go, Color color, Clicks clicks, std::string sprite) {
    auto* image = go.AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetSprite(std::move(sprite));
    image->SetRaycastTarget(clicks == Clicks::Block);
    return image;
}

GameObject* Decoration(GameObject& parent, const std::string& name, Vector2 position, Vector2 size, Color color,
                       bool shown) {
    GameObject* go = Element(parent, name, position, size, shown);
    Picture(*go, color, Clicks::PassThrough);
    return go;
}

GameObject* RootCanvas(GameObject& parent, const std::string& name, int sortingOrder) {
    // The canvas object has no picture of its own, so blocking clicks is left to a Backdrop placed
    // on it.
    GameObject* go = Element(parent, name, {}, kFullScreen);
    go->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
    return go;
}

engine::Text* Caption(GameObject& parent, const std::string& name, std::string_view term, Vector2 position,
                      Vector2 size) {
    GameObject* go = Element(parent, name, position, size);
    auto* text = go->AddComponent<engine::Text>();
    go->AddComponent<engine::LocalizedText>()->SetTerm(std::string(term));
    return text;
}

engine::Text* Label(GameObject& parent, const std::string& name, std::string text, Vector2 position, Vector2 size) {
    auto* label = Element(parent, name, position, size)->AddComponent<engine::Text>();
    label->SetText(std::move(text));
    return label;
}

GameObject* Backdrop(GameObject& parent, const std::string& name, Color color, bool shown) {
    GameObject* page = Element(parent, name, {}, kFullScreen, shown);
    Picture(*page, color, Clicks::Block);
    return page;
}

GameObject* ActionButton(GameObject& parent, const std::string& name, std::string_view captionTerm, Vector2 position,
                         Vector2 size, std::function<void()> onClick, Color color) {
    GameObject* go = Element(parent, name, position, size);
    Picture(*go, color, Clicks::Block);
    go->AddComponent<engine::Button>()->AddListener(std::move(onClick));
    // With an empty term no child is made, which leaves the "_Caption" name free for a caller to
    // add its own label, as the options' arrow buttons do.
    if (!captionTerm.empty()) Caption(*go, name + "_Caption", captionTerm, {}, size);
    return go;
}

std::vector<Vector2> Grid(int count, int columns, Vector2 pitch, Vector2 center) {
    std::vector<Vector2> cells;
    // Row passes its count as the column number too, so an empty row would otherwise divide by
    // zero below.
    if (count <= 0 || columns <= 0) return cells;
    // Rounds up so that a partly filled last row counts: 5 cells in 3 columns give (5 + 2) / 3 = 2
    // rows.
    int rows = (count + columns - 1) / columns;
    int across = count < columns ? count : columns;
    // The first cell lies half the total span from the centre. With 5 cells, 3 columns, pitch
    // {100, 80} and centre {0, 0}, left is -100 and top is 40, so cell 4 lands at {0, -40}. A
    // short last row keeps the left edge and is not centred by itself.
    float left = center.x - pitch.x * static_cast<float>(across - 1) * 0.5f;
    float top = center.y + pitch.y * static_cast<float>(rows - 1) * 0.5f;
    for (int i = 0; i < count; ++i)
        cells.push_back(
            {left + pitch.x * static_cast<float>(i % columns), top - pitch.y * static_cast<float>(i / columns)});
    return cells;
}

}  // namespace content::ui
