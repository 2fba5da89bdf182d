#include "frontend/substance_warning.h"

#include <QFile>

#include "common/code_tables.h"
#include "frontend/core/substance_check.h"

namespace kivo::gui {
namespace {

constexpr qsizetype kLongestList = 20;  // lines of files a box names at most

/// "holds A, B" for the names of a file, or that it holds none.
QString HeldNamesText(const std::vector<std::string>& names) {
    if (names.empty()) return QStringLiteral("holds no substance that could be read");
    QStringList held;
    for (const std::string& name : names) {
        held << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    return QStringLiteral("holds ") + held.join(QStringLiteral(", "));
}

}  // namespace

QString MissingSubstanceText(const QString& substance, const QStringList& files, int dataSource) {
    const QString selected = substance.trimmed();
    if (selected.isEmpty() || !IsToxswaOutSource(dataSource)) return {};
    const int version = dataSource == toxswa_out_data ? 4 : 5;
    const std::string wanted = selected.toLatin1().toStdString();
    QStringList lines;
    for (const QString& file : files) {
        const std::vector<std::string> names =
            SubstancesInOutFile(QFile::encodeName(file).toStdString(), version);
        if (!HoldsSubstance(names, wanted))
            lines << file + QStringLiteral(": ") + HeldNamesText(names);
    }
    if (lines.isEmpty()) return {};
    // A box taller than the screen could not be read or closed; the rest are counted.
    if (lines.size() > kLongestList) {
        const qsizetype more = lines.size() - kLongestList + 1;
        lines.resize(kLongestList - 1);
        lines << QStringLiteral("... and %1 more files without it").arg(more);
    }
    return QStringLiteral("The selected substance \"%1\" is not in these files:\n\n")
               .arg(selected) +
           lines.join(QLatin1Char('\n')) +
           QStringLiteral("\n\nTheir results would hold no values. The file list was kept.");
}

}  // namespace kivo::gui
