#include "script_host/bind_script_error.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace game {

namespace {

std::string TypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

} // namespace

std::string ScriptErrorText(const std::exception& e)
{
    if (dynamic_cast<const ScriptError*>(&e) != nullptr)
        return e.what();
    return "throw" + TypeName(typeid(e)) + ": " + e.what();
}

} // namespace game
