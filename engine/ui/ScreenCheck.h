#pragma once
// What a person would find wrong with the interface as it stands, laid out on a
// screen of a given size: for every drawn element a pointer works, that it lies on
// the screen, is the hit at its own centre and overlaps no other; for every shown
// label, that its text fits its box with the window's fonts and is no raw translation
// key; after a language change, that no label still reads as an earlier language.
// Used by the tests and by the runner's --check-screens (ScreenWatch).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UILayout.h"

namespace engine {

class TextMeasure;

struct ScreenFault {
    enum class Kind { OffScreen, Covered, Overlap, TextTooBig, RawKey, OldLanguage };
    Kind kind;
    std::string object;  // the element at fault (a path when its name is shared)
    std::string detail;  // what is wrong, in words

    // "Screen check: 1280x720: Button_Play <detail>"
    std::string Line(Vector2 screen) const;
};

class ScreenCheck {
public:
    // Labels are measured only when `text` is given. Texts that read as a term of one of
    // the earlier languages (and not as the current one) are faults.
    static std::vector<ScreenFault> Run(Vector2 screen, TextMeasure* text,
                                        const std::vector<std::string>& earlierLanguages = {});
    // The drawn elements a person works with a pointer (a Button, Slider, InputField or
    // touch control), seen (not fully transparent), in draw order.
    static std::vector<UIElement> Interactive(Vector2 screen);
    // A term of the translation table, or text shaped like one ("Word_WORD", "Shop_GOLD").
    static bool LooksLikeKey(std::string_view text);
};

}  // namespace engine
