#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "frontend/core/edited_settings.h"

namespace kivo::gui {

/// One line per entry of `files` whose result files would have the name of an earlier
/// entry's (another file), as the engine reports it: `- Input files 1 and 2 would write the
/// same result files "3_seg20_*"`. Empty when every entry writes its own files.
QStringList ResultNameClashLines(const std::vector<EditedInputFile>& files, int dataSource);

/// The message that keeps a run with such entries from starting.
QString RunBlockedByClashesText(const QStringList& clashLines);

/// The message shown when files just added clash with listed ones (the list is kept).
QString AddedFilesClashText(const QStringList& clashLines);

}  // namespace kivo::gui
