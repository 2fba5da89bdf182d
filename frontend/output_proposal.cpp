/*
 * Decides whether adding files may fill the output directory field, and proposes the first listed
 * file's parent folder.
 */
#include "frontend/output_proposal.h"

#include <QDir>
#include <QFileInfo>

namespace kivo::gui {

bool MayProposeOutputDirectory(const QString& shown, const QString& lastProposal) {
    // Whitespace-only text counts as blank.
    return shown.trimmed().isEmpty() || (!lastProposal.isEmpty() && shown == lastProposal);
}

QString ProposedOutputDirectory(const QStringList& listedFiles) {
    if (listedFiles.isEmpty()) return {};
    return QDir::toNativeSeparators(QFileInfo(listedFiles.first()).path());
}

}  // namespace kivo::gui
