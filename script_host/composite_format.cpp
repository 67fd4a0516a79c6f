/*
 * Builds text from numbers and from format strings such as "{0,8:F2}". CompositeFormat walks the
 * format once, copies literal text, and for a numeric argument hands the part after the colon to
 * FormatNumber. That picks either a standard specifier, a letter with optional digits, or a custom
 * pattern of 0 and # places. Both rest on a few helpers that get digits from snprintf and then lay
 * them out anew. Malformed formats and unsuitable values end in a HostError.
 */
#include "script_host/composite_format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "util/host_error.h"

namespace game {

namespace {

const char* const BAD_FORMAT = "Input string was not in a correct format.";

// Digits and decimal exponent of |d| with `precision` significant digits (d finite, non-zero).
void Digits(double d, int precision, std::string& digits, int& exponent)
{
    // Up to 99 digits: the text is sized by a first measuring call, never cut short.
    const int need = std::snprintf(nullptr, 0, "%.*e", precision - 1, std::fabs(d));
    // One byte more than the measured length, for the terminator that snprintf writes.
    std::string buf(static_cast<size_t>(need > 0 ? need : 0) + 1, '\0');
    std::snprintf(buf.data(), buf.size(), "%.*e", precision - 1, std::fabs(d));
    digits.clear();
    const char* p = buf.c_str();
    // Keeps only the digits and so skips the decimal point: 1234.5 at precision 5 prints as
    // 1.2345e+03 and gives "12345" with exponent 3.
    for (; *p && *p != 'e'; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p)))
            digits += *p;
    exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // Trailing zeros carry no value, as the exponent holds the magnitude. At least one digit
    // stays, because GeneralLayout reads digits[0].
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

// With at least 2 digits and the sign always shown, 5 becomes "+05" and -7 becomes "-07".
std::string ExponentText(int e, int minDigits, bool alwaysSign)
{
    std::string s = std::to_string(std::abs(e));
    while (static_cast<int>(s.size()) < minDigits)
        s.insert(s.begin(), '0');
    return (e < 0 ? "-" : (alwaysSign ? "+" : "")) + s;
}

// General layout of given digits: fixed for exponents in [-5, limit), else "d.dddE+xx".
std::string GeneralLayout(bool negative, const std::string& digits, int exponent, int limit, char e)
{
    std::string out = negative ? "-" : "";
    if (exponent >= limit || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += e;
        out += ExponentText(exponent, 2, true);
        return out;
    }
    // For exponent -3 and digits "12", two zeros go after the point: 0.0012.
    if (exponent < 0) {
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        return out;
    }
    // The integer part needs exponent + 1 digits. Digits "12345" with exponent 3 split into
    // 1234.5, and digits "1" with exponent 2 are padded to 100.
    std::string intPart = digits.substr(0, std::min(digits.size(), static_cast<size_t>(exponent + 1)));
    while (static_cast<int>(intPart.size()) < exponent + 1)
        intPart += '0';
    out += intPart;
    if (digits.size() > static_cast<size_t>(exponent + 1))
        out += "." + digits.substr(static_cast<size_t>(exponent + 1));
    return out;
}

std::string SpecialText(double d)
{
    if (std::isnan(d))
        return "NaN";
    return d < 0 ? "-Infinity" : "Infinity";
}

std::string Group(const std::string& intDigits)
{
    std::string out;
    int n = static_cast<int>(intDigits.size());
    for (int i = 0; i < n; ++i) {
        out += intDigits[static_cast<size_t>(i)];
        // `left` counts the digits still to come, so groups are formed from the right: 1234567
        // gets commas after the 1 and the 4.
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += ',';
    }
    return out;
}

// Fixed-point text of |d| with `decimals` places, split at the point.
void Fixed(double d, int decimals, std::string& intPart, std::string& frac)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(d));
    std::string s = buf;
    size_t dot = s.find('.');
    intPart = s.substr(0, dot);
    frac = dot == std::string::npos ? "" : s.substr(dot + 1);
}

// Tells whether rounding left only zeros. Callers use it to drop the minus sign, so -0.001 with
// two places prints 0.00.
bool IsZeroText(const std::string& intPart, const std::string& frac)
{
    return intPart.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
}

