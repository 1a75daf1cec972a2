#pragma once
// Value checks for the runner's command line (CLI11 validators).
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

}  // namespace app
