/*
 * Runs the input file group of the settings window: the mode choice, the input file list, the
 * substance choice and the proposed output folder. TInputFileGroup works on controls the window
 * built and reaches the settings through InputFileHost. Files come from the Add dialog or a drop
 * and go through AddFiles. AddFiles filters them by extension and, in detect mode, keeps those
 * that fit the listed format. AddSelectedFiles then enters each file by data source, proposes an
 * output folder, and warns of result name clashes and missing substances. Row 0 of the list holds
 * the heading.
 */
#include "frontend/input_files.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frontend/core/output_proposal.h"
#include "frontend/input_format_rules.h"
#include "frontend/result_name_check.h"
#include "frontend/widgets/file_dialogs.h"
#include "frontend/widgets/grid.h"
#include "frontend/widgets/message_boxes.h"
#include "frontend/widgets/number_display.h"
#include "frontend/substance_warning.h"

namespace kivo::gui {
namespace {

// One entry per item of the mode combo, in combo order; ApplyModeChoice indexes the table by the
// combo's current index.
struct ModeItem {
    const char* caption;
    bool detectFormat;
    int dataSource;
    const char* defaultExtension;
    const char* filter;
    bool substanceEnabled;
};

// Five items. The detect item starts out with the 5.5.3 source, and ApplyInputFormat replaces it
// once a format is detected.
constexpr ModeItem kModeItems[] = {
    {"Detect TOXSWA version automatically", true, toxswa_out_data_553, "*", kFilterDetect, false},
    {"Analyse TOXSWA 5.5.3 *.out files", false, toxswa_out_data_553, "out", kFilterOut, true},
    {"Analyse TOXSWA 4.4.3 *.out files", false, toxswa_out_data, "out", kFilterOut, true},
    {"Analyse TOXSWA *.cwa files", false, toxswa_data, "cwa", kFilterCwa, false},
    {"Analyse user defined files/KIVO concentration files", false, conc_data, "con", kFilterCon,
     false},
};

const char* const kWrongExtensionMessage = "Only *.out, *.cwa and *.con files can be loaded!";
const char* const kClearQuestion = "Clear TOXSWA input file list?";

/// Shows the busy cursor while a file is read.
class BusyCursor {
  public:
    // The cursor is set for the object's lifetime and restored when it leaves scope, also on early
    // return.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

std::string NativePath(const QString& path) {
    // encodeName gives the bytes of the platform's file name encoding, which the readers take as
    // paths.
    return QFile::encodeName(path).toStdString();
}

bool IsBlankText(const QString& text) {
    // A text is blank when every character is at or below 0x20, so an empty text counts as blank.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

/// True for the extensions the list takes: ".out", ".cwa" and ".con", letter case as typed.
bool HasInputExtension(const QString& path) {
    const QString name = FileNameWithoutDirectory(path);
    // Only a dot in the file name part counts. Letter case must match, so "a.OUT" is refused.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    const QString extension = name.mid(dot);
    return extension == QStringLiteral(".out") || extension == QStringLiteral(".cwa") ||
           extension == QStringLiteral(".con");
}

void ShowPlain(QWidget* parent, const char* text) {
    ShowMessage(parent, MessageKind::Plain, QString::fromLatin1(text));
}

/// The local files of a drag, in its order.
QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    // Null data or data without URLs gives an empty list, so the drag is not accepted.
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) files << url.toLocalFile();
    }
    return files;
}

}  // namespace

QStringList ModeCaptions() {
    QStringList captions;
    for (const ModeItem& item : kModeItems) captions << QString::fromLatin1(item.caption);
    return captions;
}

