/*
 * Turns JSON text into the three item lists. LoadFile passes a file's whole text to FromJsonText,
 * which parses it and runs ReadList once per list with the read function for that kind. Each
 * object entry gets its own EntryReader, whose methods check one field at a time and answer false
 * to refuse the entry. The reader also remembers the keys it was asked for, so leftovers can be
 * reported once the entry is accepted. A refused entry does not stop the ones after it.
 */
#include "game/items/CustomisationCatalogue.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace game {
namespace {

using nlohmann::json;

// Reads one entry; logs and returns false when the entry cannot be used.
class EntryReader {
public:
    // Keeps a reference to the entry, so the parsed document must outlive the reader.
    EntryReader(const json& entry, std::string where) : entry_(entry), where_(std::move(where)) {}

    // Unlike the other field readers, this one refuses an entry that lacks the key. It finds the
    // value by comparing the text with ToString of 0 to count - 1, so the enum must run from 0
    // without gaps and count must cover it.
    template <class E>
    bool Value(const char* key, int count, E& out) {
        const json* v = Find(key);
        if (!v) return Refuse(std::string("it has no \"") + key + "\"");
        if (!v->is_string()) return Refuse(std::string("\"") + key + "\" is not a value name");
        const std::string name = v->get<std::string>();
        for (int i = 0; i < count; ++i)
            if (name == ToString(static_cast<E>(i))) {
                out = static_cast<E>(i);
                return true;
            }
        return Refuse("\"" + name + "\" is not a value of " + key);
    }

    // A wrong type refuses the entry, but a number outside lo..hi is only pulled to the nearer
    // bound: isMetallicMode 1.5 with bounds 0 and 1 is stored as 1.
    bool Number(const char* key, float& out, float lo, float hi) {
        const json* v = Find(key);
        if (!v) return true;  // keeps the default
        if (!v->is_number()) return Refuse(std::string("\"") + key + "\" is not a number");
        const double d = v->get<double>();
        // Must come before Clamped, where a NaN fails both comparisons and would come back as hi.
        if (!std::isfinite(d)) return Refuse(std::string("\"") + key + "\" is not finite");
        out = static_cast<float>(Clamped(key, d, lo, hi));
        return true;
    }

    bool Integer(const char* key, std::int32_t& out, std::int32_t lo) {
        const json* v = Find(key);
        if (!v) return true;
        // The test is on the JSON type, not the value: 3 passes, while 3.0 is parsed as floating
        // point and refused.
        if (!v->is_number_integer()) return Refuse(std::string("\"") + key + "\" is not a whole number");
        // A double holds each 32-bit integer exactly, so clamping there first keeps the final cast
        // in range. A Price of -5 with lo 0 becomes 0.
        out = static_cast<std::int32_t>(
            Clamped(key, static_cast<double>(v->get<long long>()), lo, std::numeric_limits<std::int32_t>::max()));
        return true;
    }

    bool Colour(const char* key, engine::Color& out) {
        const json* v = Find(key);
        if (!v) return true;
        if (!v->is_array() || v->size() < 3 || v->size() > 4)
            return Refuse(std::string("\"") + key + "\" is not [r, g, b] or [r, g, b, a]");
        // Alpha starts at 1 for the three-number form: [1, 0.8, 0.2] gives (1, 0.8, 0.2, 1).
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_number() || !std::isfinite((*v)[i].get<double>()))
                return Refuse(std::string("\"") + key + "\" holds something that is not a finite number");
            // Components may exceed 1, so colours brighter than white are accepted up to 1000.
            c[i] = static_cast<float>(Clamped(key, (*v)[i].get<double>(), 0, 1000));
        }
        // Written only after the whole array has passed, so a refusal leaves the caller's colour
        // untouched.
        out = engine::Color(c[0], c[1], c[2], c[3]);
        return true;
    }

    bool Text(const char* key, std::string& out) {
        const json* v = Find(key);
        if (!v) return true;
        if (!v->is_string()) return Refuse(std::string("\"") + key + "\" is not text");
        out = v->get<std::string>();
        return true;
    }

    // Fields that no reader asked for are most likely typing mistakes.
    void WarnAboutUnread() const {
        // Meaningful only after a complete read: a refusal ends the reading early, and the keys
        // not yet asked for would be reported as unknown.
        for (const auto& [key, value] : entry_.items())
            if (std::find(read_.begin(), read_.end(), key) == read_.end())
                engine::LogWarning(where_ + ": unknown field \"" + key + "\" ignored");
    }

