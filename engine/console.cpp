#include "engine/console.h"

#include <iostream>

#if defined(_WIN32)
#include <io.h>
#define KIVO_ISATTY _isatty
#else
#include <unistd.h>
#define KIVO_ISATTY isatty
#endif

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

bool ConsoleCanWait() {
    return consoleIn != &std::cin || KIVO_ISATTY(0) != 0;
}

void WaitForKey() {
    if (JobLog* log = RecordingLog()) {
        log->AddWait();
        return;
    }
    consoleOut->flush();
    if (!*consoleOut) consoleOut->clear();
    // A script, a loop over a list, a batch system or the front end gives no keys: reading
    // one would take a byte meant for someone else, or block for ever.
    if (!ConsoleCanWait()) return;
    consoleIn->get();
    if (!*consoleIn) consoleIn->clear();
}

void ReportFatalError(const std::string& message) {
    throw FatalError(message);
}

}  // namespace kivo
