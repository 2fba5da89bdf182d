/*
 * Starts a report export on a worker thread and connects it to the result viewer.
 * ExportReportFromViewer asks for a file name, opens a small tool window holding a busy progress
 * bar and passes that bar to StartReportExport. StartReportExport builds the document and writes
 * the file inside QtConcurrent::run. Progress reaches the bar only through queued calls onto the
 * bar's thread, each guarded by a QPointer. When the future finishes, a QFutureWatcher owned by
 * the window closes the window and shows any problem text.
 */
#include "frontend/report/report_export.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "frontend/report/report_builder.h"
#include "frontend/report/report_file.h"
#include "frontend/widgets/file_dialogs.h"
#include "frontend/widgets/message_boxes.h"

namespace kivo::report {

QFuture<QString> StartReportExport(const gui::EditedSettings& settings, const QString& path,
                                   std::optional<double> rac, const QLocale& locale,
                                   QProgressBar* bar) {
    ReportRequest request{settings, rac, locale};
    QPointer<QProgressBar> target(bar);
    return QtConcurrent::run([request, path, target]() {
        // This runs on the worker thread, so it never touches the bar directly; each update is
        // posted as a queued call to the bar's own thread.
        const ReportProgress progress = [target](int done, int total) {
            if (target.isNull()) return;
            QMetaObject::invokeMethod(
                target.data(),
                [target, done, total]() {
                    // This is checked again on the bar's thread, because the window, and the bar
                    // with it, may be deleted between posting the call and running it.
                    if (target.isNull()) return;
                    target->setMaximum(total);
                    target->setValue(done);
                },
                Qt::QueuedConnection);
        };
        // The future's result is WriteReportFile's text: empty on success, otherwise one line
        // describing the problem.
        return WriteReportFile(BuildReport(request, progress), path, request.locale);
    });
}

void ExportReportFromViewer(QWidget& viewer, const gui::EditedSettings& settings,
                            std::optional<double> rac) {
    // The preset name sits beside the settings file, e.g. /runs/case.xml gives
    // /runs/case_report.pdf; without a settings file the dialog opens with no preset.
    const QString preset =
        QString::fromStdString(settings.settingsFile).isEmpty()
            ? QString()
            : QFileInfo(QString::fromStdString(settings.settingsFile)).path() + QLatin1Char('/') +
                  QFileInfo(QString::fromStdString(settings.settingsFile)).completeBaseName() +
                  QStringLiteral("_report.pdf");
    const QStringList chosen = gui::ShowFileDialog(
        &viewer, gui::FileDialogKind::SaveFile,
        {QStringLiteral("Export report"), QStringLiteral("pdf"),
         QStringLiteral("PDF document (*.pdf)|*.pdf|HTML file (*.html)|*.html"), preset});
    if (chosen.isEmpty()) return;
    const QString path = chosen.first();

    // A Qt::Tool child of the viewer that deletes itself on close, so it needs no other owner.
    auto* window = new QWidget(&viewer, Qt::Tool);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("ReportProgress"));
    window->setWindowTitle(QStringLiteral("Export report"));
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(QStringLiteral("Writing ") + QFileInfo(path).fileName()));
    auto* bar = new QProgressBar;
    // A range of 0..0 shows a busy indicator until the first progress call sets a maximum.
    bar->setRange(0, 0);
    layout->addWidget(bar);
    window->show();

    // The watcher is parented to the window, so it is deleted along with the window after the
    // finished handler closes it.
    auto* watcher = new QFutureWatcher<QString>(window);
    // The viewer may be gone by the time the export finishes; owner.data() then yields null as the
    // error box's parent.
    QPointer<QWidget> owner(&viewer);
    QObject::connect(watcher, &QFutureWatcher<QString>::finished, window,
                     [watcher, window, owner]() {
                         const QString problem = watcher->result();
                         window->close();
                         if (!problem.isEmpty()) gui::ShowError(owner.data(), problem);
                     });
    // The handler is connected before the future is set, so the finished signal cannot be missed.
    watcher->setFuture(StartReportExport(settings, path, rac, QLocale(), bar));
}

}  // namespace kivo::report
