#include "frontend/notice_listener.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QTimer>
#include <memory>

#include "common/notice_address.h"

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kivo::gui {
namespace {

const QString kTitlePrefix = QStringLiteral("KIVO GUI - ");
const QByteArray kNotice = QByteArray::number(RunFinishedMessage) + '\n';
// A client that neither finishes nor goes away within this time is dropped.
constexpr int kClientTimeoutMs = 5000;

// True when the socket's peer runs under this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
#if defined(_WIN32)
    (void)socket;
    return true;
#else
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const auto handle = static_cast<int>(socket.socketDescriptor());
    return getsockopt(handle, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == getuid();
#endif
}

// Removes a socket file left by a front end that ended without closing it; only a socket of
// this user. True when the path is free then: any other file stays untouched, and the
// window gets no socket.
bool FreeSocketPath(const QString& path) {
#if !defined(_WIN32)
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (lstat(name.constData(), &status) != 0) return true;
    if (!S_ISSOCK(status.st_mode) || status.st_uid != getuid()) return false;
    return unlink(name.constData()) == 0;
#else
    return QLocalServer::removeServer(path);
#endif
}

}  // namespace

QString NoticeSocketPathForTitle(const QString& windowTitle) {
    return QFile::decodeName(
        NoticeSocketPath(QFile::encodeName(windowTitle).toStdString()).c_str());
}

QString NewRunNoticeSocketPath() {
    const std::string path = NoticeSocketDirectory() + "/" +
                             RunNoticeSocketName(QRandomGenerator::system()->generate64());
    return QFile::decodeName(path.c_str());
}

TNoticeListener::TNoticeListener(QObject* parent) : QObject(parent) {}

TNoticeListener::~TNoticeListener() {
    if (server_ != nullptr) server_->close();
}

void TNoticeListener::Listen(const QString& windowTitle) {
    Close();
    if (windowTitle.startsWith(kTitlePrefix)) ListenAt(NoticeSocketPathForTitle(windowTitle));
}

bool TNoticeListener::ListenForRun() {
    Close();
    return ListenAt(NewRunNoticeSocketPath());
}

void TNoticeListener::Close() {
    if (server_ == nullptr) return;
    server_->close();  // removes the socket file
    server_->deleteLater();
    server_ = nullptr;
}

bool TNoticeListener::ListenAt(const QString& path) {
    if (!FreeSocketPath(path)) return false;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &TNoticeListener::AcceptConnections);
    if (!server_->listen(path)) {
        // Another program holds the name: this window gets no notices, runs still work.
        delete server_;
        server_ = nullptr;
    }
    return server_ != nullptr;
}

QString TNoticeListener::SocketPath() const {
    return server_ != nullptr ? server_->fullServerName() : QString();
}

void TNoticeListener::AcceptConnections() {
    auto* server = qobject_cast<QLocalServer*>(sender());
    if (server == nullptr) return;
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Watch(socket);
    }
}

// Collects what the client writes until it closes; the notice counts only when that is
// exactly "1425\n".
void TNoticeListener::Watch(QLocalSocket* socket) {
    struct Client {
        QByteArray received;
        bool finished = false;
    };
    auto client = std::make_shared<Client>();
    auto readAvailable = [socket, client] {
        if (socket->isOpen()) client->received.append(socket->readAll());
        if (client->received.size() > kNotice.size()) socket->abort();
    };
    auto finish = [this, socket, client, readAvailable] {
        if (client->finished) return;
        client->finished = true;
        readAvailable();
        // A notice still in flight when the socket was closed goes nowhere as well.
        const bool listening = server_ != nullptr && socket->parent() == server_;
        socket->deleteLater();
        if (client->received == kNotice && listening) emit NoticeReceived();
    };
    connect(socket, &QLocalSocket::readyRead, socket, readAvailable);
    connect(socket, &QLocalSocket::disconnected, this, finish);
    QTimer::singleShot(kClientTimeoutMs, socket, [socket] { socket->abort(); });
    readAvailable();
    // A client that wrote and closed before it was watched sends no further signal.
    if (socket->state() == QLocalSocket::UnconnectedState) finish();
}

}  // namespace kivo::gui
