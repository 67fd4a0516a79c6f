#pragma once
// The platform's Java bridge: what the host needs of the Java side of an Android player. Open a
// class by name, read a static field, call a static method, call an instance method, create an
// object, release a reference.
//
// References: every `JavaRef` a bridge hands out (a class from `FindClass`, an object from
// `NewObject`, an object inside a result) is a new reference that its receiver releases exactly
// once with `Release`. `JavaObject` (java_object.h) does that for host code and scripts.
//
// Failures: a Java exception, a missing class, field or method, or a call on a released
// reference raises `JavaError` with the Java side's text; the bridge stays usable.
//
// `JavaBridge::Current()` is the bridge of the process: the desktop one (below) unless an
// Android player, or a test acting as one, installs another. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "util/host_error.h"

namespace game {

// A reference on a Java object or class; id 0 is Java's null.
struct JavaRef {
    std::uint64_t id = 0;
    explicit operator bool() const noexcept { return id != 0; }
    friend bool operator==(JavaRef a, JavaRef b) noexcept { return a.id == b.id; }
};

// A Java value: null, a primitive, a string, or an object reference.
using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, JavaRef>;
using JavaArgs = std::vector<JavaValue>;

// The Java side refused an operation (its exception text), or there is no Java side.
class JavaError : public HostError {
public:
    using HostError::HostError;
};

// Readable text of a Java value, for logs and error texts.
std::string JavaValueText(const JavaValue& value);

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    // True on a player with a Java side to talk to.
    virtual bool IsAvailable() const = 0;

    virtual JavaRef FindClass(const std::string& className) = 0;
    virtual JavaValue GetStaticField(JavaRef cls, const std::string& field) = 0;
    virtual JavaValue CallStatic(JavaRef cls, const std::string& method, const JavaArgs& args) = 0;
    // The instance method `method` of `obj` with `args`.
    virtual JavaValue Call(JavaRef obj, const std::string& method, const JavaArgs& args) = 0;
    virtual JavaRef NewObject(const std::string& className, const JavaArgs& args) = 0;
    // Gives back one reference; null is ignored.
    virtual void Release(JavaRef ref) = 0;

    // The bridge of the process (never none).
    static const std::shared_ptr<JavaBridge>& Current();
    // Installs `bridge` (none: back to the desktop bridge). Proxies made before keep the bridge
    // that made their references.
    static void Install(std::shared_ptr<JavaBridge> bridge);
};

// A player without Java (desktop, iOS): no Java side; every operation raises "not Android".
class DesktopJavaBridge final : public JavaBridge {
public:
    static constexpr const char* NOT_ANDROID = "JavaError: not Android: this player has no Java side";

    bool IsAvailable() const override { return false; }
    JavaRef FindClass(const std::string& className) override;
    JavaValue GetStaticField(JavaRef cls, const std::string& field) override;
    JavaValue CallStatic(JavaRef cls, const std::string& method, const JavaArgs& args) override;
    JavaValue Call(JavaRef obj, const std::string& method, const JavaArgs& args) override;
    JavaRef NewObject(const std::string& className, const JavaArgs& args) override;
    void Release(JavaRef) override {}
};

} // namespace game
