#pragma once
// One way for every program of the project to parse its command line with CLI11 and answer
// --help, --version and mistakes alike.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace util {

// Parses `args` (argv[0] excluded) with `app`. Returns -1 to go on, or the status to exit
// with: 0 after --help or --version (printed to `out`), 2 after a bad command line (the reason
// and a hint to `err`, prefixed with the app's name). `check` runs after a successful parse
// and may throw a CLI::ParseError for rules CLI11 cannot state.
inline int ParseCommandLine(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err, const std::function<void()>& check = {})
{
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
        if (check)
            check();
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        err << app.get_name() << ": " << e.what() << "\nRun with --help for the options.\n";
        return 2;
    }
    return -1;
}

} // namespace util
