#pragma once
// The development server's command line, parsed with CLI11 (see `dev_server --help`).
#include <iosfwd>
#include <string>
#include <vector>

namespace game {

struct DevServerOptions {
    std::string root;
    int port = 8650; // the host's default resource server address
};

// Parses the arguments (argv[0] excluded). Returns -1 to go on, or the status to exit with: 0
// after --help or --version (printed to `out`), 2 after a bad command line (the reason to `err`).
int ParseDevServerCommandLine(const std::vector<std::string>& args, DevServerOptions& options, std::ostream& out,
                              std::ostream& err);

} // namespace game
