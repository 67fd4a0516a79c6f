/*
 * Backs the marshalling templates with text-to-number and number-to-text conversion, plus the
 * error thrown when a generic value cannot convert.
 */
#include "script_host/bind_marshal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game::marshal_detail {

void ThrowConvert(const VarValue& v, const char* to)
{
    // Indexed by the variant's active alternative, so the order here must match it.
    static const char* const kinds[] = {"none", "boolean", "number", "string", "array", "object"};
    std::string from = kinds[v.v.index()];
    if (v.IsObject() && v.Object().Type() != nullptr)
        from = v.Object().Type()->Name();
    throw HostError("InvalidCastException: cannot convert " + from + " to " + to);
}

double ParseNumber(const std::string& s)
{
    const char* begin = s.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    char* end = nullptr;
    double d = std::strtod(begin, &end);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    // Blank text leaves end at begin and throws; "12 " passes, "12px" throws.
    if (end == begin || end == nullptr || *end != '\0')
        throw HostError("FormatException: \"" + s + "\" is not a number");
    return d;
}

std::string NumberText(double d)
{
    // Whole values print without a fraction or exponent: 3.0 gives "3".
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
    char buf[32];
    // Seventeen significant digits let a finite double survive being parsed back.
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

} // namespace game::marshal_detail
