/*
 * Derives the local socket names and paths on which a front end waits for completion notices, and
 * tells whether a path is such a socket of this user. A name joins a prefix, the user id and 16
 * hex digits taken from a hash of the window title or from a run token. The directory is the
 * user's runtime directory when it is private and short enough, otherwise /tmp.
 */
#include "common/notice_address.h"

#include <cstdio>
#include <cstdlib>

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace kivo {
namespace {

// In FNV-1a each byte is xored in before the multiply, and the products wrap modulo 2^64, so equal
// titles always give equal names.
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

std::string Hex16(uint64_t value) {
    char hex[17];
    // %016llx always gives 16 digits, so every name with one prefix and user has the same length.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
    return hex;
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
    return "kivo-gui-" + UserId() + "-" + Hex16(Fnv1a64(windowTitle));
}

std::string RunNoticeSocketName(std::uint64_t token) {
    return "kivo-run-" + UserId() + "-" + Hex16(token);
}

std::string NoticeSocketDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0' || !IsPrivateDirectory(runtime)) return "/tmp";
    const std::string directory = runtime;
    // The name of the empty title has the length of every notice name: the hash is always 16
    // digits, and "kivo-run-" is as long as "kivo-gui-".
    if (directory.size() + 1 + NoticeSocketName("").size() > LongestSocketPath()) return "/tmp";
    return directory;
}

std::string NoticeSocketPath(const std::string& windowTitle) {
    return NoticeSocketDirectory() + "/" + NoticeSocketName(windowTitle);
}

bool IsUserNoticeSocket(const std::string& path) {
#if defined(_WIN32)
    (void)path;
    return false;
#else
    const std::string directory = NoticeSocketDirectory() + "/";
    if (path.size() > LongestSocketPath() || path.compare(0, directory.size(), directory) != 0) {
        return false;
    }
    const std::string name = path.substr(directory.size());
    if (name.compare(0, 5, "kivo-") != 0 || name.find('/') != std::string::npos) return false;
    struct stat status {};
    // lstat does not follow a symbolic link, so a link placed in the directory fails the socket
    // test.
    return lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
           status.st_uid == getuid();
#endif
}

}  // namespace kivo
