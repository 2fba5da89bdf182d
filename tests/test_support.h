#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kivo::test {

/// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    /// The path of a file in the directory, as a string.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

/// Writes bytes to a file, replacing it.
void WriteFile(const std::string& path, const std::string& bytes);
/// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
/// The files of a directory by name, with their bytes.
using FileMap = std::map<std::string, std::string>;
/// Every file directly in `directory` with its bytes.
FileMap FilesIn(const std::filesystem::path& directory);
/// A number from 0 to 99 as two digits ("07"), as dates in series files have them.
std::string TwoDigits(int value);
/// The date/time token of the hour `hour` counted from 1 January 1980, 00h00
/// ("02-Jan-1980-05h00" for hour 29), as TOXSWA files and series files write it.
std::string HourlyDateToken(int hour);
/// True when a tab-separated table holds a cell that is no finite number (inf, nan).
bool HasNonFiniteCell(const std::string& table);
/// The directory of the tests' fixture files.
std::string TestDataPath(const std::string& relative);

struct ProcessResult {
    int exitCode = -1;
    std::string output;
};
/// Runs a program with arguments in a working directory, standard input closed, and
/// returns its exit code and standard output.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory);

}  // namespace kivo::test
