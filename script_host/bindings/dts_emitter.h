#pragma once
// Writes the TypeScript declarations of bound classes and enumerations from their binding tables,
// so that game code is type-checked against what the host registers.
#include <string>
#include <vector>

#include "script_host/bind_class.h"

namespace game {

struct EnumDef {
    std::string module; // dotted module path; a path ending in a class name adds to that class
    RixEnum def;
};

// "Stage.UI" -> {"Stage", "UI"}: the nesting of a dotted module path.
std::vector<std::string> SplitModulePath(const std::string& path);

class DtsEmitter {
public:
    static std::string Emit(const std::vector<const ClassDef*>& classes, const std::vector<const EnumDef*>& enums);
};

} // namespace game
