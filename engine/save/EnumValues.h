#pragma once
// Which integers name a value of an enumeration, so that a loaded integer can be
// checked before it becomes an enum value.
//
// By default every constant in [0, EnumProbeLimit) is asked of the compiler: it
// spells a named constant by its name and an unnamed one as a cast, e.g.
// "(Languages)7". Enumerations with values outside that range (negative, or
// large) specialise EnumValues<E> with their own IsValid.
#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

#if !defined(__GNUC__) && !defined(__clang__)
#error "EnumValues relies on __PRETTY_FUNCTION__ (GCC or Clang)"
#endif

namespace engine {

inline constexpr int EnumProbeLimit = 128;

namespace enumdetail {

template <auto V>
constexpr bool IsNamedConstant() {
    // GCC: "... [with auto V = Ns::E::Name]"; Clang: "... [V = Ns::E::Name]".
    // An unnamed value is spelt as a cast, "(Ns::E)7" (or a bare number), and
    // Clang may spell a name "(anonymous namespace)::E::Name": so look at the end.
    constexpr std::string_view signature(__PRETTY_FUNCTION__, sizeof(__PRETTY_FUNCTION__) - 1);
    constexpr std::size_t at = signature.find("V = ");
    static_assert(at != std::string_view::npos, "unexpected __PRETTY_FUNCTION__ layout");
    constexpr std::string_view rest = signature.substr(at + 4);
    constexpr std::size_t end = rest.find_first_of("];");
    constexpr std::string_view value = rest.substr(0, end);
    std::size_t i = value.size();
    while (i > 0 && value[i - 1] >= '0' && value[i - 1] <= '9') --i;
    if (i == value.size()) return true;  // ends in a letter or '_': a name
    if (i > 0 && value[i - 1] == '-') --i;
    return i > 0 && value[i - 1] != ')';
}

template <class E, int... I>
constexpr std::array<bool, sizeof...(I)> NamedTable(std::integer_sequence<int, I...>) {
    return {IsNamedConstant<static_cast<E>(I)>()...};
}

}  // namespace enumdetail

template <class E>
struct EnumValues {
    static_assert(std::is_enum_v<E>);
    static constexpr bool IsValid(long long value) {
        constexpr auto named = enumdetail::NamedTable<E>(std::make_integer_sequence<int, EnumProbeLimit>{});
        return value >= 0 && value < EnumProbeLimit && named[static_cast<std::size_t>(value)];
    }
};

}  // namespace engine
