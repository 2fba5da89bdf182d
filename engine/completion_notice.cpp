#include "engine/completion_notice.h"

#include <cstdlib>
#include <cstring>

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace kivo {

std::string CompletionNoticeSocket(const std::string& settingsFile) {
    const char* given = std::getenv(NoticeSocketVariable);
    if (given == nullptr || given[0] == '\0') return NoticeSocketPath("KIVO GUI - " + settingsFile);
    // A run whose front end has let it go (its socket is gone) must not reach whichever
    // window now shows the same settings file: no fall-back to the title.
    return IsUserNoticeSocket(given) ? std::string(given) : std::string();
}

void SendCompletionNotice(const std::string& settingsFile) {
#if defined(_WIN32)
    (void)settingsFile;  // The Windows build has no notice channel yet: nothing is sent.
#else
    const std::string path = CompletionNoticeSocket(settingsFile);
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path) return;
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
