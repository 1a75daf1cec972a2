/*
 * Turns JSON text into character and interface art, and answers how strongly a pose applies and
 * which colour an image gets. Both parsers work through a shared reader that checks one value at a
 * time and words the error with its place in the document. The first error ends the parse with no
 * result, so a caller never gets half-filled art. Optional keys that are absent keep the defaults
 * of the structs.
 */
#include "platform/ArtBook.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

using engine::Color;
using engine::Vector3;
using nlohmann::json;

// Checked access to JSON values for both parsers. Each check returns false after storing its
// message, so calls can be chained with || and stop at the first failure. error may be null, and
// then only the result tells.
struct Reader {
    std::string* error;
    bool Fail(const std::string& why) {
        if (error) *error = why;
        return false;
    }
    // out must have room for hi floats. Entries past the list's length are left as they were,
    // which lets a caller preset optional ones. On failure the earlier entries may already be
    // written.
    bool Floats(const json& v, size_t lo, size_t hi, const std::string& where, float* out) {
        if (!v.is_array() || v.size() < lo || v.size() > hi)
            return Fail(where + " must be a list of " + std::to_string(lo) +
                        (lo == hi ? "" : "-" + std::to_string(hi)) + " numbers");
        for (size_t i = 0; i < v.size(); ++i) {
            // Finite as a float: 1e300 is a finite double but an infinite float.
            if (!v[i].is_number() || !std::isfinite(v[i].get<float>())) return Fail(where + " must hold numbers");
            out[i] = v[i].get<float>();
        }
        return true;
    }
    // An absent key is a success that leaves *out alone, so a part without "scale" stays at 1, 1,
    // 1. A key that is present needs exactly three numbers.
    bool Vec(const json& obj, const char* key, const std::string& where, Vector3* out) {
        if (!obj.contains(key)) return true;
        float f[3];
        if (!Floats(obj[key], 3, 3, where + "." + key, f)) return false;
        *out = {f[0], f[1], f[2]};
        return true;
    }
    bool Col(const json& v, const std::string& where, Color* out) {
        // Alpha is preset to 1, so [0.2, 0.4, 0.6] gives an opaque colour and a fourth number
        // replaces it.
        float f[4] = {0, 0, 0, 1};
        if (!Floats(v, 3, 4, where, f)) return false;
        *out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    bool Obj(const json& v, const std::string& where) { return v.is_object() || Fail(where + " must be an object"); }
    // Unlike Vec, this treats an absent key as an error, and an empty text too.
    bool Str(const json& obj, const char* key, const std::string& where, std::string* out) {
        if (!obj.contains(key) || !obj[key].is_string() || obj[key].get<std::string>().empty())
            return Fail(where + " needs a \"" + key + "\" text");
        *out = obj[key].get<std::string>();
        return true;
    }
};

// The match is exact, including case. An unknown name returns false and leaves *out unchanged.
bool ParseCurve(const std::string& s, PoseCurve* out) {
    static const std::pair<const char*, PoseCurve> names[] = {{"hold", PoseCurve::Hold},
                                                              {"pulse", PoseCurve::Pulse},
                                                              {"ramp", PoseCurve::Ramp},
                                                              {"sway", PoseCurve::Sway},
                                                              {"bounce", PoseCurve::Bounce}};
    for (auto& [n, c] : names)
        if (s == n) {
            *out = c;
            return true;
        }
    return false;
}

bool ParsePrimitive(const std::string& s, engine::PrimitiveKind* out) {
    using engine::PrimitiveKind;
    static const std::pair<const char*, PrimitiveKind> names[] = {
        {"Cube", PrimitiveKind::Cube},         {"Sphere", PrimitiveKind::Sphere}, {"Capsule", PrimitiveKind::Capsule},
        {"Cylinder", PrimitiveKind::Cylinder}, {"Plane", PrimitiveKind::Plane},   {"Quad", PrimitiveKind::Quad}};
    for (auto& [n, k] : names)
        if (s == n) {
            *out = k;
            return true;
        }
    return false;
}

float Smooth(float x) {
    x = engine::Mathf::Clamp01(x);
    return x * x * (3 - 2 * x);
}

}  // namespace

