#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "frontend/core/input_file_detection.h"

namespace kivo::gui {

/// The data source code a recognised format sets; -1 for a format not recognised.
int DataSourceOfFormat(InputFormat format);

/// True when the time option (full or half hour) changes what is read: only TOXSWA 4.4.3
/// .out files carry both a current and an averaged concentration.
bool TimeOptionApplies(int dataSource);

/// The name of the format a data source reads, as the input file list's heading shows it.
QString DataSourceFormatName(int dataSource);

/// The files of one addition in the automatic mode, split by whether they fit the list.
struct FittingFiles {
    InputFormat format = InputFormat::NotRecognised;  ///< the list's format after the addition
    QStringList fitting;                              ///< chosen files of that format, in order
    QStringList rejected;                             ///< chosen files of another or no format
};

/// Splits `chosen` by the format of the list: the first recognised format among `listed`, or
/// when none is, among `chosen`. Listed files are never rejected.
FittingFiles SelectFittingFiles(const QStringList& listed, const QStringList& chosen,
                                const std::function<InputFormat(const QString&)>& detect);

/// The message naming the files an addition rejected; empty when it rejected none.
QString RejectedFilesMessage(const FittingFiles& files);

}  // namespace kivo::gui
