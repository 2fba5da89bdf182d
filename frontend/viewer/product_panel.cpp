/*
 * Builds a fixed-size, white, sunken frame with the logo at the top left and the product name and
 * version to its right. A rule runs below the logo, and two equal text blocks sit side by side in
 * the rest of the frame. Each child is placed by absolute geometry worked out from kMargin, the
 * logo size and the size the caller passes, so the frame has no layout and the size alone decides
 * where everything goes.
 */
#include "frontend/viewer/product_panel.h"

#include <QFrame>
#include <QLabel>

#include "frontend/viewer/kivo_logo.h"
#include "kivo_version.h"

namespace kivo::gui {
namespace {

constexpr int kMargin = 8;
constexpr QSize kLogoSize = kKivoLogoSize;

const char* const kDeveloperText =
    "Developed by:\n"
    "the Kivoscope developers\n"
    "of the KIVO project\n"
    "Exposure event analysis\n"
    "of TOXSWA concentration series\n"
    "in surface water\n"
    "Application id:\n" KIVO_APP_ID;

const char* const kSponsorText =
    "Sponsored by:\n"
    "the KIVO project\n"
    "Surface-water exposure assessment\n"
    "of plant protection products\n"
    "Volunteer work without\n"
    "outside funding\n"
    "Free of charge for every user\n"
    "No commercial support";

// Plain text format keeps the text blocks from being read as rich text. Top-left alignment with a
// fixed geometry pins each label to the place the caller computes.
QLabel* AddLabel(QFrame* panel, const QString& name, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

}  // namespace

QFrame* BuildProductPanel(QWidget* parent, QSize size) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("ProductPanel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setFixedSize(size);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    // Without auto-fill, the white Window colour set in the palette would not be painted behind
    // the children.
    panel->setAutoFillBackground(true);

    auto* logo = new QLabel(panel);
    logo->setObjectName(QStringLiteral("LogoImage"));
    logo->setPixmap(DrawKivoLogo());
    logo->setGeometry(QRect(QPoint(kMargin, kMargin), kLogoSize));

    // The text column starts 16 pixels past the logo's right edge, and textWidth is what remains
    // up to the right margin.
    const int textLeft = kMargin + kLogoSize.width() + 16;
    const int textWidth = size.width() - textLeft - kMargin;
    QLabel* product = AddLabel(panel, QStringLiteral("ProductLabel"),
                               QStringLiteral("KIVO - Kivoscope"), {textLeft, 16, textWidth, 22});
    QFont productFont(QStringLiteral("Arial"));
    productFont.setPixelSize(16);
    productFont.setBold(true);
    product->setFont(productFont);
    AddLabel(panel, QStringLiteral("VersionLabel"), QStringLiteral("Version " KIVO_VERSION),
             {textLeft, 46, textWidth, 16});

    auto* line = new QFrame(panel);
    line->setObjectName(QStringLiteral("PanelLine"));
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // The rule lies one margin below the logo (2 * kMargin + logo height) and spans the frame
    // between the side margins.
    line->setGeometry(kMargin, 2 * kMargin + kLogoSize.height(), size.width() - 2 * kMargin, 2);

    // The blocks start one margin below the 2-pixel rule. The width left after three margins
    // (left, middle, right) is split evenly. Example: for a width of 400, each block is (400 - 24)
    // / 2 = 188 pixels, and the second block starts at 16 + 188 = 204.
    const int blocksTop = 3 * kMargin + kLogoSize.height() + 2;
    const int blockWidth = (size.width() - 3 * kMargin) / 2;
    const int blockHeight = size.height() - blocksTop - kMargin;
    AddLabel(panel, QStringLiteral("DeveloperText"), QString::fromLatin1(kDeveloperText),
             {kMargin, blocksTop, blockWidth, blockHeight});
    AddLabel(panel, QStringLiteral("SponsorText"), QString::fromLatin1(kSponsorText),
             {2 * kMargin + blockWidth, blocksTop, blockWidth, blockHeight});
    return panel;
}

}  // namespace kivo::gui
