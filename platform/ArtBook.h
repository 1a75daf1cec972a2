#pragma once
// The drawn-only art of the desktop front end, read from content/art/: how a
// character is posed for each animator clip and the small parts (eyes, teeth,
// spikes) added to its nodes, and the interface's looks (fonts per script,
// placeholder colours of named sprites, pressed and disabled tints). None of it is
// part of the game's model: the headless game never reads it.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace platform {

// How a pose's weight follows the clip's normalised time t.
enum class PoseCurve {
    Hold,    // eases in over the first tenth, then stays
    Pulse,   // out and back: sin(pi t)
    Ramp,    // eases in over the first 60 % and stays (falls that stay down)
    Sway,    // one back-and-forth a lap: sin(2 pi t)
    Bounce,  // two bumps a lap: |sin(2 pi t)|
};

struct PoseKey {
    std::string node;        // a node below the animator's object, or that object itself
    engine::Vector3 move;    // local offset at full weight
    engine::Vector3 rotate;  // local euler degrees at full weight
    PoseCurve curve = PoseCurve::Hold;
};

struct ArtPart {
    std::string node;
    engine::PrimitiveKind primitive = engine::PrimitiveKind::Sphere;
    engine::Vector3 position, rotation, scale{1, 1, 1};
    engine::Color color = engine::Color::White();
    float bodyTint = 0;  // > 0: the character's body colour times this instead of color
};

struct CharacterArt {
    std::string controller;                                          // the animator controller it dresses
    std::map<std::string, std::vector<PoseKey>, std::less<>> poses;  // by clip (state) name
    std::vector<ArtPart> parts;

    static float Weight(PoseCurve curve, float normalizedTime);
    static std::optional<CharacterArt> Parse(std::string_view json, std::string* error);
};

struct FontFace {
    std::string script;  // "Latin", "Devanagari", "Thai", "Hangul"
    std::string file;
};

struct InterfaceArt {
    std::vector<FontFace> fonts;  // the first one is the fallback for every other script
    std::map<std::string, engine::Color, std::less<>> sprites;
    float pressedTint = 0.7f;
    engine::Color disabledTint{0.55f, 0.55f, 0.55f, 0.7f};
    engine::Color controlColor{1, 1, 1, 0.35f};
    engine::Color knobColor{1, 1, 1, 0.75f};
    engine::Color cooldownColor{0, 0, 0, 0.55f};
    engine::Color captionColor{1, 1, 1, 0.9f};
    engine::Color buttonColor{0.95f, 0.7f, 0.15f, 1};
    engine::Color focusColor{1, 1, 1, 1};  // the frame round the control that keys focus

    // The placeholder colour of a named sprite (white when unlisted).
    engine::Color SpriteColor(std::string_view sprite) const;
    // How an image is drawn: its colour tinting its sprite's; a plain white button
    // image (a button picture still to come) in the button colour.
    engine::Color ImageLook(engine::Color color, std::string_view sprite, bool onButton) const;
    static std::optional<InterfaceArt> Parse(std::string_view json, std::string* error);
};

// Reads a file; a missing or malformed one is an error that names the file.
std::optional<std::string> ReadArtFile(const std::string& path, std::string* error);

}  // namespace platform
