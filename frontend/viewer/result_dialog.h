#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "frontend/core/edited_settings.h"
#include "frontend/viewer/distributions_page.h"
#include "frontend/viewer/result_table.h"

class QTabWidget;
class QLabel;
class QPushButton;

namespace kivo::gui {

class TAGrid;

/// The caption of an input entry's result page: the file's base name, and for the TOXSWA
/// sources its segment ("run1 (segment 1)").
QString ResultPageCaption(const EditedSettings& settings, int entryIndex);

/// The result viewer, a window of its own beside the main window: one page per input file
/// with its three result tables, the graph and the parameter distributions. A file's page is
/// filled when it is first shown, its graph when the graph is first shown (the series is read
/// on a worker thread). It reads the result files and never changes them.
class TResultDlg : public QDialog {
    Q_OBJECT

  public:
    /// A viewer of the results of a copy of `settings`.
    explicit TResultDlg(const EditedSettings& settings, QWidget* parent = nullptr);

    /// Replaces the settings whose results the next build shows.
    void SetSettings(const EditedSettings& settings);
    /// The settings whose results the viewer shows.
    const EditedSettings& Settings() const { return settings_; }

    /// Discards all pages and builds them anew from the settings and the files on disk; the
    /// first file's page is filled at once, the others when first shown.
    void BuildResultPages();
    /// Fills the page of input entry `entry` (tables and distributions) unless it is filled.
    void FillEntryPage(int entry);
    /// Shows the viewer without blocking the main window and brings it to the front.
    void ShowViewer();

    /// The distribution pages filled so far, in the order they were filled.
    const THistogramTabs& HistogramTabs() const { return histogramTabs_; }
    /// The table grids filled so far, three per input entry, in the order they were filled.
    const QList<TAGrid*>& TableGrids() const { return tableGrids_; }

    /// The event parameters the distributions offer.
    QStringList ParameterNames;

    QTabWidget* Pages = nullptr;
    QPushButton* CloseButton = nullptr;
    QLabel* OverviewNote = nullptr;  // which overview tables the output folder holds

    /// Hides the viewer and lets go of its tables and series.
    void done(int result) override;

  protected:
    /// Enter in a text field (the RAC value, a threshold) finishes that field; elsewhere it
    /// presses Close as the default button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TAGrid* AddTablePage(QTabWidget& inner, const QString& caption, const QString& path);
    void ShowGraphPage(QWidget* graph, int entry);
    void ClearPages();

    EditedSettings settings_;
    THistogramTabs histogramTabs_;
    QList<TAGrid*> tableGrids_;
    /// Graph pages holding a series, least recently shown first.
    QList<QPointer<QWidget>> loadedGraphs_;
};

/// Replaces the showing of the viewer (tests): the handler gets the dialog.
using ModalShowHandler = std::function<void(QDialog&)>;
void SetModalShowHandler(ModalShowHandler handler);

}  // namespace kivo::gui
