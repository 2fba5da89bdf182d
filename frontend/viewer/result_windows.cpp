/*
 * Decides whether two edited settings show the same run, and sends a request to show results to an
 * open viewer of that run, a hidden viewer to reuse, or a new viewer.
 */
#include "frontend/viewer/result_windows.h"

#include <QWidget>

#include "frontend/core/edited_settings.h"
#include "frontend/viewer/result_dialog.h"

namespace kivo::gui {

bool SameRun(const EditedSettings& a, const EditedSettings& b) {
    if (a.settingsFile != b.settingsFile || a.outputDirectory != b.outputDirectory ||
        a.dataSource != b.dataSource || a.inputFiles.size() != b.inputFiles.size()) {
        return false;
    }
    // Input files are compared position by position, so the same files in another order count as a
    // different run.
    for (std::size_t i = 0; i < a.inputFiles.size(); ++i) {
        if (a.inputFiles[i].fileName != b.inputFiles[i].fileName ||
            a.inputFiles[i].segment != b.inputFiles[i].segment) {
            return false;
        }
    }
    return true;
}

TResultDlg* ShowRunResults(QWidget& owner, const EditedSettings& settings) {
    const QList<TResultDlg*> viewers = owner.findChildren<TResultDlg*>(Qt::FindDirectChildrenOnly);
    for (TResultDlg* viewer : viewers) {
        if (viewer->isVisible() && SameRun(viewer->Settings(), settings)) {
            viewer->ShowViewer();
            return viewer;
        }
    }
    TResultDlg* viewer = nullptr;
    // When several viewers are hidden, the last hidden one in child order is reused.
    for (TResultDlg* candidate : viewers) {
        if (!candidate->isVisible()) viewer = candidate;
    }
    // The new viewer is a direct child of owner, so the findChildren call finds it on later
    // requests.
    if (viewer == nullptr) viewer = new TResultDlg(settings, &owner);
    viewer->SetSettings(settings);
    viewer->BuildResultPages();
    viewer->ShowViewer();
    return viewer;
}

}  // namespace kivo::gui
