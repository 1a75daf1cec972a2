/*
 * Converts typed values to JSON entries of the one shared SaveStore and back, checking them both
 * ways. A load finds the entry, tests its kind and range, and gives nullopt when it is absent or
 * unfit, so that the caller can fall back to a default. A save first refuses values that JSON or
 * the 32-bit range cannot hold, then hands the rest to the store through Put. A Batch brackets a
 * run of saves between the store's BeginBatch and EndBatch.
 */
#include "engine/save/SaveFile.h"

#include <charconv>
#include <cmath>
#include <cfloat>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"

namespace engine {
namespace {

using nlohmann::json;

// A compiler that spells enum constants differently would make every enum load
// as its default; fail the build instead.
enum class ProbeCheck { First, Second, Fourth = 3 };
enum PlainProbeCheck { PlainZero, PlainOne };
// 2 lies in the gap before Fourth and so has no name; -1 and EnumProbeLimit are the nearest
// integers outside the probed range.
static_assert(EnumValues<ProbeCheck>::IsValid(0) && EnumValues<ProbeCheck>::IsValid(1) &&
              !EnumValues<ProbeCheck>::IsValid(2) && EnumValues<ProbeCheck>::IsValid(3) &&
              !EnumValues<ProbeCheck>::IsValid(-1) && !EnumValues<ProbeCheck>::IsValid(EnumProbeLimit));
static_assert(EnumValues<PlainProbeCheck>::IsValid(1) && !EnumValues<PlainProbeCheck>::IsValid(2));

SaveStore& Store() { return SaveStore::Instance(); }

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Logs only when the store's FirstReport agrees, the same gate LoadDictionary uses for dropped
// entries. The replace handler keeps dump from throwing on broken UTF-8, and the cut at 40 bytes
// keeps a large entry from flooding the log.
void ReportWrongKind(std::string_view key, const json& value, const char* wanted) {
    if (!Store().FirstReport(key)) return;
    LogWarning("Save key " + Quoted(key) + " holds " + value.type_name() + " " +
               value.dump(-1, ' ', false, json::error_handler_t::replace).substr(0, 40) + ", not " + wanted +
               "; using the default");
}

// The JSON writer accepts only valid UTF-8.
bool IsValidUtf8(std::string_view text) {
    // dump() throws on bad UTF-8 under its default strict handler, so testing with it keeps this
    // check in step with the writer.
    try {
        (void)json(std::string(text)).dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

bool Put(std::string_view key, json value) {
    // Only the key is checked here; a text value must have passed IsValidUtf8 already, as SaveText
    // sees to.
    if (!IsValidUtf8(key)) {
        LogError("Save refused: the key is not valid UTF-8");
        return false;
    }
    return Store().Put(key, std::move(value));
}

std::optional<long long> AsInt32(const json& value) {
    // Unsigned numbers go first because is_number_integer() is true for them too: read as int64,
    // 18446744073709551615 would turn into -1 and pass the range test. A number stored as a float,
    // even 5.0, fits neither branch and gives nullopt.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if (i < INT32_MIN || i > INT32_MAX) return std::nullopt;
        return i;
    }
    return std::nullopt;
}

std::optional<long long> ParseInt32Key(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "12abc" stops before the end and is refused, and
    // from_chars takes no leading space or plus sign. Parsing into 64 bits lets "3000000000" be
    // read and then fail the range test.
    if (ec != std::errc() || ptr != end || text.empty() || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return value;
}

// Writes the float with its shortest decimal form when that reads back as the
// same float, so that save.json shows 0.1 rather than 0.10000000149011612.
json FloatToJson(float value) {
    char text[32];
    auto [ptr, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec == std::errc()) {
        double shortest = 0;
        auto parsed = std::from_chars(text, ptr, shortest);
        // The text is parsed as a double, which the JSON writer prints in short form; the cast
        // back proves that no bit of the float is lost. Should it fail, the plain widening below
        // is exact as well, only longer in print.
        if (parsed.ec == std::errc() && static_cast<float>(shortest) == value) return shortest;
    }
    return static_cast<double>(value);
}

// Gives nullopt when the key is absent or holds no object, but an empty map for an empty object.
// One bad entry does not spoil the rest: loading booleans from {"1": true, "x": true, "2": 5}
// gives {1: true} with two dropped.
template <class Value, class Convert>
std::optional<std::map<std::int32_t, Value>> LoadDictionary(std::string_view key, SaveFile::KeyFilter keyFilter,
                                                            const char* valueKind, Convert convert) {
    const json* stored = Store().Find(key);
    if (!stored) return std::nullopt;
    if (!stored->is_object()) {
        ReportWrongKind(key, *stored, "a dictionary");
        return std::nullopt;
    }
    std::map<std::int32_t, Value> result;
    int dropped = 0;
    for (const auto& [entryKey, entryValue] : stored->items()) {
        const auto k = ParseInt32Key(entryKey);
        const std::optional<Value> v = convert(entryValue);
        // The test of k must stay first, since the filter reads *k. A null filter lets every
        // 32-bit key through.
        if (!k || (keyFilter && !keyFilter(*k)) || !v) {
            ++dropped;
            continue;
        }
        // Different texts can name one number, such as "7" and "07"; emplace keeps the first one
        // met.
        result.emplace(static_cast<std::int32_t>(*k), *v);
    }
    // FirstReport is asked only after a drop, so a load without drops does not touch the key's
    // report state.
    if (dropped > 0 && Store().FirstReport(key))
        LogWarning("Save key " + Quoted(key) + ": dropped " + std::to_string(dropped) +
                   " entries that are not integer keys in range with " + valueKind + " values");
    return result;
}

}  // namespace

bool SaveFile::HasKey(std::string_view key) { return Store().Has(key); }

std::string SaveFile::Load(std::string_view key, const char* defaultValue) {
    auto value = LoadText(key);
    // A null default counts as empty text, because building a std::string from a null pointer is
    // undefined.
    return value ? std::move(*value) : std::string(defaultValue ? defaultValue : "");
}

bool SaveFile::Save(std::string_view key, std::string_view text) { return SaveText(key, text); }

bool SaveFile::DeleteKey(std::string_view key) { return Store().Erase(key); }

bool SaveFile::DeleteFile() { return Store().DeleteFile(); }

void SaveFile::Reload() { Store().Forget(); }

std::string SaveFile::FilePath() { return Store().FilePath(); }

SaveFile::Batch::Batch() { Store().BeginBatch(); }

SaveFile::Batch::~Batch() { Commit(); }

bool SaveFile::Batch::Commit() {
    if (committed_) return true;
    // Set before EndBatch so that each BeginBatch is matched by one EndBatch, even when that one
    // fails or the destructor calls Commit again. Just the first call returns the store's result.
    committed_ = true;
    return Store().EndBatch();
}

std::optional<std::int32_t> SaveFile::LoadInt(std::string_view key) {
    const json* stored = Store().Find(key);
    if (!stored) return std::nullopt;
    const auto value = AsInt32(*stored);
    if (!value) {
        ReportWrongKind(key, *stored, "a 32-bit integer");
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

std::optional<float> SaveFile::LoadFloat(std::string_view key) {
    const json* stored = Store().Find(key);
    if (!stored) return std::nullopt;
    if (stored->is_number()) {
        // Read as a double so that a number too large for a float, such as 1e39, is caught before
        // the cast. Whole numbers are accepted too: a stored 3 loads as 3.0f.
        const double d = stored->get<double>();
        if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) return static_cast<float>(d);
    }
    ReportWrongKind(key, *stored, "a finite float");
    return std::nullopt;
}

std::optional<bool> SaveFile::LoadBool(std::string_view key) {
    const json* stored = Store().Find(key);
    if (!stored) return std::nullopt;
    // No conversion from numbers: a stored 0 or 1 is reported and gives nullopt.
    if (stored->is_boolean()) return stored->get<bool>();
    ReportWrongKind(key, *stored, "a boolean");
    return std::nullopt;
}

std::optional<std::string> SaveFile::LoadText(std::string_view key) {
    const json* stored = Store().Find(key);
    if (!stored) return std::nullopt;
    if (stored->is_string()) return stored->get<std::string>();
    ReportWrongKind(key, *stored, "a text");
    return std::nullopt;
}

std::optional<SaveFile::BoolDictionary> SaveFile::LoadBoolDictionary(std::string_view key, KeyFilter keyFilter) {
    return LoadDictionary<bool>(key, keyFilter, "boolean", [](const json& v) -> std::optional<bool> {
        if (v.is_boolean()) return v.get<bool>();
        return std::nullopt;
    });
}

std::optional<SaveFile::IntDictionary> SaveFile::LoadIntDictionary(std::string_view key, KeyFilter keyFilter) {
    return LoadDictionary<std::int32_t>(key, keyFilter, "32-bit integer",
                                        [](const json& v) -> std::optional<std::int32_t> {
                                            if (auto i = AsInt32(v)) return static_cast<std::int32_t>(*i);
                                            return std::nullopt;
                                        });
}

bool SaveFile::SaveInt(std::string_view key, long long value) {
    // The parameter is wider than the stored range so that 2147483648 arrives intact and is
    // refused here, not wrapped to a negative number on the way in.
    if (value < INT32_MIN || value > INT32_MAX) {
        LogError("Save refused for key " + Quoted(key) + ": " + std::to_string(value) + " does not fit 32 bits");
        return false;
    }
    return Put(key, static_cast<std::int64_t>(value));
}

bool SaveFile::SaveFloat(std::string_view key, float value) {
    // JSON has no notation for NaN or infinity; the writer would print null, which LoadFloat
    // rejects.
    if (!std::isfinite(value)) {
        LogError("Save refused for key " + Quoted(key) + ": the float is not finite; the old value stays");
        return false;
    }
    return Put(key, FloatToJson(value));
}

bool SaveFile::SaveBool(std::string_view key, bool value) { return Put(key, value); }

bool SaveFile::SaveText(std::string_view key, std::string_view value) {
    if (!IsValidUtf8(value)) {
        LogError("Save refused for key " + Quoted(key) + ": the text is not valid UTF-8; the old value stays");
        return false;
    }
    return Put(key, std::string(value));
}

bool SaveFile::SaveBoolDictionary(std::string_view key, const BoolDictionary& value) {
    json object = json::object();
    // JSON object keys are texts, so -3 is stored as "-3" and ParseInt32Key turns it back on
    // loading.
    for (const auto& [k, v] : value) object[std::to_string(k)] = v;
    return Put(key, std::move(object));
}

bool SaveFile::SaveIntDictionary(std::string_view key, const IntDictionary& value) {
    json object = json::object();
    for (const auto& [k, v] : value) object[std::to_string(k)] = static_cast<std::int64_t>(v);
    return Put(key, std::move(object));
}

bool SaveFile::RefuseDictionaryKey(std::string_view key, long long entryKey) {
    LogError("Save refused for key " + Quoted(key) + ": entry key " + std::to_string(entryKey) +
             " does not fit 32 bits");
    // The result is always false, so a caller can log and report failure in one return statement.
    return false;
}

}  // namespace engine
