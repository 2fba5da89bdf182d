#pragma once

#include <QString>

class QWidget;

namespace kivo::gui {

struct EditedSettings;

/// The series file the graph of input entry `entryIndex` reads: the input itself for
/// concentration files, otherwise `resultFileBase` + ".con".
QString SeriesFileOfEntry(const EditedSettings& settings, int entryIndex,
                          const QString& resultFileBase);

/// When the graph page reads its series.
enum class SeriesReading {
    InBackground,  ///< on a worker thread, with a progress bar; the chart fills when done
    Now            ///< before BuildGraphPage returns
};

/// Builds the "Graphical output" page of input entry `entryIndex` into `page`; false when the
/// series file does not exist (the page then shows the notice and no chart).
bool BuildGraphPage(QWidget* page, const EditedSettings& settings, int entryIndex,
                    const QString& resultFileBase, SeriesReading reading);

}  // namespace kivo::gui
