#pragma once
// The source form of a CommonJS module compiled into a dump.
//
// A compiled module runs as program code while the module search hook has put the module's
// `require`, `exports` and `module` in the globals. Wrapped like this, the module captures its
// own three values as parameters: its top-level declarations stay its own (instead of becoming
// globals shared by every module), and calls to `require` made later (from callbacks) resolve
// against the module itself. The wrapper adds no line, so line numbers are kept.
#include <string>

namespace rix {

inline std::string WrapModuleSource(const std::string& body)
{
    return "(function (require, exports, module) {" + body + "\n})(require, exports, module);";
}

} // namespace rix
