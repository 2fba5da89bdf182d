#pragma once

#include <QString>
#include <QStringList>

namespace kivo::gui {

struct EditedSettings;

/// The base path of the result tables of input entry `entryIndex`: the output directory, the
/// file name without directory and last extension, and for the TOXSWA sources "_seg" and
/// the segment (/out/run1_seg1 for /in/run1.out, segment 1).
QString ResultFileBase(const EditedSettings& settings, int entryIndex);

/// The three result tables a run writes for input entry `entryIndex`, in page order.
QStringList ResultTablePaths(const EditedSettings& settings, int entryIndex);

/// The result tables of the listed entries that exist on disk, in entry and page order.
QStringList ExistingResultTables(const EditedSettings& settings);

/// True when the output folder holds every result table of every listed entry (and the list
/// is not empty): the results of these settings can be viewed.
bool HasResultTables(const EditedSettings& settings);

/// The overview tables that exist in `outputDirectory`, as file names.
QStringList ExistingOverviewFiles(const QString& outputDirectory);

/// The note on the overview tables for the viewer: which of them exist in the output folder;
/// empty when none does, so that nothing claims files a stopped run never wrote.
QString OverviewFilesNote(const QString& outputDirectory);

}  // namespace kivo::gui
