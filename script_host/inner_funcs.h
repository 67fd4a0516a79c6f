#pragma once
// The built-in global functions every context gets: "__bugReport", "__is_cs_object",
// "__format", "__read_alltext", "__workSpace", "__bytes2lstr", "__reg_global" and
// "__parse_bjson" ("__msearch" belongs to ModSearcher), and "__compile_module", with which the
// bootstrap's `require` compiles a source module under the module's own file name.
#include <memory>

#include "rix/rix.h"
#include "script_host/common_args.h"

namespace game {

class InnerFuncs {
public:
    static std::shared_ptr<CommonArgs> args;

    static void Register(rix_state* ctx);

    static int BugReportFn(rix_state* ctx);
    static int IsCsObject(rix_state* ctx);
    static int Format(rix_state* ctx);
    static int ReadAllText(rix_state* ctx);
    static int WorkSpace(rix_state* ctx);
    static int Bytes2LStr(rix_state* ctx);
    static int RegGlobal(rix_state* ctx);
    static int ParseBJson(rix_state* ctx);
    // (module id, source text) -> function (require, exports, module, __filename, __dirname)
    // compiled with the chunk name "<id>.<ext>", so that traces name the module's file; the
    // text's inline source map is kept for the traces (SourceMaps). A syntax error is raised
    // with the file and line.
    static int CompileModule(rix_state* ctx);
};

} // namespace game
