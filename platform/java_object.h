#pragma once
// Host-side proxies of Java objects and classes: what host code and scripts hold. A proxy owns
// one reference of the bridge that made it and gives it back exactly once: at `Dispose` (after
// which the proxy is none and every call on it fails), or when the last handle goes.
//
// Typed calls take the result type as a type record: one of `JavaTypes` (Boolean, Int32, Int64,
// Single, Double, String), the proxy types (a Java object result becomes a new proxy), or none
// (the result is dropped). A result that does not fit the type is a host failure. Script values
// cross as: booleans, strings, none as null, numbers as int when they are whole and fit 32
// bits and as double otherwise, proxies as their references.
#include <memory>
#include <string>

#include "platform/java_bridge.h"
#include "script_host/bind_value.h"
#include "stage/object.h"

namespace game {

// Type records of the primitive results; scripts reach them by name (`Stage.Type.GetType`).
struct JavaTypes {
    static const stage::TypeInfo& Boolean();
    static const stage::TypeInfo& Int32();
    static const stage::TypeInfo& Int64();
    static const stage::TypeInfo& Single();
    static const stage::TypeInfo& Double();
    static const stage::TypeInfo& String();
};

class JavaObject : public stage::Object {
    STAGE_OBJECT(JavaObject, stage::Object)
public:
    // Adopts `ref`, which `bridge` made.
    JavaObject(std::shared_ptr<JavaBridge> bridge, JavaRef ref);
    ~JavaObject() override;

    // `new className(args...)` on the bridge of the process.
    static stage::Ref<JavaObject> New(const std::string& className, const VarArray& args);

    JavaRef ref() const { return handle; }
    bool isReleased() const { return !handle; }

    // The instance method `javaMethod` with `args`, its result as `resultType`.
    VarValue Call(const stage::TypeInfo* resultType, const std::string& javaMethod, const VarArray& args);
    // The same with the result converted by its own kind (object results as proxies).
    VarValue CallUntyped(const std::string& javaMethod, const VarArray& args);
    // Host form: Java values in and out (an object result is a reference the caller releases).
    JavaValue CallJava(const std::string& javaMethod, const JavaArgs& args);

    // The generic operation "Call" of calls by name: the type argument first.
    VarValue CallTyped(std::shared_ptr<stage::TypeInfo> resultType, const std::string& javaMethod, VarArray args)
    {
        return Call(resultType.get(), javaMethod, args);
    }

    // Gives the reference back now (once) and makes the proxy none.
    void Dispose();
    void DestroyNow() override;

    // Conversions of the rules above.
    static JavaValue ToJava(const VarValue& value);
    static JavaArgs ToJava(const VarArray& values);
    // Converts (and takes ownership of any reference in) `value`.
    static VarValue FromJava(const std::shared_ptr<JavaBridge>& bridge, JavaValue value,
                             const stage::TypeInfo* resultType);

protected:
    JavaBridge& Bridge(const char* op) const;

    std::shared_ptr<JavaBridge> bridge;
    JavaRef handle;
};

class JavaClass : public JavaObject {
    STAGE_OBJECT(JavaClass, JavaObject)
public:
    JavaClass(std::shared_ptr<JavaBridge> bridge, JavaRef ref, std::string className);

    // Opens `className` on the bridge of the process (JavaError when it cannot).
    static stage::Ref<JavaClass> Open(const std::string& className);

    const std::string& className() const { return name; }

    VarValue CallStatic(const stage::TypeInfo* resultType, const std::string& method, const VarArray& args);
    VarValue CallStaticUntyped(const std::string& method, const VarArray& args);
    VarValue GetStatic(const stage::TypeInfo* resultType, const std::string& field);
    VarValue GetStaticUntyped(const std::string& field);

    // The generic operations "CallStatic" and "GetStatic" of calls by name.
    VarValue CallStaticTyped(std::shared_ptr<stage::TypeInfo> resultType, const std::string& method, VarArray args)
    {
        return CallStatic(resultType.get(), method, args);
    }
    VarValue GetStaticTyped(std::shared_ptr<stage::TypeInfo> resultType, const std::string& field)
    {
        return GetStatic(resultType.get(), field);
    }

    JavaValue CallStaticJava(const std::string& method, const JavaArgs& args);
    JavaValue GetStaticJava(const std::string& field);

private:
    std::string name;
};

// The binding tables of the proxies ("Stage.JavaObject", "Stage.JavaClass"), from which their
// script classes, declarations and calls by name are made (java_object_binding.cpp).
struct ClassDef;
const ClassDef& JavaObjectBinding();
const ClassDef& JavaClassBinding();
// Makes the proxies' operations reachable by name (`DynCaller`) before any script registration.
void RecordJavaBindings();

} // namespace game
