// "Game.EditorUtility": the editor-only functions as the player answers them (nothing).
#include "diagnostics/editor_utility.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

// Registers the class as a host type, then describes an empty constructor and four static
// functions in one table. The table is built on the first call of Def and shared by later calls.
// The functions are bound directly, so their arguments and results pass with no check or adapter
// here.
BIND_HOST_TYPE(game::EditorUtility, "EditorUtility", nullptr)

namespace game {

const ClassDef& EditorUtilityWrap::Def()
{
    static const ClassDef def = ClassBinding<EditorUtility>("Game", "EditorUtility")
                                    .Ctor<CtorArgs<>>()
                                    .Static<&EditorUtility::GetTemplatePath>("GetTemplatePath")
                                    .Static<&EditorUtility::ConnectScenodeToTemplate>("ConnectScenodeToTemplate")
                                    .Static<&EditorUtility::WriteAllText>("WriteAllText")
                                    .Static<&EditorUtility::ReadAllText>("ReadAllText")
                                    .Build();
    return def;
}

} // namespace game
