// "Game.ArrayHelper": element access to host arrays scripts hold as objects.
#include "script_host/array_helper.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

// Gives scripts static functions to measure, read and write host arrays, since such an array
// reaches them as an object. The table is built once, on the first call.
const ClassDef& ArrayHelperWrap::Def()
{
    // There is no constructor and no instance method here; the array is passed as the first
    // argument each time.
    static const ClassDef def = ClassBinding<ArrayHelper>("Game", "ArrayHelper")
                                    .Static<&ArrayHelper::GetArrayLength>("GetArrayLength")
                                        .Args("array")
                                        .Doc("The length of an array; 0 for none.")
                                    .Static<&ArrayHelper::GetArrayValue>("GetArrayValue")
                                        .Args("array", "index")
                                    .Static<&ArrayHelper::SetArrayValue>("SetArrayValue")
                                        .Args("array", "index", "value")
                                    .Build();
    return def;
}

} // namespace game
