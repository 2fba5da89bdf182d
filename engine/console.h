#pragma once

#include <iosfwd>
#include <string>

namespace kivo {

/// The engine's console: messages go to standard output, waits read one byte of standard
/// input when it is a terminal (the end of the input ends a wait at once). Tests point it at
/// their own streams, which always wait.
std::ostream& ConsoleOut();
void SetConsoleStreams(std::ostream* out, std::istream* in);

/// Prints one line followed by a line end.
void PrintLine(const std::string& line);
/// True when a wait reads a key: standard input is a terminal, or a test's own stream.
bool ConsoleCanWait();
/// Waits for one character of standard input; returns at once when ConsoleCanWait is false.
void WaitForKey();

/// Ends the run on an error: throws FatalError, which the engine's main reports (message,
/// wait for a key, exit code 1). Never returns.
[[noreturn]] void ReportFatalError(const std::string& message);

}  // namespace kivo
