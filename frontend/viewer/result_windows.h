#pragma once

class QWidget;

namespace kivo::gui {

struct EditedSettings;
class TResultDlg;

/// True when two settings show the same results: the same settings file, output directory,
/// data source and input files with their segments.
bool SameRun(const EditedSettings& a, const EditedSettings& b);

/// Shows the results of `settings` in a viewer window owned by `owner`: an open viewer of the
/// same run comes to the front as it is; otherwise a closed viewer of `owner` (or a new one)
/// is built from a copy of the settings and shown. Viewers of other runs stay open.
TResultDlg* ShowRunResults(QWidget& owner, const EditedSettings& settings);

}  // namespace kivo::gui
