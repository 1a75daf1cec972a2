#pragma once
// Value checks shared by the executables' command lines (CLI11 validators).
#include <CLI/CLI.hpp>
#include <string>

namespace app {

// A whole number from min to max (both at least 0), in decimal digits only: no sign,
// no exponent, and leading zeros are not read as octal.
CLI::Validator Count(long long min, long long max);
// A finite number from 0 to max.
CLI::Validator FiniteRange(double max);
// An existing file, not a folder.
CLI::Validator ExistingFile();
// Text of 1 to maxLength bytes.
CLI::Validator TextUpTo(std::size_t maxLength);

}  // namespace app
