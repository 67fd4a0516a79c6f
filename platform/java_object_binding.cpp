// The binding tables of the Java proxies. Calls by name (`SystemSDK.JavaCaller`, `DynCaller`)
// reach their generic operations: "Call" of an object, "CallStatic" and "GetStatic" of a class,
// each with the result type as its one type argument.
#include "platform/java_object.h"
#include "script_host/bind_class.h"

namespace game {

const ClassDef& JavaObjectBinding()
{
    static const ClassDef def =
        ClassBinding<JavaObject>("Stage", "JavaObject")
            .Ctor<CtorFn<[](const std::string& className) { return JavaObject::New(className, {}); }>,
                  CtorFn<[](const std::string& className, VarArray args) { return JavaObject::New(className, args); }>>()
            .Getter<&JavaObject::isReleased>("isReleased")
            .Method<&JavaObject::CallUntyped>("Call")
            .Method<&JavaObject::Dispose>("Dispose")
            .Generic<&JavaObject::CallTyped>("Call")
            .Build();
    return def;
}

const ClassDef& JavaClassBinding()
{
    static const ClassDef def =
        ClassBinding<JavaClass>("Stage", "JavaClass")
            .Base("JavaObject")
            .Ctor<CtorFn<[](const std::string& className) { return JavaClass::Open(className); }>>()
            .Getter<&JavaClass::className>("className")
            .Method<&JavaClass::CallStaticUntyped>("CallStatic")
            .Method<&JavaClass::GetStaticUntyped>("GetStatic")
            .Generic<&JavaClass::CallStaticTyped>("CallStatic")
            .Generic<&JavaClass::GetStaticTyped>("GetStatic")
            .Build();
    return def;
}

void RecordJavaBindings()
{
    static const bool recorded = [] {
        RecordBoundMembers(JavaObjectBinding());
        RecordBoundMembers(JavaClassBinding());
        return true;
    }();
    (void)recorded;
}

} // namespace game
