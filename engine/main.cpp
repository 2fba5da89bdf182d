#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "engine/command_line.h"
#include "engine/run_driver.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A reader of the console output that goes away must not end the analysis: writes to
    // the closed pipe then fail quietly instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    // A file that reaches the file size limit then fails to be written, which the run
    // reports, naming the file, instead of the process ending without a word.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (auto text = kivo::InformationRequestText(arguments)) {
        std::cout << *text << std::flush;
        return std::cout ? 0 : 1;
    }
    return kivo::RunEngine(arguments);
}
