#pragma once

#include <string>

#include "common/notice_address.h"

namespace kivo {

/// The socket the notice of a run of `settingsFile` goes to: the one KIVO_NOTICE_SOCKET
/// names when it is set (empty when that is no notice socket of this user), otherwise that of
/// the front end titled "KIVO GUI - " + settingsFile.
std::string CompletionNoticeSocket(const std::string& settingsFile);

/// Tells the front end that started the run, or else the one whose title is
/// "KIVO GUI - " + settingsFile, that the run is complete. Never waits; sends nothing when no
/// such front end listens.
void SendCompletionNotice(const std::string& settingsFile);

}  // namespace kivo
