#include <iostream>
#include <string>
#include <vector>

#include "engine/command_line.h"
#include "engine/run_driver.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (auto text = kivo::InformationRequestText(arguments)) {
        std::cout << *text << std::flush;
        return std::cout ? 0 : 1;
    }
    return kivo::RunEngine(arguments);
}
