#pragma once

#include <stdexcept>
#include <string>

namespace kivo {

/// An error that ends an engine run: its message is the one console line to print.
/// Shared code throws it; the engine's main prints it, waits for a key and exits with 1.
class FatalError : public std::runtime_error {
  public:
    explicit FatalError(const std::string& message) : std::runtime_error(VisibleNul(message)) {}

  private:
    /// The message with every NUL byte (a file can hold one) written as \0, which would
    /// otherwise end the text of what() there.
    static std::string VisibleNul(const std::string& message) {
        std::string visible;
        visible.reserve(message.size());
        for (const char c : message) {
            if (c == '\0') {
                visible += "\\0";
            } else {
                visible += c;
            }
        }
        return visible;
    }
};

/// The message of a run that ran out of memory, naming what it could not hold.
inline std::string OutOfMemoryMessage(const std::string& held) {
    return "Error: not enough memory to hold " + held + "!";
}

}  // namespace kivo
