#pragma once
// The packer's command line, parsed with CLI11 (see `packer --help`).
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/packer/packer.h"

namespace game {

// Parses the arguments (argv[0] excluded) into `options` and `quiet`. Returns -1 to go on, or
// the status to exit with: 0 after --help or --tool-version (printed to `out`), 2 after a bad
// command line (the reason to `err`).
int ParsePackerCommandLine(const std::vector<std::string>& args, PackOptions& options, bool& quiet,
                           std::ostream& out, std::ostream& err);

} // namespace game
