/*
 * Shows a fixed-size splash window centred on the primary screen, and removes it one second after
 * the main window first appears. ShowSplashScreen paints the splash at once by processing events.
 * CloseSplashAfterFirstShow then either schedules the close right away or installs a watcher that
 * schedules it on the main window's first Show event. The splash is also deleted when the
 * application is about to quit.
 */
#include "frontend/viewer/splash_screen.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>

#include "frontend/viewer/product_panel.h"

namespace kivo::gui {
namespace {

constexpr int kCloseDelayMs = 1000;

void HideAndDestroyLater(TSplashScreenBox* splash) {
    // The timer's context is the splash, so if the splash is deleted first, for example at quit,
    // the lambda never runs.
    QTimer::singleShot(kCloseDelayMs, splash, [splash] {
        splash->hide();
        splash->deleteLater();
    });
}

/// Watches the main window, owned by the splash window, for its first showing.
class FirstShowWatcher : public QObject {
  public:
    explicit FirstShowWatcher(TSplashScreenBox* splash) : QObject(splash), splash_(splash) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Removing the filter makes it act only on the first Show. The watcher stays a child
            // of the splash and is deleted with it.
            watched->removeEventFilter(this);
            splash_->raise();
            HideAndDestroyLater(splash_);
        }
        // Returning false lets the main window handle its own Show event as usual.
        return false;
    }

  private:
    TSplashScreenBox* splash_;
};

}  // namespace

// Stays on top: the main window, shown and activated while the splash window is still up,
// would otherwise cover it at once.
TSplashScreenBox::TSplashScreenBox()
    : QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashScreenBox"));
    setWindowTitle(QStringLiteral("KIVO project - Kivoscope"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    QFont boxFont(QStringLiteral("MS Sans Serif"));
    boxFont.setPixelSize(11);
    setFont(boxFont);
    setFixedSize(513, 257);
    BuildProductPanel(this, QSize(497, 241))->move(8, 8);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

TSplashScreenBox* ShowSplashScreen() {
    auto* splash = new TSplashScreenBox;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, splash, &QObject::deleteLater);
    splash->show();
    // Repainting and processing events draws the splash before the caller goes on with its
    // start-up work.
    splash->repaint();
    QApplication::processEvents();
    return splash;
}

void CloseSplashAfterFirstShow(TSplashScreenBox* splash, QWidget* mainWindow) {
    if (splash == nullptr) return;
    // A missing or already visible main window will send no first Show, so the close is scheduled
    // now.
    if (mainWindow == nullptr || mainWindow->isVisible()) {
        HideAndDestroyLater(splash);
        return;
    }
    mainWindow->installEventFilter(new FirstShowWatcher(splash));
}

void ShowSplashUntilShown(QWidget* mainWindow) {
    CloseSplashAfterFirstShow(ShowSplashScreen(), mainWindow);
}

}  // namespace kivo::gui
