/*
 * Tests the about box and the splash screen, which both carry the product panel that
 * VerifyProductPanel checks through child widgets found by object name. The about box tests check
 * its fixed size, its texts and that OK accepts it. The splash test checks that the splash stays
 * up until a given window is shown and is then deleted. A QPointer tracks that deletion.
 */
#include "frontend/viewer/about_box.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "frontend/viewer/splash_screen.h"
#include "kivo_version.h"

using kivo::gui::TAboutBox;
using kivo::gui::TSplashScreenBox;

namespace {

// Returns a placeholder naming the missing label instead of failing, so a QCOMPARE on the text
// reports which label was not found.
QString LabelText(const QWidget& window, const char* name) {
    const auto* label = window.findChild<QLabel*>(QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("<no label %1>").arg(name);
}

/// Checks the product panel's texts and the product name's font.
void VerifyProductPanel(const QWidget& window) {
    QCOMPARE(LabelText(window, "ProductLabel"), QStringLiteral("KIVO - Kivoscope"));
    QCOMPARE(LabelText(window, "VersionLabel"), QStringLiteral("Version " KIVO_VERSION));
    const QFont font = window.findChild<QLabel*>(QStringLiteral("ProductLabel"))->font();
    QCOMPARE(font.family(), QStringLiteral("Arial"));
    QCOMPARE(font.pixelSize(), 16);
    QVERIFY(font.bold());
    // Both blocks must hold exactly 8 newline-separated lines, and each must mention KIVO
    // somewhere.
    for (const char* block : {"DeveloperText", "SponsorText"}) {
        const auto* label = window.findChild<QLabel*>(QLatin1String(block));
        QVERIFY(label != nullptr);
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 8);
        QVERIFY2(label->text().contains(QStringLiteral("KIVO")), qPrintable(label->text()));
        // No line may be cut off at the block's right edge.
        for (const QString& line : lines) {
            // Measures each line in the label's own font and compares it with the label's current
            // width in pixels.
            QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= label->width(),
                     qPrintable(line));
        }
    }
    const auto* logo = window.findChild<QLabel*>(QStringLiteral("LogoImage"));
    QVERIFY(logo != nullptr);
    QCOMPARE(logo->pixmap().size(), QSize(156, 75));
}

// Picks the first top-level widget that is a splash, or null if there is none.
TSplashScreenBox* FindSplash() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<TSplashScreenBox*>(widget)) return splash;
    }
    return nullptr;
}

}  // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void aboutBoxShowsProductPanel() {
        TAboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("About"));
        QCOMPARE(box.size(), QSize(506, 272));
        // Equal minimum and maximum sizes mean the box cannot be resized.
        QCOMPARE(box.minimumSize(), box.maximumSize());
        VerifyProductPanel(box);
        QVERIFY(LabelText(box, "LicenceLabel").contains(QStringLiteral("version 3 or later")));
    }

    void okClosesAboutBox() {
        TAboutBox box;
        box.open();
        QVERIFY(box.isVisible());
        auto* ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"));
        QVERIFY(ok != nullptr);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());

        QTest::mouseClick(ok, Qt::LeftButton);

        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    void splashShowsUntilAfterMainWindowIsShown() {
        QWidget mainWindow;
        kivo::gui::ShowSplashUntilShown(&mainWindow);
        // A QPointer turns null once the splash is deleted, which is how the later checks see it
        // close.
        QPointer<TSplashScreenBox> splash = FindSplash();
        QVERIFY(splash != nullptr);
        QVERIFY(splash->isVisible());
        QCOMPARE(splash->size(), QSize(513, 257));
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The main window, shown and activated meanwhile, must not cover it.
        QVERIFY(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        VerifyProductPanel(*splash);

        // The 200 ms wait gives the splash time to close on its own before the main window
        // appears; it must not.
        QTest::qWait(200);
        QVERIFY2(splash != nullptr, "the splash window stays until the main window is shown");
        mainWindow.show();
        QVERIFY(splash != nullptr);
        // Polls for up to 5000 ms until the splash has been deleted after the main window is
        // shown.
        QTRY_VERIFY_WITH_TIMEOUT(splash == nullptr, 5000);
    }
};

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
