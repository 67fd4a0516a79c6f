// "Game.DownloadRequest": a request to download bundles into the cache; made by ResLoader.
#include "resources/download_request.h"
#include "script_host/bindings/resource_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

// Describes a bundle download request to scripts: a completion-style callback field, a flag and a
// text form. It adds no constructor entry, so scripts work with requests handed to them.
const ClassDef& DownloadRequestWrap::Def()
{
    // The Args line names the callback's own parameter, so declarations show request instead of
    // arg0.
    static const ClassDef def = ClassBinding<DownloadRequest>("Game", "DownloadRequest")
                                    .Base("RequestBase")
                                    .Field<&DownloadRequest::callback>("callback")
                                        .Args("callback(request)")
                                    .Field<&DownloadRequest::containDownloaded>("containDownloaded")
                                    .Method<&DownloadRequest::ToString>("ToString")
                                        .Doc("Every row's url followed by one blank.")
                                    .Build();
    return def;
}

} // namespace game
