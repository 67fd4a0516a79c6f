// "Game.WebPMapLoader": the streamed map tiles (map/webp_map_loader.h). Created attached to a
// scene object; scripts set the configuration fields, then call Init once, Load per map.
#include "map/webp_map_loader.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/map_wraps.h"
#include "script_host/bindings/resource_types.h"

namespace game {

// Each entry points straight at a member of WebPMapLoader, with no lambda in between. Changing a
// field's type or a method's parameters there changes the script interface too, and the generated
// declarations have to follow.
const ClassDef& WebPMapLoaderWrap::Def()
{
    using W = WebPMapLoader;
    // `W` only shortens the member pointers; scripts see the quoted names. No constructor entry is
    // listed, because a loader is made by attaching it. The base is named by its script name, so
    // the table of Stage.GameBehaviour has to be registered before this one. The methods carry no
    // Args labels, so nothing in this table names their parameters.
    static const ClassDef def = ClassBinding<W>("Game", "WebPMapLoader")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&W::tilePath>("tilePath")
                                    .Field<&W::smallMapPath>("smallMapPath")
                                    .Field<&W::backLayerPath>("backLayerPath")
                                    .Field<&W::cellSource>("cellSource")
                                    .Field<&W::loaderPriority>("loaderPriority")
                                    .Field<&W::singleWebpLoad>("singleWebpLoad")
                                    .Field<&W::multiLoad>("multiLoad")
                                    .Field<&W::hasAlpha>("hasAlpha")
                                    .Field<&W::backLayerChangeHeight>("backLayerChangeHeight")
                                    .Field<&W::backLayerWidth>("backLayerWidth")
                                    .Field<&W::backLayerHeight>("backLayerHeight")
                                    .Field<&W::backLayerOffset>("backLayerOffset")
                                    .Field<&W::alphaShader>("alphaShader")
                                    .Field<&W::normalShader>("normalShader")
                                    .Method<&W::Init>("Init")
                                    .Method<&W::Load>("Load")
                                    .Method<&W::UnLoad>("UnLoad")
                                    .Method<&W::GetTileRes>("GetTileRes")
                                    .Build();
    return def;
}

} // namespace game
