#pragma once
// Editor-only functions as the player has them: there is no editor, so templates are never
// found or connected and the editor's file access does nothing. Scripts call them and cope
// with the empty results.
#include <optional>
#include <string>

#include "stage/scenode.h"

namespace game {

class EditorUtility {
public:
    static std::optional<std::string> GetTemplatePath(const stage::Ref<stage::Scenode>&) { return std::nullopt; }
    static stage::Ref<stage::Scenode> ConnectScenodeToTemplate(const stage::Ref<stage::Scenode>&,
                                                               const stage::Ref<stage::Scenode>&)
    {
        return {};
    }
    static void WriteAllText(const std::string&, const std::string&) {}
    static std::optional<std::string> ReadAllText(const std::string&) { return std::nullopt; }
};

} // namespace game
