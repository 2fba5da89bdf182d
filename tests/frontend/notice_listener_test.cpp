/*
 * Checks the listener a window opens on a local socket so that a finished engine run can tell it.
 * The socket path is derived from the window title and must equal the one the engine side computes
 * from the settings path, so a notice sent for that path arrives as one NoticeReceived signal.
 * Only a connection carrying exactly the notice line counts. Title changes move or drop the
 * socket, per-run sockets are chosen through an environment variable, stale socket files are
 * replaced while other files are kept, and the main window ties opening a settings file, the
 * notice and the result viewer together.
 */
#include "frontend/notice_listener.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "engine/completion_notice.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend/viewer/result_files.h"
#include "frontend_test_support.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

namespace {

// The window title for the settings file /runs/a.kvo; the engine side is called with that path
// alone and must reach the socket named after this whole title.
const QString kTitle = QStringLiteral("KIVO GUI - /runs/a.kvo");

// Connects to the socket of `title`, writes `bytes` and closes, as a client would.
void WriteToSocket(const QString& title, const QByteArray& bytes) {
    // Each call opens its own connection, so the bytes of one call form one message for the
    // listener. A failed QVERIFY here returns from this helper only, but the failure is still
    // recorded for the running test.
    QLocalSocket socket;
    socket.connectToServer(NoticeSocketPathForTitle(title));
    QVERIFY(socket.waitForConnected(2000));
    socket.write(bytes);
    socket.flush();
    socket.disconnectFromServer();
}

// Leaves a socket file nobody listens on at `path`, as a front end that crashed would.
void LeaveStaleSocket(const QString& path) {
    // Zero-initialised so the copied path stays terminated, since strncpy writes at most one byte
    // less than sun_path holds.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    const int handle = socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file; closing the handle without unlinking leaves that file behind
    // with no listener, so connections to it are refused.
    QVERIFY(bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    close(handle);
}

}  // namespace

class NoticeListenerTest : public QObject {
    Q_OBJECT

  private slots:
    // A notice sent for /runs/a.kvo must reach the listener of kTitle, which holds only if both
    // sides build the same path from the title and the settings path.
    void socketIsTheOneTheEngineNames() {
        TNoticeListener listener;
        listener.Listen(kTitle);
        QCOMPARE(listener.SocketPath(),
                 QString::fromStdString(kivo::NoticeSocketPath(kTitle.toStdString())));
        QVERIFY(QFileInfo::exists(listener.SocketPath()));
        QSignalSpy notices(&listener, &TNoticeListener::NoticeReceived);
        kivo::SendCompletionNotice("/runs/a.kvo");
        // QTRY_COMPARE keeps the event loop running, which the listener needs to accept the
        // connection and read it.
        QTRY_COMPARE(notices.count(), 1);
    }

