#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace kivo::gui {

/// The local socket file name a window titled `windowTitle` listens on; the engine names it
/// the same way from the settings path of its command line.
QString NoticeSocketPathForTitle(const QString& windowTitle);

/// A fresh socket path for one run's own listener, in the same folder as the title sockets.
QString NewRunNoticeSocketPath();

/// Listens for the engine's completion notice: the main window's on the socket named after its
/// title, a run's on a socket of its own (ListenForRun). Only a connection of a process of this
/// user that writes exactly "1425\n" counts.
class TNoticeListener : public QObject {
    Q_OBJECT

  public:
    explicit TNoticeListener(QObject* parent = nullptr);
    ~TNoticeListener() override;

    /// Moves the socket to the one of `windowTitle`; a title that names no settings file
    /// ("KIVO GUI" alone) has none.
    void Listen(const QString& windowTitle);
    /// Moves the socket to a fresh one of its own for one run; false when none could be made.
    bool ListenForRun();
    /// Closes the socket (the file goes); notices sent to it then go nowhere.
    void Close();

    /// The socket file listened on; empty when there is none.
    QString SocketPath() const;

  signals:
    /// A notice arrived.
    void NoticeReceived();

  private:
    bool ListenAt(const QString& path);
    void AcceptConnections();
    void Watch(QLocalSocket* socket);

    QLocalServer* server_ = nullptr;
};

}  // namespace kivo::gui
