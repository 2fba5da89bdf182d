/*
 * Builds the fixed-size About dialog: the product panel fills the top, and an OK button and a
 * licence line sit in a row beneath it. The dialog is centred on the primary screen's available
 * area when it is created.
 */
#include "frontend/viewer/about_box.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "frontend/viewer/product_panel.h"

namespace kivo::gui {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    // Only a title and a close button appear; the window has no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    setFixedSize(506, 272);

    // The panel is 233 px high, so the row at y = 240 starts just below it within the 272 px
    // height.
    BuildProductPanel(this, QSize(505, 233))->move(0, 0);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(8, 240, 75, 25);
    // As the default button, OK accepts the dialog on Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* licence = new QLabel(
        QStringLiteral("Free software under the GNU General Public License, version 3 or later"),
        this);
    licence->setObjectName(QStringLiteral("LicenceLabel"));
    licence->setGeometry(92, 240, 406, 25);

    // primaryScreen() can be null. With the size fixed above, rect() is already final, so centring
    // works before the dialog is shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

}  // namespace kivo::gui
