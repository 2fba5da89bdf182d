#pragma once

#include <QString>
#include <QStringList>

namespace kivo::gui {

/// True when adding files may put a proposed folder into the output directory field: the
/// field is blank or still shows the last proposal. A folder the user typed, chose or opened
/// is never replaced.
bool MayProposeOutputDirectory(const QString& shown, const QString& lastProposal);

/// The folder proposed as output directory: that of the first listed file, in native
/// separators; empty when the list is empty.
QString ProposedOutputDirectory(const QStringList& listedFiles);

}  // namespace kivo::gui
