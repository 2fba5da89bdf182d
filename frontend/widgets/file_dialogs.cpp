/*
 * Shows file and folder dialogs through the single entry point ShowFileDialog. When a handler is
 * installed, the request goes to it; otherwise a modal QFileDialog is built from the request's
 * kind, title, filter, default suffix and preset path. The filter arrives as "|"-separated
 * description and pattern pairs, and DialogNameFilters turns it into the toolkit's ";;" form. The
 * handler is a function-local static, so SetFileDialogHandler affects every later call until it is
 * replaced.
 */
#include "frontend/widgets/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

namespace kivo::gui {
namespace {

// Created on first use, so installing a handler does not depend on the order in which statics are
// initialized.
FileDialogHandler& Handler() {
    static FileDialogHandler handler;
    return handler;
}

// OpenFile and SaveFile both get AnyFile; ShowFileDialog tells SaveFile apart only by its accept
// mode.
QFileDialog::FileMode FileModeOf(FileDialogKind kind) {
    switch (kind) {
        case FileDialogKind::OpenFiles:
            return QFileDialog::ExistingFiles;
        case FileDialogKind::Folder:
            return QFileDialog::Directory;
        case FileDialogKind::OpenFile:
        case FileDialogKind::SaveFile:
            break;
    }
    return QFileDialog::AnyFile;
}

}  // namespace

void SetFileDialogHandler(FileDialogHandler handler) {
    Handler() = std::move(handler);
}

QString FileNameWithoutDirectory(const QString& path) {
#ifdef Q_OS_WIN
    // lastIndexOf gives -1 for a missing separator, so without any separator the cut is -1 and the
    // whole path is returned; "C:\data\a.txt" cuts at 7 and gives "a.txt".
    const qsizetype cut =
        std::max({path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')),
                  path.lastIndexOf(QLatin1Char(':'))});
#else
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
#endif
    return path.mid(cut + 1);
}

QString DialogNameFilters(const QString& barSeparatedFilter) {
    const QStringList parts = barSeparatedFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken two at a time, so a trailing description without a pattern is dropped;
    // "Text|*.txt;*.csv" becomes "Text (*.txt *.csv)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already contains "(" is kept as it is, so its pattern is not shown
        // twice.
        filters << (description.contains(QLatin1Char('('))
                        ? description
                        : description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

QStringList ShowFileDialog(QWidget* parent, FileDialogKind kind, const FileDialogRequest& request) {
    // With a handler installed no dialog is created and parent is not used.
    if (Handler()) return Handler()(kind, request);
    QFileDialog dialog(parent, request.title);
    dialog.setFileMode(FileModeOf(kind));
    if (kind == FileDialogKind::Folder) {
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (!request.presetPath.isEmpty()) dialog.setDirectory(request.presetPath);
    } else {
        dialog.setAcceptMode(kind == FileDialogKind::SaveFile ? QFileDialog::AcceptSave
                                                              : QFileDialog::AcceptOpen);
        // The settings files ask their own overwrite question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(DialogNameFilters(request.filter).split(QStringLiteral(";;")));
        // A suffix of "*" is treated like no default suffix.
        if (!request.defaultSuffix.isEmpty() && request.defaultSuffix != QStringLiteral("*")) {
            dialog.setDefaultSuffix(request.defaultSuffix);
        }
        // A folder as preset is where the dialog starts; a file is preselected.
        if (QFileInfo(request.presetPath).isDir()) {
            dialog.setDirectory(request.presetPath);
        } else if (!request.presetPath.isEmpty()) {
            dialog.selectFile(request.presetPath);
        }
    }
    // Cancelling or closing the dialog gives an empty list.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

}  // namespace kivo::gui
