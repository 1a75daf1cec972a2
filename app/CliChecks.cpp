/*
 * Builds CLI11 validators: each is a function that returns an empty string to accept a value, or
 * the message the user sees to refuse it. Where the message is composed here, that happens first,
 * so that it quotes the text as typed even if the check then rewrites that text.
 */
#include "app/CliChecks.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace app {

CLI::Validator Count(long long min, long long max) {
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            const std::string why = "takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                                    ", not \"" + text + "\"";
            if (text.empty() || text.size() > 19) return why;
            for (char c : text)
                if (c < '0' || c > '9') return why;
            const size_t first = text.find_first_not_of('0');
            text = first == std::string::npos ? "0" : text.substr(first);
            // A longer value could overflow std::stoll and throw, so it stops here. By now "0042"
            // has become "42" and "000" has become "0".
            if (text.size() > 18) return why;
            const long long v = std::stoll(text);
            if (v < min || v > max) return why;
            return {};
        },
        "");
}

CLI::Validator FiniteRange(double max) {
    return CLI::Validator(
        [max](std::string& text) -> std::string {
            std::ostringstream limit;
            limit << max;
            const std::string why = "takes a number from 0 to " + limit.str() + ", not \"" + text + "\"";
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // NaN compares false with both bounds, so only std::isfinite refuses it; the end test
            // refuses "5x".
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0 || v > max) return why;
            return {};
        },
        "");
}

CLI::Validator ExistingFile() {
    CLI::Validator v = CLI::ExistingFile;
    v.description("");  // keeps the help line to the type name
    return v;
}

}  // namespace app
