#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "frontend/console_window.h"
#include "frontend/main_window.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend/widgets/edited_settings.h"

using namespace kivo::gui;

// Runs on a screen of 683 x 384 (a 1366 x 768 laptop at scale 2, small_screen.json): every
// window the front end opens must fit into it, so that its buttons stay reachable.
class SmallScreenTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(683, 384));
    }

    void windowsFitOnScreen() {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        TMainForm mainWindow;
        QVERIFY(available.contains(QRect(mainWindow.pos(), mainWindow.size())));
        EditedSettings settings;
        TResultDlg viewer(settings);
        QVERIFY(available.contains(QRect(viewer.pos(), viewer.size())));
        TConsoleWindow console(QStringLiteral("run.kvo"), 1, false);
        QVERIFY(available.contains(QRect(console.pos(), console.size())));
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
