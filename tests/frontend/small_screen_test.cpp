#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QtTest>

#include "frontend/console_window.h"
#include "frontend/core/edited_settings.h"
#include "frontend/main_window.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend/widgets/control_lookup.h"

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

    // The main window's content keeps the size its controls need and scrolls as a whole: the
    // Time group stays beside the substance field instead of being drawn over it.
    void mainWindowScrollsInsteadOfSqueezing() {
        TMainForm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QWidget* content = Control<QScrollArea>(window, "ContentScroll")->widget();
        QVERIFY(content->width() >= content->minimumSizeHint().width());
        QVERIFY(content->height() >= content->minimumSizeHint().height());
        const auto placeOf = [content](const QWidget* widget) {
            return QRect(widget->mapTo(content, QPoint()), widget->size());
        };
        const QRect time = placeOf(Control<QGroupBox>(window, "RadioGroup_Hour"));
        const QRect substance = placeOf(Control<QComboBox>(window, "ComboBox_Substance"));
        QVERIFY2(!time.intersects(substance), "the Time group covers the substance field");
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
