/*
 * Carries script values to Java and Java results back, around proxies that each own one bridge
 * reference. A call converts its arguments with ToJava, passes the released check in Bridge, runs
 * on the bridge that made the reference, and hands the raw result to FromJava, which must either
 * wrap or release any reference in it. The result type is picked by comparing the addresses of the
 * shared type records. Dispose clears the handle, after which calls raise JavaError.
 */
#include "platform/java_object.h"

#include <cmath>
#include <limits>
#include <optional>

#include "stage/engine_log.h"

namespace game {

const stage::TypeInfo& JavaTypes::Boolean()
{
    // FromJava compares record addresses, so this one static instance is what identifies Boolean;
    // a second record with the same name would not match.
    static const stage::TypeInfo info{"Boolean", nullptr};
    return info;
}
const stage::TypeInfo& JavaTypes::Int32()
{
    static const stage::TypeInfo info{"Int32", nullptr};
    return info;
}
const stage::TypeInfo& JavaTypes::Int64()
{
    static const stage::TypeInfo info{"Int64", nullptr};
    return info;
}
const stage::TypeInfo& JavaTypes::Single()
{
    static const stage::TypeInfo info{"Single", nullptr};
    return info;
}
const stage::TypeInfo& JavaTypes::Double()
{
    static const stage::TypeInfo info{"Double", nullptr};
    return info;
}
const stage::TypeInfo& JavaTypes::String()
{
    static const stage::TypeInfo info{"String", nullptr};
    return info;
}

namespace {

// The records exist from start-up, so that scripts find them by name before any typed call.
[[maybe_unused]] const bool typesMade = [] {
    JavaTypes::Boolean();
    JavaTypes::Int32();
    JavaTypes::Int64();
    JavaTypes::Single();
    JavaTypes::Double();
    JavaTypes::String();
    return true;
}();

// A reference inside a value that is not wanted is given back at once.
void Drop(JavaBridge& bridge, const JavaValue& value)
{
    if (const JavaRef* r = std::get_if<JavaRef>(&value))
        bridge.Release(*r);
}

[[noreturn]] void Mismatch(const JavaValue& value, const stage::TypeInfo& wanted)
{
    throw HostError(std::string("InvalidCastException: the Java result ") + JavaValueText(value) + " is not a " +
                    wanted.Name());
}

// Bools and strings give nothing, so they are not read as numbers. A long beyond 2^53 may be
// rounded: 9007199254740993 comes out as 9007199254740992.
std::optional<double> NumberOf(const JavaValue& v)
{
    if (const auto* i = std::get_if<std::int32_t>(&v))
        return *i;
    if (const auto* l = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*l);
    if (const auto* f = std::get_if<float>(&v))
        return *f;
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    return std::nullopt;
}

} // namespace

// ---- JavaObject ----

JavaObject::JavaObject(std::shared_ptr<JavaBridge> bridge_, JavaRef ref) : bridge(std::move(bridge_)), handle(ref) {}

JavaObject::~JavaObject()
{
    if (handle && bridge) {
        try {
            bridge->Release(handle);
        } catch (const std::exception& e) {
            // A destructor cannot pass the failure on; the reference is lost to the Java side.
            stage::EngineLog::LogError(std::string("releasing a Java reference failed: ") + e.what());
        }
    }
}

stage::Ref<JavaObject> JavaObject::New(const std::string& className, const VarArray& args)
{
    // One copy of the pointer serves both the creation and the proxy, so the reference goes back
    // to the bridge that made it even if Install swaps the current one.
    std::shared_ptr<JavaBridge> bridge = JavaBridge::Current();
    JavaRef ref = bridge->NewObject(className, ToJava(args));
    if (!ref)
        throw JavaError("JavaError: new " + className + " gave null");
    return stage::MakeRef<JavaObject>(bridge, ref);
}

JavaBridge& JavaObject::Bridge(const char* op) const
{
    // The op name only shapes the error text; a null handle is the single sign of a released
    // proxy.
    if (!handle)
        throw JavaError(std::string("JavaError: ") + op + " on a released Java object");
    return *bridge;
}

JavaValue JavaObject::CallJava(const std::string& javaMethod, const JavaArgs& args)
{
    return Bridge("Call").Call(handle, javaMethod, args);
}

VarValue JavaObject::Call(const stage::TypeInfo* resultType, const std::string& javaMethod, const VarArray& args)
{
    // Arguments are converted before CallJava checks the handle, so a bad argument is reported
    // ahead of a released proxy.
    return FromJava(bridge, CallJava(javaMethod, ToJava(args)), resultType);
}

VarValue JavaObject::CallUntyped(const std::string& javaMethod, const VarArray& args)
{
    return FromJava(bridge, CallJava(javaMethod, ToJava(args)), &JavaObject::StaticType());
}

void JavaObject::Dispose()
{
    if (handle) {
        // The handle is cleared before the bridge call, so if Release throws, neither a second
        // Dispose nor the destructor gives the same reference back twice.
        const JavaRef ref = handle;
        handle = JavaRef{};
        bridge->Release(ref);
    }
    // The proxy stays an ordinary object to scripts (not a destroyed engine object): its
    // `isReleased` reads true and its calls raise "released Java object".
}

void JavaObject::DestroyNow() { Dispose(); }

JavaValue JavaObject::ToJava(const VarValue& value)
{
    if (value.IsNone())
        return std::monostate{};
    if (value.IsBool())
        return value.Bool();
    if (value.IsString())
        return value.String();
    if (value.IsNumber()) {
        const double d = value.Number();
        // The range test comes before the cast because converting an out-of-range double to int is
        // undefined. So 3.0 goes as int 3, while 2.5 and 2147483648 stay doubles.
        if (std::isfinite(d) && std::trunc(d) == d && d >= std::numeric_limits<std::int32_t>::min() &&
            d <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(d);
        return d;
    }
    if (value.IsObject()) {
        if (JavaObject* o = value.Object().As<JavaObject>()) {
            if (!o->handle)
                throw JavaError("JavaError: a released Java object passed as an argument");
            // Lends the reference: the proxy still owns it and will release it.
            return o->handle;
        }
        throw HostError(std::string("ArgumentException: a ") + value.Object().Type()->Name() +
                        " cannot be passed to Java");
    }
    throw HostError("ArgumentException: arrays cannot be passed to Java");
}

JavaArgs JavaObject::ToJava(const VarArray& values)
{
    JavaArgs out;
    out.reserve(values.size());
    for (const VarValue& v : values)
        out.push_back(ToJava(v));
    return out;
}

VarValue JavaObject::FromJava(const std::shared_ptr<JavaBridge>& bridge, JavaValue value,
                              const stage::TypeInfo* resultType)
{
    // With no result type a returned reference has no owner, so it must be released here.
    if (resultType == nullptr) {
        Drop(*bridge, value);
        return VarValue();
    }
    if (resultType->IsA(JavaObject::StaticType())) {
        // Untyped and object results: primitives keep their kind, objects become proxies.
        if (const JavaRef* r = std::get_if<JavaRef>(&value)) {
            if (!*r)
                return VarValue();
            stage::Ref<JavaObject> proxy = stage::MakeRef<JavaObject>(bridge, *r);
            return VarValue(HostObject::From(proxy));
        }
        if (std::holds_alternative<std::monostate>(value))
            return VarValue();
        // A record derived from JavaObject takes objects and null only; the primitives below pass
        // just for JavaObject itself.
        if (resultType != &JavaObject::StaticType())
            Mismatch(value, *resultType);
        if (const bool* b = std::get_if<bool>(&value))
            return VarValue(*b);
        if (const std::string* s = std::get_if<std::string>(&value))
            return VarValue(*s);
        // Null, references, bools and strings have returned above, leaving the four number kinds,
        // for which NumberOf gives a value.
        return VarValue(*NumberOf(value));
    }
    // The wanted type is not a proxy, so the reference is released before the throw; the value
    // keeps its id, which the error text prints.
    if (std::holds_alternative<JavaRef>(value)) {
        Drop(*bridge, value);
        Mismatch(value, *resultType);
    }
    if (resultType == &JavaTypes::Boolean()) {
        if (const bool* b = std::get_if<bool>(&value))
            return VarValue(*b);
        Mismatch(value, *resultType);
    }
    if (resultType == &JavaTypes::String()) {
        if (const std::string* s = std::get_if<std::string>(&value))
            return VarValue(*s);
        if (std::holds_alternative<std::monostate>(value))
            return VarValue();
        Mismatch(value, *resultType);
    }
    if (resultType == &JavaTypes::Int32() || resultType == &JavaTypes::Int64() || resultType == &JavaTypes::Single() ||
        resultType == &JavaTypes::Double()) {
        std::optional<double> n = NumberOf(value);
        if (!n)
            Mismatch(value, *resultType);
        // Int32 takes only a Java int: a long 5 or a double 5.0 raises the mismatch and is not
        // narrowed.
        if (resultType == &JavaTypes::Int32() && !std::holds_alternative<std::int32_t>(value))
            Mismatch(value, *resultType);
        return VarValue(*n);
    }
    throw HostError(std::string("ArgumentException: ") + resultType->Name() + " is not a Java result type");
}

// ---- JavaClass ----

JavaClass::JavaClass(std::shared_ptr<JavaBridge> bridge_, JavaRef ref, std::string className)
    : JavaObject(std::move(bridge_), ref), name(std::move(className))
{
}

stage::Ref<JavaClass> JavaClass::Open(const std::string& className)
{
    std::shared_ptr<JavaBridge> bridge = JavaBridge::Current();
    JavaRef ref = bridge->FindClass(className);
    // A null class stops here, so no proxy starts out looking released.
    if (!ref)
        throw JavaError("java.lang.ClassNotFoundException: " + className);
    return stage::MakeRef<JavaClass>(bridge, ref, className);
}

JavaValue JavaClass::CallStaticJava(const std::string& method, const JavaArgs& args)
{
    // The check runs first, so a disposed class raises JavaError and its null handle does not
    // reach the bridge.
    return Bridge("CallStatic").CallStatic(handle, method, args);
}

JavaValue JavaClass::GetStaticJava(const std::string& field) { return Bridge("GetStatic").GetStaticField(handle, field); }

VarValue JavaClass::CallStatic(const stage::TypeInfo* resultType, const std::string& method, const VarArray& args)
{
    return FromJava(bridge, CallStaticJava(method, ToJava(args)), resultType);
}

VarValue JavaClass::CallStaticUntyped(const std::string& method, const VarArray& args)
{
    return FromJava(bridge, CallStaticJava(method, ToJava(args)), &JavaObject::StaticType());
}

VarValue JavaClass::GetStatic(const stage::TypeInfo* resultType, const std::string& field)
{
    return FromJava(bridge, GetStaticJava(field), resultType);
}

VarValue JavaClass::GetStaticUntyped(const std::string& field)
{
    return FromJava(bridge, GetStaticJava(field), &JavaObject::StaticType());
}

} // namespace game
