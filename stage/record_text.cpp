/*
 * Splits text into numbered lines of words, quotes single words for writing, and converts words to
 * and from values. SplitRecordLines cuts at each newline before it looks at quotes, so a quoted
 * word cannot span lines, and it stops at the first error. The parsers accept a word only as a
 * whole and report failure through their result.
 */
#include "stage/record_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace stage {

bool SplitRecordLines(std::string_view text, std::vector<RecordLine>& out, std::string& error)
{
    // After a failure this holds the records of the lines before the bad one.
    out.clear();
    // Drop a UTF-8 byte-order mark.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    int number = 0;
    std::size_t pos = 0;
    // The bound is inclusive, so empty text or text ending in a newline gets one last empty pass,
    // which adds no record.
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        // Skipped lines count too, so numbers match the source text.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        RecordLine record;
        record.number = number;
        std::size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            // Only a bare # in first place starts a comment: a #b gives the words a and #b.
            if (c == '#' && record.words.empty())
                break;
            std::string word;
            if (c == '"') {
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    // The index moves past each character as it is read, so an escaped quote is
                    // consumed below and cannot close the word.
                    const char d = line[i++];
                    if (d == '"') {
                        closed = true;
                        break;
                    }
                    if (d == '\\') {
                        if (i >= line.size()) {
                            error = "line " + std::to_string(number) + ": a backslash ends the line";
                            return false;
                        }
                        const char e = line[i++];
                        switch (e) {
                        case '"': word += '"'; break;
                        case '\\': word += '\\'; break;
                        case 'n': word += '\n'; break;
                        case 't': word += '\t'; break;
                        default:
                            error = "line " + std::to_string(number) + ": unknown escape \\" + e;
                            return false;
                        }
                        continue;
                    }
                    word += d;
                }
                if (!closed) {
                    error = "line " + std::to_string(number) + ": unterminated quoted text";
                    return false;
                }
                // Without this, "a"b would silently become two words.
                if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                    error = "line " + std::to_string(number) + ": text directly after a closing quote";
                    return false;
                }
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                    if (line[i] == '"') {
                        error = "line " + std::to_string(number) + ": quote inside a word";
                        return false;
                    }
                    // Backslashes are ordinary characters in a bare word; escapes work only inside
                    // quotes.
                    word += line[i++];
                }
            }
            record.words.push_back(std::move(word));
        }
        if (!record.words.empty())
            out.push_back(std::move(record));
        if (eol == text.size())
            break;
    }
    return true;
}

std::string QuoteRecordWord(std::string_view word)
{
    // An empty word would vanish if written bare, and a leading # could turn the line into a
    // comment.
    bool plain = !word.empty() && word[0] != '#';
    for (char c : word)
        if (c == ' ' || c == '\t' || c == '"' || c == '\\' || c == '\n' || c == '\r')
            plain = false;
    if (plain)
        return std::string(word);
    std::string out = "\"";
    for (char c : word) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        // A carriage return lands here unescaped; the closing quote after it keeps
        // SplitRecordLines from stripping it as a line end.
        default: out += c;
        }
    }
    out += '"';
    return out;
}

bool ParseRecordFloat(const std::string& word, float& out)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    // A successful strtof leaves errno as it was, so an old ERANGE would look like a failure.
    errno = 0;
    const float v = std::strtof(word.c_str(), &end);
    // The end test rejects 1.5x, and the finite test rejects inf and nan, which strtof accepts.
    if (end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool ParseRecordInt(const std::string& word, int& out)
{
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // No leading blank or plus sign is accepted. For 12x, out is already 12 when the result is
    // false, so use it only on true.
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && !word.empty();
}

bool ParseRecordBool(const std::string& word, bool& out)
{
    if (word != "true" && word != "false")
        return false;
    out = word == "true";
    return true;
}

std::string FormatRecordFloat(float value)
{
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator, so the string is bounded by ptr.
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

} // namespace stage
