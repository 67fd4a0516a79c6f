#pragma once
// The line syntax shared by our text formats (object templates, materials, shaders): a line is
// words separated by blanks; a word with blanks, quotes or backslashes is written in double
// quotes with \" \\ \n \t escapes. Blank lines and lines starting with "#" are skipped.
#include <string>
#include <string_view>
#include <vector>

namespace stage {

struct RecordLine {
    int number = 0; // 1-based
    std::vector<std::string> words;
};

// Splits `text` into lines of words. On an unterminated quote or bad escape returns false with
// "line N: ..." in `error`.
bool SplitRecordLines(std::string_view text, std::vector<RecordLine>& out, std::string& error);

// One word as written: bare when it needs no quotes, else quoted and escaped.
std::string QuoteRecordWord(std::string_view word);

// Parses a whole decimal float ("0.5", "-1e3"); false for anything else.
bool ParseRecordFloat(const std::string& word, float& out);
bool ParseRecordInt(const std::string& word, int& out);
// "true" or "false"; false for anything else.
bool ParseRecordBool(const std::string& word, bool& out);
// Shortest text that reads back as the same float.
std::string FormatRecordFloat(float value);

} // namespace stage
