// "Game.RequestBase": the common part of resource requests.
#include "resources/request_base.h"
#include "script_host/bindings/resource_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

const ClassDef& RequestBaseWrap::Def()
{
    static const ClassDef def = ClassBinding<RequestBase>("Game", "RequestBase")
                                    .Ctor<CtorArgs<>, CtorArgs<AssetPriority>>()
                                    .Field<&RequestBase::priority>("priority")
                                    .Getter<&RequestBase::loadCount>("loadCount")
                                    .Getter<&RequestBase::error>("error")
                                    .Getter<&RequestBase::maxCount>("maxCount")
                                    .Getter<&RequestBase::loadSize>("loadSize")
                                    .Getter<&RequestBase::maxSize>("maxSize")
                                    .Getter<&RequestBase::isLoading>("isLoading")
                                    .Getter<&RequestBase::isDone>("isDone")
                                    .Getter<&RequestBase::progress>("progress")
                                    .Method<&RequestBase::Abort>("Abort")
                                    .Method<&RequestBase::RecordError>("RecordError")
                                    .Build();
    return def;
}

} // namespace game