std::string CustomFormat(double d, const std::string& pattern)
{
    // Split literal prefix, number pattern and literal suffix.
    size_t first = pattern.find_first_of("0#.,");
    size_t last = pattern.find_last_of("0#.,");
    std::string prefix = pattern.substr(0, first);
    std::string number = pattern.substr(first, last - first + 1);
    std::string suffix = pattern.substr(last + 1);
    // A percent sign outside the number part scales the value: 0.25 with "0%" prints 25%. It has
    // to happen before the digits are made.
    if ((prefix + suffix).find('%') != std::string::npos)
        d *= 100;
    size_t dot = number.find('.');
    std::string intPat = number.substr(0, dot);
    std::string fracPat = dot == std::string::npos ? "" : number.substr(dot + 1);
    bool grouping = intPat.find(',') != std::string::npos;
    int minInt = 0;
    for (char c : intPat)
        minInt += c == '0';
    int minFrac = 0, maxFrac = 0;
    // A 0 makes its place and all places before it required, a # only allows one more. "0#" means
    // one to two places, "#0" exactly two.
    for (char c : fracPat) {
        if (c == '0')
            minFrac = ++maxFrac;
        else if (c == '#')
            ++maxFrac;
    }
    std::string ip, fp;
    Fixed(d, maxFrac, ip, fp);
    // Optional places vanish when they hold trailing zeros: 1.5 with "0.0#" is first 1.50, then
    // 1.5.
    while (static_cast<int>(fp.size()) > minFrac && !fp.empty() && fp.back() == '0')
        fp.pop_back();
    // Leading zeros from snprintf are removed and only as many as the pattern's 0 places demand
    // are put back, so 0.5 with "#.00" prints .50.
    size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "" : ip.substr(nz);
    while (static_cast<int>(ip.size()) < minInt)
        ip.insert(ip.begin(), '0');
    // Grouping comes after the padding, so padded zeros are grouped as well. 1234.5 with
    // "#,##0.00" prints 1,234.50.
    if (grouping)
        ip = Group(ip);
    bool negative = d < 0 && !IsZeroText(ip, fp);
    std::string body = ip + (fp.empty() ? "" : "." + fp);
    if (body.empty())
        body = "0";
    return (negative ? "-" : "") + prefix + body + suffix;
}

// The number after the specifier letter: "F2" gives 2 and a lone letter gives `fallback`. A result
// of -1 tells FormatNumber that the text is no standard specifier.
int Precision(const std::string& format, int fallback)
{
    if (format.size() == 1)
        return fallback;
    for (size_t i = 1; i < format.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(format[i])))
            return -1;
    int p = std::atoi(format.c_str() + 1);
    return p > 99 ? -1 : p;
}

} // namespace

std::string NumberToText(double d)
{
    if (!std::isfinite(d))
        return SpecialText(d);
    if (d == 0)
        return "0";
    std::string digits;
    int exponent = 0;
    // Looks for the fewest digits that read back as the same double; 17 suffice for any double.
    // 0.1 stops at the first round, 1234.5 at the fifth.
    for (int p = 1; p <= 17; ++p) {
        Digits(d, p, digits, exponent);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, d);
        if (std::strtod(buf, nullptr) == d)
            break;
    }
    return GeneralLayout(d < 0, digits, exponent, 15, 'E');
}

std::string FormatNumber(double d, const std::string& format)
{
    if (format.empty())
        return NumberToText(d);
    // Comes before the specifier is looked at, so NaN or an infinity prints as a word even under
    // D, which otherwise refuses non-integers.
    if (!std::isfinite(d))
        return SpecialText(d);
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    // Both conditions must hold: "F2" is standard, while "0.00" starts with no letter and goes to
    // CustomFormat.
    bool standard = std::isalpha(static_cast<unsigned char>(format[0])) && Precision(format, 0) >= 0;
    if (!standard)
        return CustomFormat(d, format);
    std::string ip, fp;
    switch (kind) {
    case 'F':
    case 'N': {
        Fixed(d, Precision(format, 2), ip, fp);
        std::string sign = d < 0 && !IsZeroText(ip, fp) ? "-" : "";
        if (kind == 'N')
            ip = Group(ip);
        return sign + ip + (fp.empty() ? "" : "." + fp);
    }
    case 'P': {
        // The value is scaled here and grouped below: 0.256 with "P1" prints 25.6 %.
        Fixed(d * 100, Precision(format, 2), ip, fp);
        std::string sign = d < 0 && !IsZeroText(ip, fp) ? "-" : "";
        return sign + Group(ip) + (fp.empty() ? "" : "." + fp) + " %";
    }
    case 'D':
    case 'X': {
        // Only whole numbers up to 2^53 in size pass, the range in which a double holds every
        // integer exactly. A value of 1.5 throws.
        if (d != std::trunc(d) || std::fabs(d) > 9007199254740992.0)
            throw HostError("Format specifier was invalid.");
        long long v = static_cast<long long>(d);
        int width = Precision(format, 0);
        std::string s;
        if (kind == 'D') {
            s = std::to_string(v < 0 ? -v : v);
        } else {
            char buf[32];
            // The cast to unsigned makes a negative value print as its 64-bit two's complement, so
            // -1 gives sixteen F digits. The case of the letter sets the case of the digits.
            std::snprintf(buf, sizeof buf, format[0] == 'x' ? "%llx" : "%llX", static_cast<unsigned long long>(v));
            s = buf;
        }
        // Width counts digits without the sign, which is added afterwards: -42 with "D5" prints
        // -00042.
        while (static_cast<int>(s.size()) < width)
            s.insert(s.begin(), '0');
        return (kind == 'D' && v < 0 ? "-" : "") + s;
    }
    case 'E': {
        int p = Precision(format, 6);
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.*e", p, d);
        std::string s = buf;
        size_t e = s.find('e');
        // The exponent is read back and written anew with at least three digits: 1234.5 with "E2"
        // prints 1.23E+003.
        int exp = std::atoi(s.c_str() + e + 1);
        return s.substr(0, e) + (format[0] == 'e' ? "e" : "E") + ExponentText(exp, 3, true);
    }
    case 'G':
    case 'R': {
        int p = kind == 'R' ? 0 : Precision(format, 0);
        if (p == 0)
            return NumberToText(d);
        if (d == 0)
            return "0";
        std::string digits;
        int exponent = 0;
        Digits(d, p, digits, exponent);
        // The precision is also the limit for fixed layout: 1234.5 with "G3" has exponent 3 and so
        // prints 1.23E+03.
        return GeneralLayout(d < 0, digits, exponent, p, format[0] == 'g' ? 'e' : 'E');
    }
    default:
        throw HostError("Format specifier was invalid.");
    }
}

