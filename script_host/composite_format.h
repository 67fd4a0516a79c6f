#pragma once
// Composite formatting: "{index[,alignment][:format]}" placeholders replaced by values, doubled
// braces standing for literal braces. Numbers take the standard formats
// F, N, D, X, E, P, G, R (with an optional precision) and custom patterns of 0 # . , %;
// other values take their text and ignore the format.
#include <string>
#include <vector>

namespace game {

struct FormatArg {
    bool isNumber = false;
    double number = 0;
    std::string text; // the value's text when it is not a number

    static FormatArg Number(double d) { return FormatArg{true, d, {}}; }
    static FormatArg Text(std::string s) { return FormatArg{false, 0, std::move(s)}; }
};

// Raises game::HostError on a malformed format or an index beyond the arguments.
std::string CompositeFormat(const std::string& format, const std::vector<FormatArg>& args);

// The shortest text that reads back as `d`: "0.1", "42", "1E+21", "1E-05", "NaN", "Infinity".
std::string NumberToText(double d);

// One number under one format string ("F2", "N0", "X4", "0.00", ...).
std::string FormatNumber(double d, const std::string& format);

} // namespace game