TInputFileGroup::TInputFileGroup(InputFileHost& host, const InputFileControls& controls,
                                 QWidget* window)
    : QObject(window), host_(host), controls_(controls), window_(window) {
    connect(controls_.addButton, &QPushButton::clicked, this, &TInputFileGroup::ChooseAndAddFiles);
    connect(controls_.deleteButton, &QPushButton::clicked, this, &TInputFileGroup::EmptyCurrentRow);
    connect(controls_.clearButton, &QPushButton::clicked, this,
            &TInputFileGroup::ClearListAfterAsking);
    // The grid gets key presses, but drag and drop events arrive at its viewport, so both are
    // filtered.
    controls_.list->installEventFilter(this);
    controls_.list->setAcceptDrops(true);
    controls_.list->viewport()->setAcceptDrops(true);
    controls_.list->viewport()->installEventFilter(this);
    // Both signals can fire for one choice; SubstanceChosen compares against checkedSubstance_, so
    // a substance is warned about once.
    connect(controls_.substance, &QComboBox::textActivated, this,
            &TInputFileGroup::SubstanceChosen);
    connect(controls_.substance->lineEdit(), &QLineEdit::editingFinished, this,
            &TInputFileGroup::SubstanceChosen);
}

void TInputFileGroup::ApplyModeChoice() {
    // The clamp maps no selection (-1) to the first item and keeps the index inside the table.
    const ModeItem& item = kModeItems[std::clamp(controls_.mode->currentIndex(), 0, 4)];
    EditedSettings& settings = host_.Settings();
    settings.detectFormat = item.detectFormat;
    settings.dataSource = item.dataSource;
    addFileDefaultExtension_ = QString::fromLatin1(item.defaultExtension);
    addFileFilter_ = QString::fromLatin1(item.filter);
    // Concentration files get one column; TOXSWA sources get a second column for the segment.
    host_.SetInputGridColumnCount(item.dataSource == conc_data ? 1 : 2);
    controls_.substance->setEnabled(item.substanceEnabled);
    controls_.hourGroup->setEnabled(TimeOptionApplies(item.dataSource));
    if (IsToxswaOutSource(item.dataSource)) {
        // Only an hourIndex of 1 checks button 1; any other value checks button 0.
        controls_.hourButtons->button(settings.hourIndex == 1 ? 1 : 0)->setChecked(true);
    }
    host_.MarkUnsaved();
    // A new mode empties the list, so no file of another format stays listed.
    ClearGridCells(*controls_.list);
    host_.FitFileNameColumn();
}

void TInputFileGroup::ApplyInputFormat(InputFormat format) {
    const int source = DataSourceOfFormat(format);
    // A format with no data source changes nothing. Otherwise, unlike ApplyModeChoice, this keeps
    // the list and detectFormat.
    if (source < 0) return;
    host_.Settings().dataSource = source;
    const bool outFile = IsToxswaOutSource(source);
    host_.SetInputGridColumnCount(source == conc_data ? 1 : 2);
    // The heading names the detected format.
    ShowListFormat(source);
    controls_.substance->setEnabled(outFile);
    controls_.hourGroup->setEnabled(TimeOptionApplies(source));
    if (outFile) {
        controls_.hourButtons->button(host_.Settings().hourIndex == 1 ? 1 : 0)->setChecked(true);
    }
    // The file name column leaves room for the segments of .out files.
    host_.FitFileNameColumn();
}

void TInputFileGroup::ShowListFormat(int dataSource) {
    const QString name = DataSourceFormatName(dataSource);
    controls_.list->setCellText(
        0, 0,
        name.isEmpty() ? QStringLiteral("Filename") : QStringLiteral("Filename (%1)").arg(name));
}

void TInputFileGroup::ForgetOutputProposal() {
    // The cleared proposal is what ProposeOutputDirectory passes to MayProposeOutputDirectory next
    // time.
    outputProposal_.clear();
}

