#pragma once

#include <QString>
#include <QStringList>

namespace kivo::gui {

/// The warning about the listed TOXSWA .out files of `dataSource` that do not hold
/// `substance`: one line per such file with the substances it does hold. Empty when every
/// file holds it, when no substance is selected and for sources other than .out files.
QString MissingSubstanceText(const QString& substance, const QStringList& files, int dataSource);

}  // namespace kivo::gui
