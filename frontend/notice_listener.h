#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace kivo::gui {

/// The local socket file name a window titled `windowTitle` listens on; the engine names it
/// the same way from the settings path of its command line.
QString NoticeSocketPathForTitle(const QString& windowTitle);

/// Listens for the engine's completion notice on the socket named after the main window's
/// title. Only a connection of a process of this user that writes exactly "1425\n" counts.
class TNoticeListener : public QObject {
    Q_OBJECT

  public:
    explicit TNoticeListener(QObject* parent = nullptr);
    ~TNoticeListener() override;

    /// Moves the socket to the one of `windowTitle`; a title that names no settings file
    /// ("KIVO GUI" alone) has none.
    void Listen(const QString& windowTitle);

    /// The socket file listened on; empty when there is none.
    QString SocketPath() const;

  signals:
    /// A notice arrived.
    void NoticeReceived();

  private:
    void AcceptConnections();
    void Watch(QLocalSocket* socket);

    QLocalServer* server_ = nullptr;
};

}  // namespace kivo::gui