// Hold, Ramp and Pulse take t itself, so later laps don't restart them: the first two stay at 1
// and Pulse stays at about 0. Sway and Bounce use only the fraction and repeat: t = 1.25 gives lap
// 0.25 and weight 1 for both. At lap 0.75 Sway is -1, which reverses the pose's offset, while
// Bounce is 1 again.
float CharacterArt::Weight(PoseCurve curve, float t) {
    constexpr float pi = engine::Mathf::PI;
    float lap = t - std::floor(t);  // the animator counts laps past 1
    switch (curve) {
        case PoseCurve::Hold: return Smooth(t / 0.1f);
        case PoseCurve::Pulse: return std::sin(pi * engine::Mathf::Clamp01(t));
        case PoseCurve::Ramp: return Smooth(t / 0.6f);
        case PoseCurve::Sway: return std::sin(2 * pi * lap);
        case PoseCurve::Bounce: return std::fabs(std::sin(2 * pi * lap));
    }
    return 0;
}

std::optional<CharacterArt> CharacterArt::Parse(std::string_view text, std::string* error) {
    Reader r{error};
    // The false turns exceptions off: malformed text comes back as a discarded value, which the
    // next check catches.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        r.Fail("not a JSON object");
        return std::nullopt;
    }
    CharacterArt art;
    if (!r.Str(doc, "controller", "the art", &art.controller)) return std::nullopt;
    if (doc.contains("poses")) {
        if (!doc["poses"].is_object()) {
            r.Fail("poses must be an object of clip names");
            return std::nullopt;
        }
        for (auto& [clip, keys] : doc["poses"].items()) {
            std::string where = "poses." + clip;
            if (!keys.is_array()) {
                r.Fail(where + " must be a list");
                return std::nullopt;
            }
            // Creates the clip's entry before its keys are read, so a clip with an empty list is
            // still present in poses.
            auto& list = art.poses[clip];
            for (size_t i = 0; i < keys.size(); ++i) {
                std::string at = where + "[" + std::to_string(i) + "]";
                PoseKey k;
                std::string curve = "hold";
                if (!r.Obj(keys[i], at) || !r.Str(keys[i], "node", at, &k.node) ||
                    !r.Vec(keys[i], "move", at, &k.move) || !r.Vec(keys[i], "rotate", at, &k.rotate))
                    return std::nullopt;
                // The type is tested before the text is taken, because get<std::string>() throws
                // on another type. Without the key, k.curve keeps its default, Hold.
                if (keys[i].contains("curve") &&
                    (!keys[i]["curve"].is_string() || !ParseCurve(keys[i]["curve"].get<std::string>(), &k.curve))) {
                    r.Fail(at + ".curve must be hold, pulse, ramp, sway or bounce");
                    return std::nullopt;
                }
                list.push_back(k);
            }
        }
    }
    if (doc.contains("parts")) {
        const json& parts = doc["parts"];
        if (!parts.is_array()) {
            r.Fail("parts must be a list");
            return std::nullopt;
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            std::string at = "parts[" + std::to_string(i) + "]";
            ArtPart p;
            std::string primitive;
            if (!r.Obj(parts[i], at) || !r.Str(parts[i], "node", at, &p.node) ||
                !r.Str(parts[i], "primitive", at, &primitive) || !r.Vec(parts[i], "position", at, &p.position) ||
                !r.Vec(parts[i], "rotation", at, &p.rotation) || !r.Vec(parts[i], "scale", at, &p.scale))
                return std::nullopt;
            if (!ParsePrimitive(primitive, &p.primitive)) {
                r.Fail(at + ".primitive \"" + primitive + "\" is not Cube, Sphere, Capsule, Cylinder, Plane or Quad");
                return std::nullopt;
            }
            if (parts[i].contains("color") && !r.Col(parts[i]["color"], at + ".color", &p.color)) return std::nullopt;
            if (parts[i].contains("bodyTint")) {
                const json& t = parts[i]["bodyTint"];
                // 0 is refused because in ArtPart it means that the part uses its own colour. The
                // comparison is made on the float, so a number too small for one becomes 0 and is
                // refused as well.
                if (!t.is_number() || !(t.get<float>() > 0) || t.get<float>() > 4) {
                    r.Fail(at + ".bodyTint must be a number above 0 and at most 4");
                    return std::nullopt;
                }
                p.bodyTint = t.get<float>();
            }
            art.parts.push_back(p);
        }
    }
    return art;
}

