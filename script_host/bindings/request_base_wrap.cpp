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
                                        .Args()
                                        .Args("priority")
                                    .Field<&RequestBase::priority>("priority")
                                    .Getter<&RequestBase::loadCount>("loadCount")
                                        .Doc("Entries finished without error.")
                                    .Getter<&RequestBase::error>("error")
                                        .Doc("`noAssetError` when set, else the load error.")
                                    .Getter<&RequestBase::maxCount>("maxCount")
                                        .Doc("Entries to work on.")
                                    .Getter<&RequestBase::loadSize>("loadSize")
                                        .Doc("Bytes done.")
                                    .Getter<&RequestBase::maxSize>("maxSize")
                                    .Getter<&RequestBase::isLoading>("isLoading")
                                    .Getter<&RequestBase::isDone>("isDone")
                                    .Getter<&RequestBase::progress>("progress")
                                        .Doc("0 … 1: by bytes when sizes are known, else by entries.")
                                    .Method<&RequestBase::Abort>("Abort")
                                        .Doc("Stops the caller from being called.")
                                    .Method<&RequestBase::RecordError>("RecordError")
                                        .Args("failure")
                                        .Doc("Records `failure` as the load error unless one is recorded already.")
                                    .Build();
    return def;
}

} // namespace game
