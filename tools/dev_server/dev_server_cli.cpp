/*
 * Turns the argument list into DevServerOptions through a CLI11 app built for each call, and folds
 * CLI11's exceptions for help, version and bad input into the status returned.
 */
#include "tools/dev_server/dev_server_cli.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "util/version.h"

namespace game {

int ParseDevServerCommandLine(const std::vector<std::string>& args, DevServerOptions& options, std::ostream& out,
                              std::ostream& err)
{
    CLI::App app{"Serves a packer output folder on 127.0.0.1 for development.", "dev_server"};
    app.set_version_flag("--version", std::string("dev_server ") + util::QUVANE_VERSION_TEXT,
                         "Print the version and exit");
    app.add_option("--root", options.root, "The packer output folder to serve")->required();
    app.add_option("--port", options.port, "The port on 127.0.0.1 (default 8650, the host's default; 0 picks one)")
        ->check(CLI::Range(0, 65535));
    // CLI11's vector overload takes arguments from the back, so the list goes in reversed:
    // {"--port", "0"} becomes {"0", "--port"}. In written order each value would be read before
    // its option.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "dev_server: " << e.what() << "\nRun with --help for the options.\n";
        return 2;
    }
    return -1;
}

} // namespace game
