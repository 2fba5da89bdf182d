/*
 * Helpers that the tests share: a temporary directory that removes itself, whole-file reading and
 * writing, a scan of tab-separated tables for non-finite cells, a child process run with its
 * standard output captured, and the date tokens of hourly series. RunProgram forks and then reads
 * the child's output through a pipe until it closes, and only then waits for the exit status.
 */
#include "test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kivo::test {

TempDir::TempDir() {
    std::random_device device;
    std::mt19937_64 random(device());
    // Up to 100 random names are tried; create_directory returns false for a name that already
    // exists, so a taken name only costs another attempt.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("kivo_test_" + std::to_string(random() % 1000000000ULL));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool HasNonFiniteCell(const std::string& table) {
    for (const char* cell : {"\tinf", "\t-inf", "\tnan", "\t-nan"}) {
        if (table.find(cell) != std::string::npos) return true;
    }
    return false;
}

std::string TestDataPath(const std::string& relative) {
    return std::string(KIVO_TEST_DATA_DIR) + "/" + relative;
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    pid_t child = fork();
    // In the child, a failed chdir or execv exits with 127, so the caller sees it as an exit code.
    if (child == 0) {
        int nullInput = open("/dev/null", O_RDONLY);
        dup2(nullInput, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (chdir(workingDirectory.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must close its write end, or read would never return 0 after the child exits.
    close(pipeEnds[1]);
    ProcessResult result;
    char buffer[4096];
    ssize_t count;
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, count);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

FileMap FilesIn(const std::filesystem::path& directory) {
    FileMap files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        files[entry.path().filename().string()] = ReadFile(entry.path().string());
    }
    return files;
}

std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string HourlyDateToken(int hour) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Hour 29 gives day 1 + 29 / 24 = 2 in January and hour 29 % 24 = 5, so "02-Jan-1980-05h00".
    int year = 1980, month = 0, day = 1 + hour / 24;
    for (;;) {
        // February gets 29 days in every year divisible by 4.
        const int inMonth = kDays[month] + (month == 1 && year % 4 == 0 ? 1 : 0);
        if (day <= inMonth) break;
        day -= inMonth;
        if (++month == 12) month = 0, ++year;
    }
    return TwoDigits(day) + "-" + kMonths[month] + "-" + std::to_string(year) + "-" +
           TwoDigits(hour % 24) + "h00";
}

}  // namespace kivo::test
