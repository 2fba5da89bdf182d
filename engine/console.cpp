#include "engine/console.h"

#include <iostream>

#include "common/fatal_error.h"
#include "engine/job_log.h"

namespace kivo {
namespace {

std::ostream* consoleOut = &std::cout;
std::istream* consoleIn = &std::cin;

}  // namespace

std::ostream& ConsoleOut() {
    return *consoleOut;
}

void SetConsoleStreams(std::ostream* out, std::istream* in) {
    consoleOut = out ? out : &std::cout;
    consoleIn = in ? in : &std::cin;
}

void PrintLine(const std::string& line) {
    if (JobLog* log = RecordingLog()) {
        log->AddLine(line);
        return;
    }
    // Flushed at once: the front end shows the engine's output live through a pipe.
    *consoleOut << line << '\n';
    consoleOut->flush();
    // A console that cannot be written (its reader went away) never stops the run.
    if (!*consoleOut) consoleOut->clear();
}

void WaitForKey() {
    if (JobLog* log = RecordingLog()) {
        log->AddWait();
        return;
    }
    consoleOut->flush();
    if (!*consoleOut) consoleOut->clear();
    consoleIn->get();
    if (!*consoleIn) consoleIn->clear();
}

void ReportFatalError(const std::string& message) {
    throw FatalError(message);
}

}  // namespace kivo