std::string CompositeFormat(const std::string& format, const std::vector<FormatArg>& args)
{
    std::string out;
    size_t i = 0, n = format.size();
    while (i < n) {
        char c = format[i];
        // A closing brace in literal text must be doubled and yields one brace; a single one is an
        // error.
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            throw HostError(BAD_FORMAT);
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // {index[,alignment][:format]}
        ++i;
        auto skipSpaces = [&] {
            while (i < n && format[i] == ' ')
                ++i;
        };
        skipSpaces();
        if (i >= n || !std::isdigit(static_cast<unsigned char>(format[i])))
            throw HostError(BAD_FORMAT);
        size_t index = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(format[i]))) {
            index = index * 10 + static_cast<size_t>(format[i] - '0');
            // The cap keeps the running index from overflowing on a long row of digits; the
            // alignment below has its own cap for the same reason.
            if (index > 1000000)
                throw HostError(BAD_FORMAT);
            ++i;
        }
        skipSpaces();
        int alignment = 0;
        if (i < n && format[i] == ',') {
            ++i;
            skipSpaces();
            bool left = false;
            // A minus means left-aligned. Spaces may stand before it but not between it and the
            // digits.
            if (i < n && format[i] == '-') {
                left = true;
                ++i;
            }
            if (i >= n || !std::isdigit(static_cast<unsigned char>(format[i])))
                throw HostError(BAD_FORMAT);
            while (i < n && std::isdigit(static_cast<unsigned char>(format[i]))) {
                alignment = alignment * 10 + (format[i] - '0');
                if (alignment > 100000)
                    throw HostError(BAD_FORMAT);
                ++i;
            }
            if (left)
                alignment = -alignment;
            skipSpaces();
        }
        std::string spec;
        if (i < n && format[i] == ':') {
            ++i;
            // The specifier runs to the first closing brace, so it can't contain braces itself.
            while (i < n && format[i] != '}') {
                if (format[i] == '{')
                    throw HostError(BAD_FORMAT);
                spec += format[i++];
            }
        }
        if (i >= n || format[i] != '}')
            throw HostError(BAD_FORMAT);
        ++i;
        // Tested only once the whole item has parsed, so a malformed item reports the format error
        // even when its index is too large.
        if (index >= args.size())
            throw HostError("Index (zero based) must be greater than or equal to zero and less than the size of "
                            "the argument list.");
        const FormatArg& a = args[index];
        // The specifier affects numbers only; a text argument goes in as it is.
        std::string text = a.isNumber ? FormatNumber(a.number, spec) : a.text;
        // Width counts characters, not bytes of their UTF-8 form.
        int chars = 0;
        // Continuation bytes have the top bits 10 and are skipped, so a two-byte letter counts as
        // one.
        for (unsigned char ch : text)
            chars += (ch & 0xC0) != 0x80;
        // "ab" in {0,5} gets three spaces in front, in {0,-5} three behind. Text longer than the
        // width gives a negative pad and is never cut.
        int pad = std::abs(alignment) - chars;
        if (pad > 0 && alignment > 0)
            out.append(static_cast<size_t>(pad), ' ');
        out += text;
        if (pad > 0 && alignment < 0)
            out.append(static_cast<size_t>(pad), ' ');
    }
    return out;
}

} // namespace game
