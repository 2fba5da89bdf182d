#include "engine/completion_notice.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace kivo {
namespace {

uint64_t Fnv1a64(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ULL;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string UserId() {
#if defined(_WIN32)
    return "0";
#else
    return std::to_string(static_cast<unsigned long>(getuid()));
#endif
}

// The longest socket path that fits the socket address, with its terminating zero.
std::size_t LongestSocketPath() {
#if defined(_WIN32)
    return 107;
#else
    return sizeof(sockaddr_un{}.sun_path) - 1;
#endif
}

// True for a directory that only this user can enter: another user can then neither take a
// socket name in it first nor connect to a socket in it.
bool IsPrivateDirectory(const char* path) {
#if defined(_WIN32)
    (void)path;
    return false;
#else
    struct stat status {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid() &&
           (status.st_mode & 07777) == 0700;
#endif
}

}  // namespace

std::string NoticeSocketName(const std::string& windowTitle) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(Fnv1a64(windowTitle)));
    return "kivo-gui-" + UserId() + "-" + hash;
}

std::string NoticeSocketDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0' || !IsPrivateDirectory(runtime)) return "/tmp";
    const std::string directory = runtime;
    if (directory.size() + 1 + NoticeSocketName("").size() > LongestSocketPath()) return "/tmp";
    return directory;
}

std::string NoticeSocketPath(const std::string& windowTitle) {
    return NoticeSocketDirectory() + "/" + NoticeSocketName(windowTitle);
}

void SendCompletionNotice(const std::string& settingsFile) {
#if defined(_WIN32)
    (void)settingsFile;  // The Windows build has no notice channel yet: nothing is sent.
#else
    std::string path = NoticeSocketPath("KIVO GUI - " + settingsFile);
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    int socketHandle = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socketHandle < 0) return;
    if (connect(socketHandle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        std::string notice = std::to_string(RunFinishedMessage) + "\n";
        // MSG_NOSIGNAL: a front end that has just gone away must not end the engine.
        ssize_t written = send(socketHandle, notice.data(), notice.size(), MSG_NOSIGNAL);
        (void)written;
    }
    close(socketHandle);
#endif
}

}  // namespace kivo
