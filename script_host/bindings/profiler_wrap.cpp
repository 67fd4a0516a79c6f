// "Game.Profiler": named sections measured between push and pop; scripts reach the one
// instance through `Ins`.
#include "diagnostics/profiler.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

BIND_HOST_TYPE(game::Profiler, "Profiler", nullptr)

namespace game {

namespace {

// The process-wide instance, shared without ownership.
std::shared_ptr<Profiler> Instance() { return std::shared_ptr<Profiler>(&Profiler::Ins(), [](Profiler*) {}); }

} // namespace

const ClassDef& ProfilerWrap::Def()
{
    static const ClassDef def = ClassBinding<Profiler>("Game", "Profiler")
                                    .Getter<&Instance>("Ins")
                                    .Method<&Profiler::Push>("Push")
                                        .Args("name")
                                    .Method<&Profiler::Pop>("Pop")
                                    .Getter<&Profiler::MaxLevel>("MaxLevel")
                                    .Property<&Profiler::Sampling, &Profiler::SetSampling>("Sampling")
                                    .Build();
    return def;
}

} // namespace game