    void onlyTheExactNoticeCounts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("notices");
        // Only one line ended by LF counts; a different number, a missing line end, the line twice
        // in one connection, an empty connection and a CR LF end all count zero.
        QTest::newRow("notice") << QByteArray("1425\n") << 1;
        QTest::newRow("other number") << QByteArray("1426\n") << 0;
        QTest::newRow("no line end") << QByteArray("1425") << 0;
        QTest::newRow("twice") << QByteArray("1425\n1425\n") << 0;
        QTest::newRow("nothing") << QByteArray() << 0;
        QTest::newRow("CR LF") << QByteArray("1425\r\n") << 0;
    }
    void onlyTheExactNoticeCounts() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, notices);
        TNoticeListener listener;
        listener.Listen(kTitle);
        QSignalSpy spy(&listener, &TNoticeListener::NoticeReceived);
        WriteToSocket(kTitle, bytes);
        WriteToSocket(kTitle, "1425\n");  // a notice after it marks the end of the first one
        // The expected count includes the follow-up notice, which always adds one signal, e.g. 0 +
        // 1 for the other-number row.
        QTRY_COMPARE(spy.count(), notices + 1);
        // The short wait and the second compare show that no late signal arrives for the first
        // connection.
        QTest::qWait(50);
        QCOMPARE(spy.count(), notices + 1);
    }

    // The socket follows the title; the old one is removed, and a title without a settings
    // file has none.
    void titleChangesMoveTheSocket() {
        TNoticeListener listener;
        QSignalSpy notices(&listener, &TNoticeListener::NoticeReceived);
        listener.Listen(kTitle);
        const QString oldPath = listener.SocketPath();
        // Listening under a new title gives up the old socket and removes its file.
        listener.Listen(QStringLiteral("KIVO GUI - /runs/b.kvo"));
        QVERIFY(!QFileInfo::exists(oldPath));
        kivo::SendCompletionNotice("/runs/a.kvo");
        // The trailing space makes a different path, so this notice, like the one for the old
        // title, reaches nobody.
        kivo::SendCompletionNotice("/runs/b.kvo ");
        QTest::qWait(100);
        QCOMPARE(notices.count(), 0);
        kivo::SendCompletionNotice("/runs/b.kvo");
        QTRY_COMPARE(notices.count(), 1);
        const QString path = listener.SocketPath();
        // A title with no settings path after it opens no socket, and the previous socket file is
        // removed.
        listener.Listen(QStringLiteral("KIVO GUI"));
        QVERIFY(listener.SocketPath().isEmpty());
        QVERIFY(!QFileInfo::exists(path));
    }

    // A run's own socket lies beside the title sockets; the engine given it reaches only that
    // listener, and once closed nothing reaches it, nor the window of the same title.
    void runSocketTakesOnlyItsRunsNotice() {
        TNoticeListener title;
        title.Listen(kTitle);
        TNoticeListener run;
        // ListenForRun reports false when no socket could be set up; each listener gets its own
        // name under the kivo-run- prefix.
        QVERIFY(run.ListenForRun());
        const QString path = run.SocketPath();
        // Appending a dummy name and taking its folder puts both directories into the same
        // normalised form before comparing.
        QCOMPARE(
            QFileInfo(path).absolutePath(),
            QFileInfo(QString::fromStdString(kivo::NoticeSocketDirectory() + "/x")).absolutePath());
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("kivo-run-")));
        TNoticeListener another;
        QVERIFY(another.ListenForRun());
        QVERIFY(another.SocketPath() != path);
        QSignalSpy titleNotices(&title, &TNoticeListener::NoticeReceived);
        QSignalSpy runNotices(&run, &TNoticeListener::NoticeReceived);
        // With the variable set, the engine side sends to the run socket instead of the title
        // socket, so the title listener gets nothing although its title matches.
        qputenv(kivo::NoticeSocketVariable, path.toLocal8Bit());
        kivo::SendCompletionNotice("/runs/a.kvo");
        QTRY_COMPARE(runNotices.count(), 1);
        run.Close();
        QVERIFY(!QFileInfo::exists(path));
        // Sent after Close: the file is gone, so this notice reaches no listener and neither count
        // rises.
        kivo::SendCompletionNotice("/runs/a.kvo");
        QTest::qWait(100);
        // Unset only after the wait, so the notice above still used the run path, and before the
        // checks, so a failing check cannot leave it set for later tests.
        qunsetenv(kivo::NoticeSocketVariable);
        QCOMPARE(runNotices.count(), 1);
        QCOMPARE(titleNotices.count(), 0);
    }

    void staleSocketIsReplacedButNoOtherFile() {
        const QString path = NoticeSocketPathForTitle(kTitle);
        // A socket file nobody listens on is taken over: the listener replaces it and notices
        // arrive.
        LeaveStaleSocket(path);
        {
            TNoticeListener listener;
            listener.Listen(kTitle);
            QSignalSpy notices(&listener, &TNoticeListener::NoticeReceived);
            kivo::SendCompletionNotice("/runs/a.kvo");
            QTRY_COMPARE(notices.count(), 1);
        }
        // The listener removes its socket file when it is destroyed at the end of the block.
        QVERIFY(!QFileInfo::exists(path));  // removed when the listener ends
        // A regular file at the socket path is left in place: the listener stays without a socket
        // and the file keeps its bytes.
        WriteBytes(path, "keep");
        TNoticeListener listener;
        listener.Listen(kTitle);
        QVERIFY(listener.SocketPath().isEmpty());
        QCOMPARE(ReadBytes(path), QByteArray("keep"));
        // Removed by hand, because no listener owns this file.
        QFile::remove(path);
    }

    // Opening a settings file titles the window and names the socket; the notice enables View
    // results and shows the viewer once; a missing file gets Open's message.
    void mainWindowOpensFileAndTakesNotice() {
        MessageRecorder messages;
        QTemporaryDir dir;
        // Dialogs shown modally are only shown, so the result viewer does not block the test; the
        // handler is cleared at the end.
        SetModalShowHandler([](QDialog& dialog) { dialog.show(); });
        TMainForm window;
        MakeCollectable(window, dir);
        const QString settingsFile = dir.filePath(QStringLiteral("run.kvo"));
        QVERIFY(SaveWindowSettings(window, settingsFile));
        TMainForm opened;
        opened.OpenSettingsFile(settingsFile);
        QCOMPARE(opened.windowTitle(), QStringLiteral("KIVO GUI - ") + settingsFile);
        QVERIFY(opened.Settings().settingsSaved);
        QCOMPARE(opened.Settings().inputFiles.size(), size_t{1});
        // Before any notice, View results stays disabled.
        QVERIFY(!Control<QAction>(opened, "ViewResults")->isEnabled());
        messages.shown.clear();
        // The three overview tables get only a heading line, which is enough for the notice to
        // build and show the viewer.
        for (const char* overview : {"Overview_Events.txt", "Overview_EventSummary.txt",
                                     "Overview_MovingWindowSummary.txt"}) {
            WriteBytes(QDir(QString::fromStdString(opened.Settings().outputDirectory))
                           .filePath(QLatin1String(overview)),
                       "Heading\n");
        }

        // The notice names the settings path, from which the window derived its title socket when
        // the file was opened.
        kivo::SendCompletionNotice(settingsFile.toStdString());
        QTRY_VERIFY(opened.ResultViewer()->isVisible());
        QVERIFY(Control<QAction>(opened, "ViewResults")->isEnabled());
        // Number of messages after the first build, compared again after the second notice.
        const qsizetype shown = messages.shown.size();  // missing tables
        QVERIFY(opened.ResultViewer()->OverviewNote->text().startsWith(
            QStringLiteral("Overview files (\"")));
        // A second notice while the viewer is open must not build it again, so no new messages
        // appear.
        kivo::SendCompletionNotice(settingsFile.toStdString());
        QTest::qWait(100);
        QCOMPARE(messages.shown.size(), shown);  // not built again while open
        opened.ResultViewer()->close();
        // View results needs tables to show: without any it says so and opens nothing.
        messages.shown.clear();
        // With no result tables the action shows exactly one message and leaves the viewer closed.
        Control<QAction>(opened, "ViewResults")->trigger();
        QVERIFY(!opened.ResultViewer()->isVisible());
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.Texts().first().endsWith(
            QStringLiteral("holds no result tables of the listed input files.")));
        // ResultTablePaths gives the tables of input entry 0; writing them lets the action open
        // the viewer.
        for (const QString& table : ResultTablePaths(opened.Settings(), 0)) {
            WriteBytes(table, "Heading\tValue\n");
        }
        Control<QAction>(opened, "ViewResults")->trigger();  // built anew every time
        QVERIFY(opened.ResultViewer()->isVisible());
        opened.ResultViewer()->close();

        // A settings file that does not exist gets the not-found message.
        opened.OpenSettingsFile(dir.filePath(QStringLiteral("missing.kvo")));
        QCOMPARE(messages.Texts().last(), QStringLiteral("Settings file \"") +
                                              dir.filePath(QStringLiteral("missing.kvo")) +
                                              QStringLiteral("\" not found!"));
        // Clears the handler set at the start of this test.
        SetModalShowHandler({});
    }
};

QTEST_MAIN(NoticeListenerTest)
#include "notice_listener_test.moc"
