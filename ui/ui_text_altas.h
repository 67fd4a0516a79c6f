#pragma once
// The picture atlas of rich texts: named UI rectangles whose object names a text's characters
// are matched against; a matched name is laid out as a copy of its entry.
//
// `names` is built on first use and then kept: entries added or renamed afterwards are seen
// only after `GenerateDic` runs again. Main thread only.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "stage/behaviour.h"
#include "stage/ui_rect.h"

namespace ui {

class UITextAltas : public stage::GameBehaviour {
    STAGE_COMPONENT(UITextAltas, stage::GameBehaviour)
public:
    UITextAltas() = default;

    // The entries in list order (set up with the scene); each one's object name is its token.
    std::vector<stage::Ref<stage::UIRect>> _altas;
    std::unordered_map<std::string, stage::Ref<stage::UIRect>> altasDic;
    std::vector<std::string> names;

    // Rebuilds `names` and `altasDic` from `_altas`; a later entry of the same name wins in the map.
    void GenerateDic();
    // `names`, generated first when empty.
    const std::vector<std::string>& GetMatchNames();
    // The same names as code points (what the layout compares), kept in step with `names`.
    const std::vector<std::u32string>& GetMatchNames32();
    // The mapped entry's object; none when the name is unknown or the entry is gone.
    stage::Ref<stage::Scenode> onMatch(const std::string& name) const;

    void CopyFrom(const stage::Component& source) override;

private:
    std::vector<std::u32string> names32;
};

} // namespace ui
