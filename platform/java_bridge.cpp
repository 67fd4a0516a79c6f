/*
 * Turns Java values into text by visiting the variant, and keeps the process-wide bridge in a slot
 * that starts with a desktop bridge whose lookups, calls and object creation throw JavaError.
 */
#include "platform/java_bridge.h"

#include <cstdio>

namespace game {

std::string JavaValueText(const JavaValue& value)
{
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return Number(f); }
        std::string operator()(double d) const { return Number(d); }
        // The quotes keep the string "null" apart from a null value and "5" from the number 5.
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(JavaRef r) const { return "object#" + std::to_string(r.id); }
        static std::string Number(double d)
        {
            char buf[32];
            // 17 significant digits tell any two doubles apart; a float is widened first, so 0.1f
            // reads 0.10000000149011612. The longest result, about 24 characters, fits the buffer.
            std::snprintf(buf, sizeof buf, "%.17g", d);
            return buf;
        }
    };
    return std::visit(Visitor{}, value);
}

namespace {

std::shared_ptr<JavaBridge>& Slot()
{
    static std::shared_ptr<JavaBridge> current = std::make_shared<DesktopJavaBridge>();
    return current;
}

} // namespace

const std::shared_ptr<JavaBridge>& JavaBridge::Current() { return Slot(); }

void JavaBridge::Install(std::shared_ptr<JavaBridge> bridge)
{
    // Null falls back to a new desktop bridge, so callers of Current can dereference it unchecked.
    Slot() = bridge ? std::move(bridge) : std::make_shared<DesktopJavaBridge>();
}

JavaRef DesktopJavaBridge::FindClass(const std::string&) { throw JavaError(NOT_ANDROID); }
JavaValue DesktopJavaBridge::GetStaticField(JavaRef, const std::string&) { throw JavaError(NOT_ANDROID); }
JavaValue DesktopJavaBridge::CallStatic(JavaRef, const std::string&, const JavaArgs&) { throw JavaError(NOT_ANDROID); }
JavaValue DesktopJavaBridge::Call(JavaRef, const std::string&, const JavaArgs&) { throw JavaError(NOT_ANDROID); }
JavaRef DesktopJavaBridge::NewObject(const std::string&, const JavaArgs&) { throw JavaError(NOT_ANDROID); }

} // namespace game
