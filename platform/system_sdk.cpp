#include "platform/system_sdk.h"

#include "platform/sdk_message.h"
#include "script_host/dyn_caller.h"
#include "script_host/platform.h"
#include "stage/engine_log.h"

namespace game {

stage::Ref<JavaObject> SystemSDK::GetJavaObject(const std::string& className,
                                                const std::optional<std::string>& classField,
                                                const std::string& classMethod)
{
    if (!Platform::IsAndroid())
        return nullptr;
    if (!javaobjects)
        javaobjects = std::make_unique<JavaObjects>();
    // The class name alone is the key: the first call decides what is cached.
    if (auto it = javaobjects->find(className); it != javaobjects->end())
        return it->second;

    // The class handle goes when `cls` does, also when the field read or the call throws.
    stage::Ref<JavaClass> cls = JavaClass::Open(className);
    const std::shared_ptr<JavaBridge> bridge = JavaBridge::Current();
    JavaValue value = classField && !classField->empty() ? cls->GetStaticJava(*classField)
                                                         : cls->CallStaticJava(classMethod, {});
    cls->Dispose();
    stage::Ref<JavaObject> obj;
    if (const JavaRef* ref = std::get_if<JavaRef>(&value)) {
        if (*ref)
            obj = stage::MakeRef<JavaObject>(bridge, *ref);
    } else if (!std::holds_alternative<std::monostate>(value)) {
        throw JavaError("JavaError: " + className + "." + (classField && !classField->empty() ? *classField : classMethod) +
                        " gave " + JavaValueText(value) + ", not a Java object");
    }
    (*javaobjects)[className] = obj;
    return obj;
}

VarValue SystemSDK::JavaCaller(const std::string& className, const std::optional<std::string>& classField,
                               const std::string& classMethod, const std::string& methodName,
                               const std::string& javaMethod, std::shared_ptr<stage::TypeInfo> genericType,
                               const VarArray& args)
{
    stage::Ref<JavaObject> obj = GetJavaObject(className, classField, classMethod);
    if (stage::IsNone(obj.Get()))
        return VarValue();
    // The proxies' operations are reachable by name before (and after) any script registration:
    // the package check calls through here before the script engine exists.
    RecordJavaBindings();
    std::vector<const stage::TypeInfo*> generic;
    if (genericType)
        generic.push_back(genericType.get());
    return DynCaller::Invoke(nullptr, HostObject::From(obj), methodName, generic,
                             VarArray{VarValue(javaMethod), VarValue(args)});
}

std::int32_t SystemSDK::DeliverMessage(const std::string& msgJson)
{
    const std::int32_t type = GetMsgType(msgJson);
    // Copies: a listener may replace or clear the events while it runs.
    if (auto listener = onMessage) {
        stage::EngineLog::Log("Send to ts");
        listener(msgJson);
    }
    if (auto listener = onCsMessage)
        listener(type, msgJson);
    return type;
}

void SystemSDK::Destroy()
{
    if (auto listener = onDestroy)
        listener();
    if (javaobjects) {
        // Taken out first: a release may not find the cache half cleared.
        std::unique_ptr<JavaObjects> cache = std::move(javaobjects);
        for (auto& [name, obj] : *cache)
            if (obj)
                obj->Dispose();
    }
    onMessage = nullptr;
    onApplicationPause = nullptr;
    onDestroy = nullptr;
    onPressQuitKey = nullptr;
    onCsMessage = nullptr;
    onKeyDown = nullptr;
}

} // namespace game
