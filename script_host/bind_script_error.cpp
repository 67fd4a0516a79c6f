#include "script_host/bind_script_error.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace game {

namespace {

// The failure's kind as scripts read it: the exception class's own name, without namespaces or
// template arguments ("HostError", "out_of_range"); never a mangled name.
std::string TypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    if (status != 0 || !name)
        return "Exception";
    std::string full(name.get());
    full = full.substr(0, full.find('<'));
    std::size_t colon = full.rfind("::");
    if (colon != std::string::npos)
        full.erase(0, colon + 2);
    return full.empty() ? "Exception" : full;
}

} // namespace

std::string ScriptErrorText(const std::exception& e)
{
    if (dynamic_cast<const ScriptError*>(&e) != nullptr || dynamic_cast<const ArgumentFailure*>(&e) != nullptr)
        return e.what();
    return "throw " + TypeName(typeid(e)) + ": " + e.what();
}

} // namespace game
