// "Game.Log": the logging facade, static members only. This layer also connects the facade to
// the resource version it prints (the resources layer sits above diagnostics).
#include "diagnostics/log.h"
#include "resources/res_loader.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

BIND_HOST_TYPE(game::Log, "Log", nullptr)

namespace game {

namespace {

void Write(std::string message) { Log::log(message); }
void Warning(std::string message) { Log::logWarning(message); }
void Error(std::string message) { Log::logError(message); }
void ErrorWithContext(std::string message, stage::Ref<stage::Object> context) { Log::logError(message, context.Get()); }
std::string AppendVerInfo(std::string message) { return Log::appendVerInfo(message); }
std::int32_t Svnver() { return Log::svnver.load(); }
void SetSvnver(std::int32_t value) { Log::svnver = value; }

// Connected when the bindings are linked into the program (this file is always part of it:
// the registration list names LogWrap).
const bool versionConnected = [] {
    ResLoader::ConnectLogVersion();
    return true;
}();

} // namespace

const ClassDef& LogWrap::Def()
{
    (void)versionConnected;
    static const ClassDef def = ClassBinding<Log>("Game", "Log")
                                    .Ctor<CtorArgs<>>()
                                    .Property<&Svnver, &SetSvnver>("svnver")
                                    .Static<&Write>("log")
                                    .Static<&Warning>("logWarning")
                                    .Static<&Error, &ErrorWithContext>("logError")
                                    .Static<&AppendVerInfo>("appendVerInfo")
                                    .Build();
    return def;
}

} // namespace game
