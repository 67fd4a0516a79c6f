// The binding table of "Stage.StoredSettings".
#include "script_host/bindings/stage_system_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::StoredSettings;

const ClassDef& StoredSettingsWrap::Def()
{
    static const ClassDef def =
        ClassBinding<StoredSettings>("Stage", "StoredSettings")
            .Doc("Ints, floats and strings kept in the data folder; Save writes them (atomically).")
            .Ctor<CtorArgs<>>()
            .Static<[](std::string key, std::int32_t value) { StoredSettings::SetInt(key, value); }>("SetInt")
                .Args("key", "value")
            .Static<[](std::string key) { return StoredSettings::GetInt(key); },
                    [](std::string key, std::int32_t fallback) { return StoredSettings::GetInt(key, fallback); }>("GetInt")
                .Args("key")
                .Args("key", "defaultValue")
                .Doc("The default (0 unless given) when the key is absent or holds another kind.")
            .Static<[](std::string key, float value) { StoredSettings::SetFloat(key, value); }>("SetFloat")
                .Args("key", "value")
            .Static<[](std::string key) { return StoredSettings::GetFloat(key); },
                    [](std::string key, float fallback) { return StoredSettings::GetFloat(key, fallback); }>("GetFloat")
                .Args("key")
                .Args("key", "defaultValue")
            .Static<[](std::string key, std::string value) { StoredSettings::SetString(key, value); }>("SetString")
                .Args("key", "value")
            .Static<[](std::string key) { return StoredSettings::GetString(key); },
                    [](std::string key, std::string fallback) { return StoredSettings::GetString(key, fallback); }>(
                "GetString")
                .Args("key")
                .Args("key", "defaultValue")
            .Static<[](std::string key) { return StoredSettings::HasKey(key); }>("HasKey")
                .Args("key")
            .Static<[](std::string key) { StoredSettings::DeleteKey(key); }>("DeleteKey")
                .Args("key")
            .Static<&StoredSettings::DeleteAll>("DeleteAll")
            .Static<[] {
                if (!StoredSettings::Save())
                    throw HostError("IOException: the stored settings could not be written to " +
                                    StoredSettings::FilePath());
            }>("Save")
                .Doc("Writes the settings if they changed; a failed write is a script error and keeps them.")
            .Build();
    return def;
}

} // namespace game
