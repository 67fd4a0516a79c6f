// Prints the TypeScript declarations of every bound class and enumeration (game/types/host.d.ts).
#include <cstdio>
#include <fstream>
#include <iostream>

#include "script_host/bindings/dts_emitter.h"
#include "script_host/bindings/rix_register.h"

// Turns the registered class and enumeration tables into declaration text, then writes it to the
// file named by the first argument, or to standard output when there is none.
int main(int argc, char** argv)
{
    std::string text = game::DtsEmitter::Emit(game::RixRegister::Classes(), game::RixRegister::Enums());
    if (argc > 1) {
        // Binary mode keeps each "\n" a single byte on Windows as well, so the output does not
        // differ by platform.
        std::ofstream out(argv[1], std::ios::binary);
        out << text;
        // A failed open also leaves the stream in a failed state, so this test covers it.
        if (!out) {
            std::cerr << "bindings_dts: cannot write " << argv[1] << "\n";
            return 1;
        }
        return 0;
    }
    std::cout << text;
    return 0;
}
