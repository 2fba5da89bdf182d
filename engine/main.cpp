#include <csignal>
#include <string>
#include <vector>

#include "engine/run_driver.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A reader of the console output that goes away must not end the analysis: writes to
    // the closed pipe then fail quietly instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return kivo::RunEngine(arguments);
}
