#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "frontend/core/file_event_summary.h"
#include "frontend/core/window_profile.h"
#include "frontend/viewer/overview_tables.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace kivo::gui {

struct EditedSettings;
class TOverviewGrid;
class TWindowProfileChart;

/// What the "All files" page reads: where the overview tables lie and the run's settings.
struct OverviewPageInput {
    QString outputDirectory;
    QStringList inputFiles;  ///< full paths, in the run's order
    std::vector<double> thresholds;
    QString unitName;
    QStringList captions = {};  ///< per input file the viewer's caption (ResultPageCaptions)
};

/// The page input of a run's settings.
OverviewPageInput OverviewInputOf(const EditedSettings& settings);

/// The overview tables with everything the page derives from them, prepared off the user
/// interface thread; the events table comes separately.
struct LoadedOverview {
    OverviewTables tables;
    std::vector<FileEventSummary> eventsPerFile;
    std::vector<ProfileWindow> windows;
    QStringList statistics;
};

/// Reads the event summary and moving window overview tables of `input` and prepares the
/// page's tables and profile.
LoadedOverview LoadOverview(const OverviewPageInput& input);

/// Reads the overview events table of `input` with the rows of each input file.
OverviewTables LoadOverviewEvents(const OverviewPageInput& input);

/// The "All files" page of the result viewer: the window profile, the events per file and the
/// three overview tables in sortable grids under one filter row. The tables are read on
/// threads of their own; the page fills itself when they arrive, the large events table last.
class TOverviewPage : public QWidget {
    Q_OBJECT

  public:
    explicit TOverviewPage(OverviewPageInput input, QWidget* parent = nullptr);

    /// True once the profile, the events per file and the summaries have been read and shown.
    bool isLoaded() const { return loaded_ != nullptr; }
    /// True once the events table has been read and shown as well.
    bool eventsLoaded() const { return eventsLoaded_; }
    /// Draws the window profile afresh with the current choices.
    void redrawProfile();

    QTabWidget* Tabs = nullptr;
    TWindowProfileChart* ProfileChart = nullptr;
    TOverviewGrid* EventsPerFileGrid = nullptr;
    TOverviewGrid* EventsGrid = nullptr;
    TOverviewGrid* SummaryGrid = nullptr;
    TOverviewGrid* WindowsGrid = nullptr;
    QComboBox* ScenarioFilter = nullptr;
    QComboBox* ThresholdFilter = nullptr;
    QComboBox* WindowFilter = nullptr;
    QComboBox* QuantitySelector = nullptr;
    QComboBox* StatisticSelector = nullptr;
    QLineEdit* RacEdit = nullptr;
    QLabel* Notice = nullptr;

  signals:
    /// The profile, the events per file and the summaries have been read and shown.
    void loaded();
    /// The events table has been read and shown.
    void eventsShown();
    /// An event row was double-clicked: the event of input file `entry` (in the run's order)
    /// from t = `start` lasting `duration` days.
    void eventOpened(int entry, double start, double duration);

  private:
    QWidget* BuildProfileTab();
    void StartReading();
    void ShowLoaded(std::shared_ptr<LoadedOverview> overview);
    void ShowEvents(std::shared_ptr<const OverviewTables> events);
    void OpenEvent(const QModelIndex& index);
    /// Names in the notice the missing tables and what stopped the reading of a table.
    void ShowMissingFiles(bool missing, const QStringList& problems);
    void ApplyFilter();

    OverviewPageInput input_;
    std::shared_ptr<LoadedOverview> loaded_;
    bool eventsLoaded_ = false;
    bool missingFiles_ = false;
    QStringList problems_;
};

}  // namespace kivo::gui
