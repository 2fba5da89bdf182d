#include "frontend/viewer/page_panel.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace kivo::gui {
namespace {

// Controls closer than this belong together and wrap as one.
constexpr int kGroupGapPixels = 8;
// How far each further row lies below the one before.
constexpr int kRowStepPixels = 28;

// Places a panel's controls on rows as wide as the panel; a control keeps the place it was
// given while they all fit.
class PanelWrapper : public QObject {
  public:
    explicit PanelWrapper(QWidget* panel) : QObject(panel), panel_(panel) {
        for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            controls_.push_back({control, control->geometry()});
        }
        std::sort(controls_.begin(), controls_.end(),
                  [](const Placed& a, const Placed& b) { return a.home.left() < b.home.left(); });
        panel->installEventFilter(this);
        Arrange();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == panel_ && event->type() == QEvent::Resize) Arrange();
        return false;
    }

  private:
    struct Placed {
        QWidget* control;
        QRect home;  ///< where it was placed on one row
    };

    void Arrange() {
        int right = 0;
        for (const Placed& placed : controls_) right = std::max(right, placed.home.right());
        const int width = panel_->width();
        int row = 0;
        int shift = 0;  // how far the current row's controls move left from their home
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            const Placed& placed = controls_[i];
            const bool groupStart =
                i == 0 || placed.home.left() - controls_[i - 1].home.right() > kGroupGapPixels;
            if (right >= width && groupStart && i > 0) {
                std::size_t end = i;
                while (end + 1 < controls_.size() &&
                       controls_[end + 1].home.left() - controls_[end].home.right() <=
                           kGroupGapPixels) {
                    ++end;
                }
                if (controls_[end].home.right() - shift >= width) {
                    ++row;
                    shift = placed.home.left() - controls_.front().home.left();
                }
            }
            placed.control->setGeometry(placed.home.translated(-shift, row * kRowStepPixels));
        }
        panel_->setFixedHeight(kPagePanelHeight + row * kRowStepPixels);
    }

    QWidget* panel_;
    std::vector<Placed> controls_;
};

}  // namespace

QWidget* AddTopPanel(QWidget* page, QVBoxLayout*& layout) {
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* panel = new QWidget(page);
    panel->setFixedHeight(kPagePanelHeight);
    layout->addWidget(panel);
    return panel;
}

void WrapPanelControls(QWidget* panel) {
    new PanelWrapper(panel);
}

}  // namespace kivo::gui