private:
    const json* Find(const char* key) {
        // Recorded before the lookup, so a key counts as known as soon as a reader asks for it.
        read_.emplace_back(key);
        auto it = entry_.find(key);
        return it == entry_.end() ? nullptr : &*it;
    }
    bool Refuse(const std::string& why) const {
        engine::LogWarning(where_ + " left out: " + why);
        return false;
    }
    // Both bounds are themselves allowed. The log line shows the authored value and the one used
    // instead.
    double Clamped(const char* key, double v, double lo, double hi) const {
        if (v >= lo && v <= hi) return v;
        const double c = v < lo ? lo : hi;
        std::ostringstream line;
        line << where_ << ": \"" << key << "\" " << v << " is out of range; " << c << " used";
        engine::LogWarning(line.str());
        return c;
    }

    const json& entry_;
    std::string where_;
    std::vector<std::string> read_;
};

// Reads the field that the three kinds share; a new common field belongs here.
bool ReadCommon(EntryReader& r, CustomisationItem& item) { return r.Text("ItemImage", item.ItemImage); }

std::optional<CustomisationItem> ReadColour(EntryReader& r) {
    CustomisationItem item;
    item.ItemType = Item_Type::Item_Color;
    // The && chain stops at the first refusal, so an entry logs one reason for being left out even
    // if several fields are wrong. Fields that are absent but optional keep the defaults of
    // CustomisationItem.
    bool ok = r.Value("ItemColor", Item_ColorCount, item.ItemColor) &&
              r.Colour("ItemColorValue", item.ItemColorValue) &&
              r.Number("ColorMultiplier", item.ColorMultiplier, 0, 100) &&
              r.Number("isMetallicMode", item.isMetallicMode, 0, 1) &&
              r.Integer("NumRewardAD_ToUnlock", item.NumRewardAD_ToUnlock, 1) && ReadCommon(r, item);
    if (!ok) return std::nullopt;
    return item;
}

std::optional<CustomisationItem> ReadHat(EntryReader& r) {
    CustomisationItem item;
    item.ItemType = Item_Type::Item_Hat;
    bool ok =
        r.Value("ItemHat", Item_HatCount, item.ItemHat) && r.Integer("Price", item.Price, 0) && ReadCommon(r, item);
    if (!ok) return std::nullopt;
    return item;
}

std::optional<CustomisationItem> ReadNecklace(EntryReader& r) {
    CustomisationItem item;
    item.ItemType = Item_Type::Item_Necklaces;
    bool ok = r.Value("ItemNecklace", Item_NecklaceCount, item.ItemNecklace) && r.Integer("Price", item.Price, 0) &&
              ReadCommon(r, item);
    if (!ok) return std::nullopt;
    return item;
}

// Appends the accepted entries to out in document order. A missing list or one of the wrong type
// is logged and leaves out unchanged, and the other lists are still read.
void ReadList(const json& doc, const char* listName, std::string_view source,
              std::optional<CustomisationItem> (*read)(EntryReader&), std::vector<CustomisationItem>& out) {
    auto it = doc.find(listName);
    if (it == doc.end()) {
        engine::LogWarning(std::string(source) + ": no \"" + listName + "\" list; it stays empty");
        return;
    }
    if (!it->is_array()) {
        engine::LogWarning(std::string(source) + ": \"" + listName + "\" is not a list; it stays empty");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        // The index is the position in the file, not in out: if Hats[1] is refused, Hats[2] is
        // still logged as 2 but lands at index 1 of the result.
        std::string where = std::string(source) + " " + listName + "[" + std::to_string(i) + "]";
        const json& entry = (*it)[i];
        if (!entry.is_object()) {
            engine::LogWarning(where + " left out: it is not an object");
            continue;
        }
        EntryReader reader(entry, where);
        if (auto item = read(reader)) {
            reader.WarnAboutUnread();
            out.push_back(std::move(*item));
        }
    }
}

}  // namespace

CustomisationCatalogue CustomisationCatalogue::FromJsonText(std::string_view text, std::string_view sourceName) {
    CustomisationCatalogue catalogue;
    // The false turns parse exceptions off; malformed text yields a discarded value, which the
    // next test catches together with valid JSON that is not an object.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::LogError("Items: " + std::string(sourceName) + " is not a JSON object; the catalogue is empty");
        return catalogue;
    }
    ReadList(doc, "Colors", sourceName, &ReadColour, catalogue.Colors);
    ReadList(doc, "Hats", sourceName, &ReadHat, catalogue.Hats);
    ReadList(doc, "Necklaces", sourceName, &ReadNecklace, catalogue.Necklaces);
    return catalogue;
}

CustomisationCatalogue CustomisationCatalogue::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::LogError("Items: cannot read the catalogue " + path + "; the catalogue is empty");
        return {};
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which FromJsonText then reports as not being a JSON
    // object.
    text << in.rdbuf();
    return FromJsonText(text.str(), path);
}

}  // namespace game
