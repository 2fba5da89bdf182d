#pragma once

#include <cstdint>
#include <string>

namespace kivo {

/// The number of the completion notice the front end waits for.
inline constexpr int RunFinishedMessage = 1425;

/// The environment variable in which the front end gives the engine it starts the socket of
/// that run's own listener.
inline constexpr const char* NoticeSocketVariable = "KIVO_NOTICE_SOCKET";

/// The local socket name a front end titled `windowTitle` listens on for this user:
/// "kivo-gui-" + the user id in decimal + "-" + the 64-bit FNV-1a hash of the exact title
/// bytes as 16 lower-case hex digits, e.g. "kivo-gui-1000-0123456789abcdef". The front end
/// listens on the Unix-domain stream socket NoticeSocketPath while its title is
/// "KIVO GUI - " + the settings path, and reads the notice "1425\n".
std::string NoticeSocketName(const std::string& windowTitle);

/// The socket name of one run started by a front end: "kivo-run-" + the user id + "-" +
/// `token` as 16 lower-case hex digits.
std::string RunNoticeSocketName(std::uint64_t token);

/// The directory of the notice sockets: the user's private runtime directory
/// ($XDG_RUNTIME_DIR) when it is an existing directory of this user with mode 0700 and a
/// socket path in it fits the socket address, otherwise "/tmp".
std::string NoticeSocketDirectory();

/// The full path of the socket for a front end titled `windowTitle`:
/// NoticeSocketDirectory() + "/" + NoticeSocketName(windowTitle).
std::string NoticeSocketPath(const std::string& windowTitle);

/// True when `path` names, directly inside NoticeSocketDirectory(), a socket of this user
/// whose name begins with "kivo-" and that fits the socket address.
bool IsUserNoticeSocket(const std::string& path);

}  // namespace kivo