engine::Color InterfaceArt::SpriteColor(std::string_view sprite) const {
    auto it = sprites.find(sprite);
    return it == sprites.end() ? engine::Color::White() : it->second;
}

// Only an image on a button, with no sprite name and pure white in r, g and b, takes the button
// colour. It keeps its own alpha: white at alpha 0.5 becomes the default 0.95, 0.7, 0.15 at 0.5.
// Everything else is multiplied channel by channel with the sprite's colour, and an unlisted
// sprite, being white, leaves c unchanged.
engine::Color InterfaceArt::ImageLook(engine::Color c, std::string_view sprite, bool onButton) const {
    if (onButton && sprite.empty() && c.r == 1 && c.g == 1 && c.b == 1)
        return {buttonColor.r, buttonColor.g, buttonColor.b, c.a};
    engine::Color s = SpriteColor(sprite);
    return {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
}

std::optional<InterfaceArt> InterfaceArt::Parse(std::string_view text, std::string* error) {
    Reader r{error};
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        r.Fail("not a JSON object");
        return std::nullopt;
    }
    InterfaceArt art;
    // Fonts are the one required key, as the first entry serves as the fallback; the keys below
    // are optional.
    if (!doc.contains("fonts") || !doc["fonts"].is_array() || doc["fonts"].empty()) {
        r.Fail("fonts must be a non-empty list");
        return std::nullopt;
    }
    for (size_t i = 0; i < doc["fonts"].size(); ++i) {
        FontFace f;
        std::string at = "fonts[" + std::to_string(i) + "]";
        if (!r.Obj(doc["fonts"][i], at) || !r.Str(doc["fonts"][i], "script", at, &f.script) ||
            !r.Str(doc["fonts"][i], "file", at, &f.file))
            return std::nullopt;
        art.fonts.push_back(f);
    }
    if (doc.contains("sprites")) {
        if (!doc["sprites"].is_object()) {
            r.Fail("sprites must be an object of colours");
            return std::nullopt;
        }
        for (auto& [name, c] : doc["sprites"].items())
            if (!r.Col(c, "sprites." + name, &art.sprites[name])) return std::nullopt;
    }
    // The pointers lead into the local art, so each colour read in the loop lands directly in its
    // field.
    const std::pair<const char*, Color*> colors[] = {
        {"disabledTint", &art.disabledTint},   {"controlColor", &art.controlColor}, {"knobColor", &art.knobColor},
        {"cooldownColor", &art.cooldownColor}, {"captionColor", &art.captionColor}, {"buttonColor", &art.buttonColor},
        {"focusColor", &art.focusColor}};
    for (auto& [key, out] : colors)
        if (doc.contains(key) && !r.Col(doc[key], key, out)) return std::nullopt;
    if (doc.contains("pressedTint")) {
        const json& v = doc["pressedTint"];
        // Compared as double, since 1.00000001 would round to 1 as a float and pass.
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1) {
            r.Fail("pressedTint must be a number from 0 to 1");
            return std::nullopt;
        }
        art.pressedTint = v.get<float>();
    }
    return art;
}

// Returns the bytes unchanged, without checking them as JSON; binary mode prevents newline
// translation. An empty file gives an empty string, which both parsers refuse.
std::optional<std::string> ReadArtFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the art file " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace platform
