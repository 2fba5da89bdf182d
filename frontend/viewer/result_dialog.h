#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "frontend/core/edited_settings.h"
#include "frontend/viewer/distributions_page.h"
#include "frontend/viewer/result_table.h"

class QAbstractItemModel;
class QTabWidget;
class QLabel;
class QPushButton;
class QAction;
class QMenuBar;

namespace kivo::gui {

class TResultGrid;

/// The captions of the input entries' result pages, as RunCaptions chooses them from the
/// scenario and run ID of each file ("D1 Ditch · Project_2 (segment 10)"); for the TOXSWA
/// sources with the segment.
QStringList ResultPageCaptions(const EditedSettings& settings);

/// What File › Export report… of a viewer does: writes the run's report. The program that links
/// the report sets it once at its start; without it the viewer has no such command.
using ReportExporter =
    std::function<void(QWidget& viewer, const EditedSettings& settings, std::optional<double> rac)>;

/// Sets what File › Export report… of every viewer opened from now on does.
void SetReportExporter(ReportExporter exporter);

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
    const QList<TResultGrid*>& TableGrids() const { return tableGrids_; }

    /// The event parameters the distributions offer.
    QStringList ParameterNames;

    QTabWidget* Pages = nullptr;
    QPushButton* CloseButton = nullptr;
    QLabel* OverviewNote = nullptr;  // which overview tables the output folder holds
    /// File > Export report...: the run's report as a PDF or HTML file.
    QAction* ExportReport = nullptr;

    /// Hides the viewer and lets go of its tables and series.
    void done(int result) override;

  protected:
    /// Enter in a text field (the RAC value, a threshold) finishes that field; elsewhere it
    /// presses Close as the default button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TResultGrid* AddTablePage(QTabWidget& inner, const QString& caption, const QString& path,
                              QAbstractItemModel* records, const QString& problem);
    void OpenEntryGraphAtEvent(int entry, double start, double duration);
    QMenuBar* CreateViewerMenu();
    /// The RAC typed on the "All files" page; nothing when none is typed.
    std::optional<double> ShownRac() const;
    void ShowGraphPage(QWidget* graph, int entry);
    void ClearPages();

    EditedSettings settings_;
    THistogramTabs histogramTabs_;
    QList<TResultGrid*> tableGrids_;
    /// Graph pages holding a series, least recently shown first.
    QList<QPointer<QWidget>> loadedGraphs_;
};

/// Replaces the showing of the viewer (tests): the handler gets the dialog.
using ModalShowHandler = std::function<void(QDialog&)>;
void SetModalShowHandler(ModalShowHandler handler);

}  // namespace kivo::gui
