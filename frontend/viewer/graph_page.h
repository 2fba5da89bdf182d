#pragma once

#include <QString>

class QWidget;

namespace kivo::gui {

struct EditedSettings;

/// The series file the graph of input entry `entryIndex` reads: the input itself for
/// concentration files, otherwise `resultFileBase` + ".con".
QString SeriesFileOfEntry(const EditedSettings& settings, int entryIndex,
                          const QString& resultFileBase);

/// Builds the "Graphical output" page of input entry `entryIndex` into `page`; false when the
/// series file does not exist (the page then shows the notice and no chart).
bool BuildGraphPage(QWidget* page, const EditedSettings& settings, int entryIndex,
                    const QString& resultFileBase);

}  // namespace kivo::gui
