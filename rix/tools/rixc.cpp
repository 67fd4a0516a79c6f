// rixc: compiles script source into the engine's compiled dump format.
//
//   rixc [--module] <input.js> <output.bytes> [chunk name]
//
// --module wraps the text as a CommonJS module body first (see rix/module_source.h).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "rix/module_source.h"
#include "rix/rix.h"

// Turns one script file into a compiled dump: it reads the whole input, optionally wraps it,
// compiles it in a fresh engine state and writes the resulting buffer. A usage error returns 2,
// any failure it detects later returns 1, and success returns 0. The output is opened only after
// compiling and dumping succeed, so a script that does not compile leaves an existing output file
// untouched.
int main(int argc, char** argv)
{
    int arg = 1;
    bool module = false;
    if (arg < argc && std::string(argv[arg]) == "--module") {
        module = true;
        ++arg;
    }
    // Counts what is left after the option: `rixc --module a.js` gives 3 - 2 = 1, so usage is
    // printed.
    if (argc - arg < 2) {
        std::fprintf(stderr, "usage: rixc [--module] <input.js> <output.bytes> [chunk name]\n");
        return 2;
    }
    std::string input = argv[arg], output = argv[arg + 1];
    std::string chunk = argc - arg > 2 ? argv[arg + 2] : input;
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "rixc: cannot read %s\n", input.c_str());
        return 1;
    }
    std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (module)
        src = rix::WrapModuleSource(src);

    rix_state* s = create();
    if (s == nullptr) {
        std::fprintf(stderr, "rixc: cannot create the script engine\n");
        return 1;
    }
    int status = 0;
    pushstr(s, chunk.c_str());
    // The dump is attempted only after a successful compile; whichever step fails, its message is
    // read from the stack top.
    if (compilelstr(s, src.data(), src.size(), 0) != 0 || dumpfun(s) != 0) {
        std::fprintf(stderr, "rixc: %s: %s\n", input.c_str(), tostr(s, -1));
        status = 1;
    } else {
        size_t len = 0;
        const void* data = tobuf(s, -1, &len);
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(len));
        if (!out) {
            std::fprintf(stderr, "rixc: cannot write %s\n", output.c_str());
            status = 1;
        }
    }
    destroy(s);
    return status;
}
