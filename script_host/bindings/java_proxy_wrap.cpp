// "Stage.JavaObject" and "Stage.JavaClass": the proxies of Java objects and classes. Their
// binding tables live beside the proxies (platform/java_object_binding.cpp), where the host's
// own calls by name also find them before any script registration.
#include "platform/java_object.h"
#include "script_host/bindings/wraps.h"

namespace game {

const ClassDef& JavaObjectWrap::Def() { return JavaObjectBinding(); }
const ClassDef& JavaClassWrap::Def() { return JavaClassBinding(); }

} // namespace game
