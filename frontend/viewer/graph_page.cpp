#include "frontend/viewer/graph_page.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "frontend/edited_settings.h"

namespace kivo::gui {

QString SeriesFileOfEntry(const EditedSettings& settings, int entryIndex, const QString& resultFileBase) {
    if (settings.dataSource == 1) return settings.inputFiles.at(static_cast<size_t>(entryIndex)).fileName;
    return resultFileBase + QStringLiteral(".con");
}

bool BuildGraphPage(QWidget* page, const EditedSettings& settings, int entryIndex, const QString& resultFileBase) {
    const QString seriesFile = SeriesFileOfEntry(settings, entryIndex, resultFileBase);
    auto* layout = new QVBoxLayout(page);
    auto* notice = new QLabel(page);
    layout->addWidget(notice);
    layout->addStretch();
    if (!QFileInfo(seriesFile).isFile()) {
        notice->setText(QStringLiteral("File \"%1\" not found!").arg(seriesFile));
        notice->setStyleSheet(QStringLiteral("color: blue"));
        return false;
    }
    notice->setText(QStringLiteral("The concentration graph is not built yet."));
    return true;
}

}  // namespace kivo::gui
