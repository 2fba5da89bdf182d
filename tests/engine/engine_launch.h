// Starting the engine program as a separate process: in a working directory, its console
// into "console.txt" there, with limits, another user, a thread count or a host of its own.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

namespace kivo::test {

/// How a run of the engine is started and ended.
struct Launch {
    long fileSizeLimit = -1;       // RLIMIT_FSIZE of the engine in bytes; negative: none
    double killAfterSeconds = -1;  // SIGKILL after this time; negative: runs to its end
    bool withoutRoot = false;      // as user nobody when started by root (permissions count)
    std::string threads;           // KIVO_THREADS; empty: as inherited
    // A node of a cluster of its own: a new process id namespace and this host name
    // (needs root and unshare); empty: this machine.
    std::string hostName;
    std::string console = "console.txt";  // the file in `directory` that takes the output

    Launch FileSizeLimit(long bytes) const { return With(&Launch::fileSizeLimit, bytes); }
    Launch KillAfter(double seconds) const { return With(&Launch::killAfterSeconds, seconds); }
    Launch WithoutRoot() const { return With(&Launch::withoutRoot, true); }
    Launch Threads(std::string count) const { return With(&Launch::threads, std::move(count)); }
    Launch OnHost(std::string name) const { return With(&Launch::hostName, std::move(name)); }
    Launch ConsoleInto(std::string file) const { return With(&Launch::console, std::move(file)); }

  private:
    template <typename T>
    Launch With(T Launch::*field, T value) const {
        Launch changed = *this;
        changed.*field = std::move(value);
        return changed;
    }
};

/// Starts the engine on `settings` in `directory` and returns its process id.
inline pid_t StartEngine(const std::filesystem::path& directory, const std::string& settings,
                         const Launch& launch) {
    const pid_t child = fork();
    if (child != 0) return child;
    setpgid(0, 0);  // a group of its own, which PauseEngine stops as a whole
    const int nothing = open("/dev/null", O_RDONLY);
    const int console =
        open((directory / launch.console).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(nothing, STDIN_FILENO);
    dup2(console, STDOUT_FILENO);
    if (chdir(directory.c_str()) != 0) _exit(127);
    if (launch.fileSizeLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit),
                           static_cast<rlim_t>(launch.fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!launch.threads.empty()) setenv("KIVO_THREADS", launch.threads.c_str(), 1);
    if (launch.withoutRoot && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        _exit(127);
    }
    if (!launch.hostName.empty()) {
        execlp("unshare", "unshare", "--pid", "--fork", "--uts", "--", "sh", "-c",
               "hostname \"$0\" && exec \"$@\"", launch.hostName.c_str(), KIVO_ENGINE_PROGRAM,
               settings.c_str(), nullptr);
        _exit(127);
    }
    execl(KIVO_ENGINE_PROGRAM, KIVO_ENGINE_PROGRAM, settings.c_str(), nullptr);
    _exit(127);
}

/// Stops (`paused`) or continues an engine started by StartEngine, with every process it
/// started.
inline void PauseEngine(pid_t child, bool paused) {
    kill(-child, paused ? SIGSTOP : SIGCONT);
}

/// Waits for an engine started by StartEngine: its exit code, or minus the signal that
/// ended it.
inline int WaitForEngine(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Runs the engine on `settings` in `directory` and returns its exit code, or -9 when it was
/// killed.
inline int RunEngine(const std::filesystem::path& directory, const std::string& settings,
                     const Launch& launch) {
    const pid_t child = StartEngine(directory, settings, launch);
    if (launch.killAfterSeconds >= 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(launch.killAfterSeconds));
        kill(child, SIGKILL);
    }
    return WaitForEngine(child);
}

}  // namespace kivo::test
