#pragma once
// The game's one save file: typed values under string keys, kept as a JSON object
// in <Application::PersistentDataPath()>/save.json (the current directory when
// that is empty). Read once and cached; every save is on disk when it returns.
// A value that is missing, of another kind or out of range loads as the default.
// Main thread only.
//
// Kinds: std::int32_t, float (finite), bool, std::string (UTF-8), any enumeration
// (stored as its integer, checked with EnumValues<E> on load), and std::map or
// std::unordered_map from std::int32_t or an enumeration to bool or std::int32_t.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/save/EnumValues.h"

namespace engine {

namespace savedetail {

template <class T>
struct IsDictionary : std::false_type {};
template <class K, class V, class C, class A>
struct IsDictionary<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class Q, class A>
struct IsDictionary<std::unordered_map<K, V, H, Q, A>> : std::true_type {};

template <class T>
concept Int = std::is_same_v<T, std::int32_t>;
template <class T>
concept Enum = std::is_enum_v<T>;
template <class T>
concept DictionaryKey = Int<T> || Enum<T>;
template <class T>
concept DictionaryValue = std::is_same_v<T, bool> || Int<T>;
template <class T>
concept Dictionary =
    IsDictionary<T>::value && DictionaryKey<typename T::key_type> && DictionaryValue<typename T::mapped_type>;
template <class T>
concept Scalar =
    std::is_same_v<T, bool> || Int<T> || std::is_same_v<T, float> || std::is_same_v<T, std::string> || Enum<T>;

}  // namespace savedetail

template <class T>
concept Saveable = savedetail::Scalar<T> || savedetail::Dictionary<T>;

class SaveFile {
public:
    static bool HasKey(std::string_view key);

    // The stored value, or defaultValue when it is absent, of another kind or out of range.
    template <Saveable T>
    static T Load(std::string_view key, const T& defaultValue);
    static std::string Load(std::string_view key, const char* defaultValue);
    // As above with the type's zero value (0, false, empty) as the default.
    template <Saveable T>
    static T Load(std::string_view key) {
        return Load<T>(key, T{});
    }
    // Empty when the value is absent, of another kind or out of range.
    template <Saveable T>
    static std::optional<T> TryLoad(std::string_view key);

    // Replaces any earlier value; false (and a log line) when it could not be written.
    template <Saveable T>
    static bool Save(std::string_view key, const T& value);
    static bool Save(std::string_view key, std::string_view text);
    static bool Save(std::string_view key, const char* text) { return Save(key, std::string_view(text)); }

    static bool DeleteKey(std::string_view key);
    // Removes save.json; every key loads as its default afterwards.
    static bool DeleteFile();
    // Forgets the cached contents; the next call reads the file again (tests).
    static void Reload();
    static std::string FilePath();

    // Saves made while a Batch is alive reach the disk together, once, when it
    // commits (explicitly or when the outermost batch is destroyed).
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        bool Commit();

    private:
        bool committed_ = false;
    };

    // The kinds as stored; the templates above convert to and from them.
    using IntDictionary = std::map<std::int32_t, std::int32_t>;
    using BoolDictionary = std::map<std::int32_t, bool>;
    using KeyFilter = bool (*)(long long);
    static std::optional<std::int32_t> LoadInt(std::string_view key);
    static std::optional<float> LoadFloat(std::string_view key);
    static std::optional<bool> LoadBool(std::string_view key);
    static std::optional<std::string> LoadText(std::string_view key);
    // Entries whose key is not an integer, fails keyFilter or holds another kind are dropped.
    static std::optional<BoolDictionary> LoadBoolDictionary(std::string_view key, KeyFilter keyFilter);
    static std::optional<IntDictionary> LoadIntDictionary(std::string_view key, KeyFilter keyFilter);
    static bool SaveInt(std::string_view key, long long value);
    static bool SaveFloat(std::string_view key, float value);
    static bool SaveBool(std::string_view key, bool value);
    static bool SaveText(std::string_view key, std::string_view value);
    static bool SaveBoolDictionary(std::string_view key, const BoolDictionary& value);
    static bool SaveIntDictionary(std::string_view key, const IntDictionary& value);

private:
    template <class K>
    static bool KeyIsValid(long long key);
    static bool RefuseDictionaryKey(std::string_view key, long long entryKey);
};

// ---- template definitions ----

template <class K>
bool SaveFile::KeyIsValid(long long key) {
    if constexpr (std::is_enum_v<K>)
        return EnumValues<K>::IsValid(key);
    else
        return true;  // already range-checked as int32
}

template <Saveable T>
std::optional<T> SaveFile::TryLoad(std::string_view key) {
    using namespace savedetail;
    if constexpr (std::is_same_v<T, bool>) {
        return LoadBool(key);
    } else if constexpr (Int<T>) {
        return LoadInt(key);
    } else if constexpr (std::is_same_v<T, float>) {
        return LoadFloat(key);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return LoadText(key);
    } else if constexpr (Enum<T>) {
        auto raw = LoadInt(key);
        if (!raw || !EnumValues<T>::IsValid(*raw)) return std::nullopt;
        return static_cast<T>(*raw);
    } else {
        using K = typename T::key_type;
        using V = typename T::mapped_type;
        T result;
        if constexpr (std::is_same_v<V, bool>) {
            auto raw = LoadBoolDictionary(key, &KeyIsValid<K>);
            if (!raw) return std::nullopt;
            for (const auto& [k, v] : *raw) result.emplace(static_cast<K>(k), v);
        } else {
            auto raw = LoadIntDictionary(key, &KeyIsValid<K>);
            if (!raw) return std::nullopt;
            for (const auto& [k, v] : *raw) result.emplace(static_cast<K>(k), v);
        }
        return result;
    }
}

template <Saveable T>
T SaveFile::Load(std::string_view key, const T& defaultValue) {
    auto value = TryLoad<T>(key);
    return value ? std::move(*value) : defaultValue;
}

template <Saveable T>
bool SaveFile::Save(std::string_view key, const T& value) {
    using namespace savedetail;
    if constexpr (std::is_same_v<T, bool>) {
        return SaveBool(key, value);
    } else if constexpr (Int<T>) {
        return SaveInt(key, value);
    } else if constexpr (std::is_same_v<T, float>) {
        return SaveFloat(key, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return SaveText(key, value);
    } else if constexpr (Enum<T>) {
        return SaveInt(key, static_cast<long long>(value));
    } else {
        using V = typename T::mapped_type;
        std::map<std::int32_t, V> raw;
        for (const auto& [k, v] : value) {
            const auto wide = static_cast<long long>(k);
            if (wide < INT32_MIN || wide > INT32_MAX) return RefuseDictionaryKey(key, wide);
            raw.emplace(static_cast<std::int32_t>(wide), v);
        }
        if constexpr (std::is_same_v<V, bool>)
            return SaveBoolDictionary(key, raw);
        else
            return SaveIntDictionary(key, raw);
    }
}

}  // namespace engine
