/*
 * Supplies the texts the engine prints in place of a run. InformationRequestText returns the usage
 * or version text only for an argument list of exactly one element that is "--help" or
 * "--version". Every other list gives nothing and keeps its meaning for the run. The version text
 * is built by joining string literals, so KIVO_VERSION has to expand to a string literal.
 */
#include "engine/command_line.h"

#include "kivo_version.h"

namespace kivo {

std::string EngineUsageText() {
    return "Usage: KIVO SETTINGS_FILE\n"
           "       KIVO --help | --version\n"
           "\n"
           "KIVO (Kivoscope) analyses TOXSWA surface-water concentration series against\n"
           "threshold concentrations: exposure events, their summary statistics and the\n"
           "AUC and TWAC of moving windows.\n"
           "\n"
           "SETTINGS_FILE is a KIVO settings file (.kvo), written by KIVO_GUI or by\n"
           "kivo-settings. It names the input files, the thresholds and the output\n"
           "directory, where the converted series and all result tables are written.\n"
           "\n"
           "At a terminal KIVO waits for a key after a run and after every error. When\n"
           "standard input is no terminal it never waits, so scripts, loops over a list and\n"
           "batch systems run unattended, e.g.\n"
           "    KIVO settings.kvo </dev/null\n"
           "\n"
           "Exit codes: 0 after a complete run, 1 after any error (the message is on\n"
           "standard output). A settings file named like an option is given with its\n"
           "directory: KIVO ./--help\n";
}

std::string EngineVersionText() {
    return "KIVO (Kivoscope) " KIVO_VERSION "\n";
}

std::optional<std::string> InformationRequestText(const std::vector<std::string>& arguments) {
    // Two or more arguments, such as "--help" followed by a settings file, are never an
    // information request, even when one of them is an option.
    if (arguments.size() != 1) return std::nullopt;
    if (arguments[0] == "--help") return EngineUsageText();
    if (arguments[0] == "--version") return EngineVersionText();
    return std::nullopt;
}

}  // namespace kivo