QString TInputFileGroup::DialogStartDirectory() const {
    QString file = lastAddedFile_;
    // Without a last added file, the search takes the lowest non-blank row, scanning up from the
    // bottom and stopping above the heading.
    for (int row = controls_.list->rowCount() - 1; file.isEmpty() && row > 0; --row) {
        if (!IsBlankText(controls_.list->cellText(row, 0))) {
            file = controls_.list->cellText(row, 0);
        }
    }
    // An empty result leaves the start folder to the dialog.
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

void TInputFileGroup::ChooseAndAddFiles() {
    const QStringList chosen = ShowFileDialog(
        window_, FileDialogKind::OpenFiles,
        {QStringLiteral("Open"), addFileDefaultExtension_, addFileFilter_, DialogStartDirectory()});
    // A cancelled dialog adds nothing and does not mark the settings unsaved.
    if (chosen.isEmpty()) return;
    AddFiles(chosen);
}

void TInputFileGroup::AddFiles(const QStringList& chosen) {
    QStringList accepted;
    for (const QString& path : chosen) {
        if (HasInputExtension(path)) {
            accepted << path;
        } else {
            // One message is shown per refused file, while the rest are still collected.
            ShowPlain(window_, kWrongExtensionMessage);
        }
    }
    if (host_.Settings().detectFormat && !accepted.isEmpty()) {
        // A file that does not fit is rejected alone: the list the user built stays.
        FittingFiles files;
        {
            BusyCursor busy;
            // SelectFittingFiles compares the new files with the paths already listed. Detection
            // reads each file, hence the busy cursor in this scope.
            files = SelectFittingFiles(ListedPaths(), accepted, [](const QString& path) {
                return DetectInputFormat(NativePath(path));
            });
        }
        if (!files.rejected.isEmpty()) {
            ShowMessage(window_, MessageKind::Plain, RejectedFilesMessage(files));
        }
        // When nothing fits, the list, format and saved state all stay as they were.
        if (files.fitting.isEmpty()) return;
        ApplyInputFormat(files.format);
        // Only the fitting files go on. Outside detect mode, every file with an accepted extension
        // is added whatever its content.
        accepted = files.fitting;
    }
    AddSelectedFiles(accepted);
    host_.MarkUnsaved();
}

// Every listed entry counts, also those after a free row and in a full list, so that no
// addition mixes formats.
QStringList TInputFileGroup::ListedPaths() const {
    QStringList paths;
    const TAGrid& grid = *controls_.list;
    // Rows start at fixedRowCount, so heading rows are never taken as paths.
    for (int row = grid.fixedRowCount(); row < grid.rowCount(); ++row) {
        const QString path = grid.cellText(row, 0);
        if (!IsBlankText(path)) paths << path;
    }
    return paths;
}

void TInputFileGroup::AddSelectedFiles(const QStringList& accepted) {
    // Kept to tell afterwards whether the substance refill in AddOutFile changed the selection.
    const QString substanceBefore = controls_.substance->currentText();
    for (const QString& path : accepted) {
        switch (host_.Settings().dataSource) {
            case toxswa_data:
                // A .cwa entry gets its default segment as read from the file.
                AddEntry(path, QString::number(DefaultCwaSegment(NativePath(path))));
                break;
            case conc_data:
                AddEntry(path, QString());  // the list of concentration files has no segment column
                break;
            case toxswa_out_data:
                // .out files are checked for their version in AddOutFile, which may refuse them.
                AddOutFile(path, 4, QString::fromLatin1(kColumnName443));
                break;
            case toxswa_out_data_553:
                AddOutFile(path, 5, QString::fromLatin1(kColumnName553));
                break;
            // Any other source adds nothing.
            default:
                break;
        }
    }
    ProposeOutputDirectory();
    WarnOfResultNameClashes();
    // A substance the refill chose concerns every listed file; when it left none selected, the
    // added files are checked for the one chosen before.
    const QStringList listed = ListedPaths();
    QStringList added;
    for (const QString& path : accepted) {
        // Only the accepted paths found in the list afterwards are checked, so files AddOutFile
        // refused are left out.
        if (listed.contains(path)) added << path;
    }
    const QString substance = controls_.substance->currentText();
    // Each added .out file refills the combo, leaving it empty unless the file names exactly one
    // substance. Empty or unchanged text checks only the added files against the earlier
    // substance. A newly selected substance is checked against every listed file.
    if (substance.isEmpty() || substance == substanceBefore) {
        WarnOfMissingSubstance(substanceBefore, added);
    } else {
        WarnOfMissingSubstance(substance, listed);
    }
}

void TInputFileGroup::SubstanceChosen() {
    const QString substance = controls_.substance->currentText();
    // The same substance is not checked twice in a row.
    if (substance != checkedSubstance_) WarnOfMissingSubstance(substance, ListedPaths());
}

void TInputFileGroup::WarnOfMissingSubstance(const QString& substance, const QStringList& files) {
    // Remembered before the check, so a second signal for the same choice warns no more.
    checkedSubstance_ = substance;
    const QString text = MissingSubstanceText(substance, files, host_.Settings().dataSource);
    // An empty text means there is nothing to warn of.
    if (!text.isEmpty()) ShowInformation(window_, text);
}

std::vector<EditedInputFile> TInputFileGroup::ListedEntries() const {
    std::vector<EditedInputFile> entries;
    const TAGrid& grid = *controls_.list;
    for (int row = grid.fixedRowCount(); row < grid.rowCount(); ++row) {
        const QString path = grid.cellText(row, 0);
        if (IsBlankText(path)) continue;
        const std::optional<int> segment =
            grid.columnCount() > 1 ? ParseSegmentNumber(grid.cellText(row, 1)) : std::nullopt;
        // The path is trimmed here for the settings record, whereas ListedPaths returns the cell
        // text as it is.
        entries.push_back({TrimBlanksAndControls(path).toStdString(), segment.value_or(-1)});
    }
    return entries;
}

void TInputFileGroup::WarnOfResultNameClashes() {
    const QStringList clashes = ResultNameClashLines(ListedEntries(), host_.Settings().dataSource);
    if (!clashes.isEmpty()) ShowInformation(window_, AddedFilesClashText(clashes));
}

void TInputFileGroup::ProposeOutputDirectory() {
    // MayProposeOutputDirectory decides from the field's current text and the last proposal; a
    // refusal leaves the folder alone.
    if (!MayProposeOutputDirectory(controls_.outputDirectory->text().toStdString(),
                                   outputProposal_.toStdString())) {
        return;
    }
    std::vector<std::string> listed;
    for (const QString& path : ListedPaths()) listed.push_back(path.toStdString());
    const QString proposal = QString::fromStdString(ProposedOutputDirectory(listed));
    // An empty proposal leaves the field and settings unchanged.
    if (proposal.isEmpty()) return;
    // Remembered for the next MayProposeOutputDirectory check, and written both to the settings
    // and to the field.
    outputProposal_ = proposal;
    host_.Settings().outputDirectory = proposal.toStdString();
    controls_.outputDirectory->setText(proposal);
}

void TInputFileGroup::SetAddFileDialog(const QString& defaultExtension, const QString& filter) {
    addFileDefaultExtension_ = defaultExtension;
    addFileFilter_ = filter;
}

int TInputFileGroup::AddEntry(const QString& path, const QString& segment) {
    TAGrid& grid = *controls_.list;
    // The first empty row in column 0 is reused; if there is none, the grid grows by one row.
    int row = FirstEmptyRow(grid, 0);
    if (row < 0) {
        grid.setRowCount(grid.rowCount() + 1);
        row = grid.rowCount() - 1;
    }
    grid.setCellText(row, 0, path);
    // The segment is written only when a second column exists.
    if (grid.columnCount() > 1) grid.setCellText(row, 1, segment);
    lastAddedFile_ = path;
    return row;
}

void TInputFileGroup::AddOutFile(const QString& path, int version, const QString& columnName) {
    int found = 0;
    {
        BusyCursor busy;
        // The version check reads the file, so it runs under the busy cursor; version 4 or 5 is
        // expected.
        found = CheckToxswaOutVersion(NativePath(path));
    }
    if (found != version) {
        ShowPlain(window_, version == 4 ? "Not a TOXSWA 4.4.3 file!" : "Not a TOXSWA 5.5.3 file!");
        return;
    }
    // The entry starts with an empty segment, which is filled once the segments are counted.
    const int row = AddEntry(path, QString());
    BusyCursor busy;
    // The names come from the first listed file, row 1, and not from the one just added; the combo
    // is then refilled from them.
    ReadSubstanceNames(columnName);
    FillSubstanceList();
    const int segments = CountSegmentColumns(NativePath(path), columnName.toStdString());
    controls_.list->setCellText(row, 1, QString::number(segments));
}

int TInputFileGroup::ReadSubstanceNames(const QString& columnName) {
    QStringList& names = substanceNames_;
    names.clear();
    // Row 1 is the first row after the heading.
    const QString firstFile = controls_.list->cellText(1, 0);
    // 4.4.3 files interleave the current and averaged concentrations of each substance.
    const std::vector<std::string> read =
        columnName == QString::fromLatin1(kColumnName443)
            ? ReadSubstanceNames443(NativePath(firstFile))
            : kivo::gui::ReadSubstanceNames(NativePath(firstFile), columnName.toStdString());
    for (const std::string& name : read) {
        // Each name is converted from single-byte text with fromLatin1.
        names << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    return static_cast<int>(names.size());
}

void TInputFileGroup::FillSubstanceList() {
    QComboBox& list = *controls_.substance;
    list.clear();
    list.addItems(substanceNames_);
    // A single name is selected at once; otherwise nothing is selected and currentText is empty.
    list.setCurrentIndex(substanceNames_.size() == 1 ? 0 : -1);
}

void TInputFileGroup::EmptyRow(int row) {
    // The row stays and only its text is cleared, so AddEntry can reuse it through FirstEmptyRow.
    controls_.list->setCellText(row, 0, QString());
    controls_.list->setCellText(row, 1, QString());
}

void TInputFileGroup::EmptyCurrentRow() {
    const int row = controls_.list->currentRow();
    // The heading row is never emptied; the settings are marked unsaved either way.
    if (row >= controls_.list->fixedRowCount()) EmptyRow(row);
    host_.MarkUnsaved();
}

void TInputFileGroup::ClearListAfterAsking() {
    if (AskConfirmation(window_, QString::fromLatin1(kClearQuestion), MessageButtons::YesNo) ==
        MessageAnswer::Yes) {
        ClearGridCells(*controls_.list);
        // In detect mode the heading goes back to "Filename" once the list is empty.
        if (host_.Settings().detectFormat) ShowListFormat(-1);
    }
    host_.MarkUnsaved();
}

bool TInputFileGroup::eventFilter(QObject* watched, QEvent* event) {
    TAGrid& grid = *controls_.list;
    if (watched == grid.viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // A drag without local files is passed on rather than accepted.
            if (DroppedFiles(drag->mimeData()).isEmpty()) return false;
            drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = DroppedFiles(drop->mimeData());
            if (files.isEmpty()) return false;
            drop->acceptProposedAction();
            // Dropped files take the same path as files from the Add dialog.
            AddFiles(files);
            return true;
        }
    }
    // Delete is handled only while no cell is being edited, so inside an editor it still deletes
    // text.
    if (watched == &grid && event->type() == QEvent::KeyPress && !grid.isEditing()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            std::set<int> rows;
            for (const QModelIndex& index : grid.selectionModel()->selectedIndexes())
                rows.insert(index.row());
            // Without a selection, the current row is emptied.
            if (rows.empty()) rows.insert(grid.currentRow());
            for (const int row : rows) {
                // Heading rows are skipped even when selected.
                if (row >= grid.fixedRowCount()) EmptyRow(row);
            }
            host_.MarkUnsaved();
            return true;
        }
    }
    // Every other event goes to the base filter.
    return QObject::eventFilter(watched, event);
}

}  // namespace kivo::gui
