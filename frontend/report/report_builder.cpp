/*
 * Builds the report Document of a run. The overview tables are read once and give the highlights
 * and the first three sections, which are built in order. The per-file sections are then built in
 * parallel, one task per input file. blockingMapped keeps the input order, so the file parts are
 * appended in file order. Progress counts one step for the shared part plus one per file.
 */
#include "frontend/report/report_builder.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>
#include <atomic>
#include <mutex>

#include "frontend/report/report_sections.h"
#include "frontend/viewer/overview_page.h"
#include "frontend/viewer/result_dialog.h"

namespace kivo::report {
namespace {

// An empty settings path gives "unsaved settings"; otherwise the file name without its folder.
std::string TitleOf(const gui::EditedSettings& settings) {
    const QString name = QString::fromStdString(settings.settingsFile).isEmpty()
                             ? QStringLiteral("unsaved settings")
                             : QFileInfo(QString::fromStdString(settings.settingsFile)).fileName();
    return Utf8(QStringLiteral("KIVO assessment report: ") + name);
}

}  // namespace

Document BuildReport(const ReportRequest& request, const ReportProgress& progress) {
    const gui::EditedSettings& settings = request.settings;
    const int files = static_cast<int>(settings.inputFiles.size());
    const int total = files + 1;
    Document document;
    document.title = TitleOf(settings);
    document.subtitle = "Exposure events and moving windows of " + std::to_string(files) +
                        (files == 1 ? " input file" : " input files");
    document.localeName = Utf8(request.locale.name());
    gui::OverviewTables overview = gui::ReadOverviewTables(
        QString::fromStdString(settings.outputDirectory), gui::OverviewInputOf(settings).inputFiles,
        gui::OverviewEventsRead::Skipped);
    // The files are named as the viewer's tabs and the report's file sections name them.
    const QStringList captions = gui::ResultPageCaptions(settings);
    // A run with no matching caption gets an empty one.
    for (std::size_t run = 0; run < overview.runs.size(); ++run) {
        overview.runs[run].caption = Utf8(captions.value(static_cast<qsizetype>(run)));
    }
    document.highlights = Highlights(request, overview);
    document.sections.push_back(ProvenanceSection(request, overview));
    document.sections.push_back(SettingsSection(request));
    document.sections.push_back(AllFilesSection(request, overview));
    if (progress) progress(1, total);

    // The input files side by side: each reads its own series and tables.
    std::vector<int> entries(static_cast<std::size_t>(files));
    for (int i = 0; i < files; ++i) entries[static_cast<std::size_t>(i)] = i;
    // Starts at 1 for the shared step already reported. The counter is atomic because workers
    // increment it. The mutex keeps the callback from running twice at once, though the counts may
    // still arrive out of order.
    std::atomic<int> done{1};
    std::mutex progressLock;
    const std::vector<std::vector<Section>> parts =
        QtConcurrent::blockingMapped<std::vector<std::vector<Section>>>(entries, [&](int entry) {
            std::vector<Section> sections = FileSections(request, entry);
            const int now = ++done;
            if (progress) {
                const std::lock_guard lock(progressLock);
                progress(now, total);
            }
            return sections;
        });
    // Appended after the three shared sections, in input file order.
    for (const auto& part : parts) {
        document.sections.insert(document.sections.end(), part.begin(), part.end());
    }
    return document;
}

}  // namespace kivo::report
