// Replays fuzz inputs without libFuzzer, so that the corpora run as ordinary tests: every file
// named on the command line, and every file in a folder named there, goes once through the
// harness's LLVMFuzzerTestOneInput. A broken invariant aborts the program after the line
// naming its input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

/// The named files and the files directly in the named folders, each folder's in name order;
/// empty when a name is neither.
std::vector<fs::path> InputFiles(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path path = argv[i];
        if (fs::is_regular_file(path)) {
            files.push_back(path);
        } else if (fs::is_directory(path)) {
            std::vector<fs::path> folder;
            for (const fs::directory_entry& entry : fs::directory_iterator(path))
                if (entry.is_regular_file()) folder.push_back(entry.path());
            std::sort(folder.begin(), folder.end());
            files.insert(files.end(), folder.begin(), folder.end());
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return {};
        }
    }
    return files;
}

/// Runs the harness on the bytes of a file, given in a buffer of exactly their size as libFuzzer
/// gives them, so that the sanitizers see a read past the end.
void Replay(const fs::path& file) {
    std::fprintf(stderr, "Running: %s\n", file.c_str());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const auto data = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    const std::vector<fs::path> files = InputFiles(argc, argv);
    for (const fs::path& file : files) Replay(file);
    std::printf("%zu inputs replayed\n", files.size());
    // No input at all is a fault of the test's set-up, not a pass.
    return files.empty() ? 1 : 0;
}
