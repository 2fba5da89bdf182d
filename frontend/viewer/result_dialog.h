#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

#include "frontend/viewer/distributions_page.h"
#include "frontend/viewer/result_table.h"

class QTabWidget;
class QPushButton;

namespace kivo::gui {

struct EditedSettings;
class TAGrid;

/// The base path of the result tables of input entry `entryIndex`: the output directory, the
/// file name without directory and last extension, and for the TOXSWA sources "_seg" and
/// the segment (/out/run1_seg1 for /in/run1.out, segment 1).
QString ResultFileBase(const EditedSettings& settings, int entryIndex);

/// The result viewer: one page per input file with its three result tables, the graph and the
/// parameter distributions. It reads the result files and never changes them.
class TResultDlg : public QDialog {
    Q_OBJECT

  public:
    /// A viewer of the results of `settings` (the main window's record, read at every build).
    explicit TResultDlg(const EditedSettings& settings, QWidget* parent = nullptr);

    /// Discards all pages and builds them anew from the settings and the files on disk.
    void BuildResultPages();
    /// Shows the viewer modally and returns when the user closes it.
    void ShowModal();

    /// The distribution pages of the last build, in page order.
    const THistogramTabs& HistogramTabs() const { return histogramTabs_; }
    /// The table grids of the last build, three per input entry in page order.
    const QList<TAGrid*>& TableGrids() const { return tableGrids_; }

    /// The event parameters the distributions offer.
    QStringList ParameterNames;

    QTabWidget* Pages = nullptr;
    QPushButton* CloseButton = nullptr;

  private:
    TAGrid* AddTablePage(QTabWidget& inner, const QString& caption, const QString& path);

    const EditedSettings& settings_;
    THistogramTabs histogramTabs_;
    QList<TAGrid*> tableGrids_;
};

/// Replaces the modal showing of the viewer (tests): the handler gets the dialog.
using ModalShowHandler = std::function<void(QDialog&)>;
void SetModalShowHandler(ModalShowHandler handler);

}  // namespace kivo::gui
