/*
 * Converts between the window's edited settings record and the settings reader and writer's file
 * form, and carries out the main window's New, Open, Save and Save As. Paths cross as file-system
 * bytes (encodeName and decodeName) and other text as Latin-1, so the file form holds bytes while
 * the record holds UTF-8. Loading reads the file on top of the record's current values, takes them
 * back and shows any messages. Saving writes the whole text through QSaveFile. settingsSaved tells
 * whether closing or opening must ask to save, and touched_ tells whether New must ask before
 * resetting.
 */
#include "frontend/settings_files.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "frontend/core/settings_rules.h"
#include "frontend/input_files.h"
#include "frontend/main_window.h"
#include "frontend/viewer/result_files.h"
#include "frontend/widgets/file_dialogs.h"
#include "frontend/widgets/grid.h"
#include "frontend/widgets/message_boxes.h"

namespace kivo::gui {
namespace {

// Patterns in "label|pattern" pairs, in the form passed to ShowFileDialog.
const QString kSettingsFileFilter =
    QStringLiteral("Settings file (*.kvo)|*.kvo|All files (*.*)|*.*");

std::string Latin1(const QString& text) {
    return text.toLatin1().toStdString();
}

QString FromLatin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string PathBytes(const std::string& path) {
    return QFile::encodeName(QString::fromStdString(path)).toStdString();
}

// Record strings are UTF-8: they are decoded as UTF-8 first, then encoded as Latin-1.
std::string Latin1(const std::string& text) {
    return Latin1(QString::fromStdString(text));
}

QString FromPathBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The reader's messages quote paths (file-system bytes) and other values (Latin-1): UTF-8
// when the whole text is valid UTF-8, Latin-1 otherwise, so no byte is lost from the view.
QString FromMessageBytes(const std::string& bytes) {
    // Stateless decoding treats the text as complete, so an unfinished sequence at its end also
    // counts as an error. For example, a lone byte 0xE9 is not valid UTF-8, so the whole text is
    // shown as Latin-1.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return utf8.hasError() ? FromLatin1(bytes) : text;
}

FileDialogRequest SettingsDialogRequest(const QString& title, const QString& presetPath) {
    return {title, QStringLiteral("kvo"), kSettingsFileFilter, presetPath};
}

}  // namespace

// `unitChoice` is passed apart from the record because saving uses the checked unit button, while
// reading uses settings.unitId.
SettingsFileValues ToSettingsFileValues(const EditedSettings& settings, int unitChoice) {
    SettingsFileValues values;
    AnalysisSettings& analysis = values.analysis;
    analysis.dataSource = settings.dataSource;
    analysis.settingsFile = PathBytes(settings.settingsFile);
    for (const EditedInputFile& file : settings.inputFiles) {
        analysis.inputFiles.push_back({PathBytes(file.fileName), file.segment});
    }
    analysis.outputDirectory = PathBytes(settings.outputDirectory);
    analysis.evaluationPeriod = settings.evaluationPeriod;
    analysis.periodStart = settings.periodStart;
    analysis.periodEnd = settings.periodEnd;
    analysis.loq = settings.loq;
    analysis.thresholdLevels = settings.thresholdLevels;
    analysis.userPercentile = settings.userPercentile;
    analysis.userWindowSize = settings.userWindowSize;
    analysis.substanceSelection = Latin1(settings.substanceSelection);
    // Index 1 writes "HALF"; any other index writes "FULL".
    analysis.hourSelection = settings.hourIndex == 1 ? "HALF" : "FULL";
    analysis.unitName = Latin1(settings.unitName);
    analysis.unitFactor = settings.unitFactor;
    values.hourIndex = settings.hourIndex;
    values.unitId = unitChoice;
    return values;
}

void TakeSettingsFileValues(const SettingsFileValues& values, EditedSettings& settings) {
    const AnalysisSettings& analysis = values.analysis;
    settings.dataSource = analysis.dataSource;
    // Cleared first, so the file's entries replace the list instead of adding to it.
    settings.inputFiles.clear();
    for (const TInputFileAndSegment& file : analysis.inputFiles) {
        settings.inputFiles.push_back({FromPathBytes(file.fileName).toStdString(), file.segment});
    }
    settings.outputDirectory = FromPathBytes(analysis.outputDirectory).toStdString();
    settings.evaluationPeriod = analysis.evaluationPeriod;
    settings.periodStart = analysis.periodStart;
    settings.periodEnd = analysis.periodEnd;
    settings.loq = analysis.loq;
    settings.thresholdLevels = analysis.thresholdLevels;
    settings.userPercentile = analysis.userPercentile;
    settings.userWindowSize = analysis.userWindowSize;
    settings.substanceSelection = FromLatin1(analysis.substanceSelection).toStdString();
    settings.hourIndex = values.hourIndex;
    settings.unitId = values.unitId;
    settings.unitName = FromLatin1(analysis.unitName).toStdString();
    settings.unitFactor = analysis.unitFactor;
}

// The reader checks files and folders through these callbacks, which decode its byte paths as Qt
// does.
SettingsFileSystem FrontEndFileSystem() {
    return {[](const std::string& path) { return QFileInfo(FromPathBytes(path)).isFile(); },
            [](const std::string& path) { return QFileInfo(FromPathBytes(path)).isDir(); }};
}

void TMainForm::SetTitleForSettingsFile() {
    setWindowTitle(QStringLiteral("KIVO GUI - ") + QString::fromStdString(settings_.settingsFile));
}

void TMainForm::ResetSettings() {
    // The mode list shows automatic detection again, as the record does.
    ResetToNewSettings(settings_);
    // Index 0 is automatic detection, which the reset record also holds.
    ComboBox_ModeSelect->setCurrentIndex(0);
    ComboBox_Substance->clear();
    if (inputFileGroup_ != nullptr) inputFileGroup_->ForgetSubstanceNames();
    setWindowTitle(QStringLiteral("KIVO GUI"));
    ShowSettings();
    ResetWindowState();
    // After a reset there is nothing to save, and touched_ false lets the next New reset without a
    // question.
    settings_.settingsSaved = true;
    touched_ = false;
}

// What New leaves behind besides the record: no results of the old settings, no old file name
// for Save, no earlier output folder proposal, the cursors at the top.
void TMainForm::ResetWindowState() {
    if (ViewResults != nullptr) ViewResults->setEnabled(false);
    lastSaveDialogName_.clear();
    if (inputFileGroup_ != nullptr) inputFileGroup_->ForgetOutputProposal();
    ApplyUnitChoice();
    for (TAGrid* grid : {ThresholdsGrid, InputFileGrid}) {
        // Puts each grid's current cell on its first non-fixed row and column.
        grid->setCurrentCell(grid->fixedRowCount(), grid->fixedColCount());
        grid->scrollToTop();
    }
}

bool TMainForm::LoadSettingsFile() {
    const QString path = QString::fromStdString(settings_.settingsFile);
    // A missing file leaves the record as it was and reports false.
    if (!QFileInfo(path).isFile()) {
        ShowError(this,
                  QStringLiteral("Settings file \"") + path + QStringLiteral("\" not found!"));
        return false;
    }
    // The title names the file before reading, so it stays even when reading fails.
    SetTitleForSettingsFile();
    SettingsFileValues values = SettingsStartValues(
        SettingsDialect::FrontEnd, ToSettingsFileValues(settings_, settings_.unitId));
    QByteArray bytes;
    QFile file(path);
    // A failed open leaves `bytes` empty, and the reader gets an empty text.
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    const std::string messages = ReadSettingsText(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        SettingsDialect::FrontEnd, values, FrontEndFileSystem());
    // Values are taken over even after errors, so the window shows what could be read.
    TakeSettingsFileValues(values, settings_);
    KeepPeriodOfCompleteSeries(settings_);
    if (messages.empty()) return true;
    ShowError(this, QStringLiteral("The following error(s) occurred while reading file \"") + path +
                        QStringLiteral("\":\n\n") + FromMessageBytes(messages));
    return false;
}

bool TMainForm::SaveSettingsFile(const QString& target) {
    QString path = target;
    // An empty target means Save As; kNonameSettingsFile means the settings were never given a
    // file, so a dialog is needed in both cases.
    if (target.isEmpty() || target == kNonameSettingsFile) {
        // The settings file's own folder, not the one a file dialog showed last.
        const QString preset = target.isEmpty() || lastSaveDialogName_.isEmpty()
                                   ? QString::fromStdString(SaveAsProposal(settings_))
                                   : lastSaveDialogName_;
        const QStringList chosen =
            ShowFileDialog(this, FileDialogKind::SaveFile,
                           SettingsDialogRequest(QStringLiteral("Save settings as"), preset));
        if (chosen.isEmpty()) return false;
        // Remembered even when the overwrite is declined, so the next dialog proposes the same
        // name.
        lastSaveDialogName_ = chosen.first();
        if (QFileInfo(chosen.first()).isFile() &&
            AskConfirmation(this,
                            QStringLiteral("File '") + FileNameWithoutDirectory(chosen.first()) +
                                QStringLiteral("' exists. Overwrite?"),
                            MessageButtons::YesNo) != MessageAnswer::Yes) {
            return false;
        }
        // The record and the title change only after the overwrite was accepted.
        settings_.settingsFile = chosen.first().toStdString();
        path = chosen.first();
        SetTitleForSettingsFile();
    }
    const std::string text =
        SettingsFileText(ToSettingsFileValues(settings_, UnitButtons->checkedId()));
    // The old file is replaced only once the new one is complete, so a failed save keeps it.
    QSaveFile file(path);
    // A short write or a failed commit counts as failure; commit is what replaces the old file.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(text.data(), static_cast<qint64>(text.size())) ==
                             static_cast<qint64>(text.size()) &&
                         file.commit();
    if (!written) {
        // The message names settings_.settingsFile, which equals `path` whenever the dialog chose
        // it.
        ShowError(this, QStringLiteral("An error occurred while saving file '") +
                            QString::fromStdString(settings_.settingsFile) + QStringLiteral("'!"));
        return false;
    }
    settings_.settingsSaved = true;
    return true;
}

bool TMainForm::QuerySaveChanges() {
    // A value still being typed counts: it may be the only change.
    if (!CommitEditInProgress()) return false;
    if (settings_.settingsSaved) return true;
    switch (AskConfirmation(this, QStringLiteral("Settings not saved. Save?"),
                            MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            // A cancelled dialog, a declined overwrite or a failed save keeps the window open.
            return CollectSettings() &&
                   SaveSettingsFile(QString::fromStdString(settings_.settingsFile));
        case MessageAnswer::No:
            return true;
        default:
            return false;
    }
}

void TMainForm::StartNewSettings() {
    // A window that holds nothing yet has nothing to lose: no question.
    if (!touched_ || AskConfirmation(this, QStringLiteral("Reset all settings?"),
                                     MessageButtons::YesNo) == MessageAnswer::Yes) {
        ResetSettings();
    }
}

void TMainForm::ChooseSettingsFileToOpen() {
    // Cancelling the save question, or a failed save, aborts Open before the dialog shows.
    if (!QuerySaveChanges()) return;
    const QStringList chosen = ShowFileDialog(
        this, FileDialogKind::OpenFile, SettingsDialogRequest(QStringLiteral("Open settings"), {}));
    if (chosen.isEmpty()) return;
    OpenSettingsFile(chosen.first());
}

void TMainForm::OpenSettingsFile(const QString& path) {
    // The window shows whatever was read even when LoadSettingsFile reported errors, and the file
    // then counts as saved.
    settings_.settingsFile = path.toStdString();
    LoadSettingsFile();
    ShowSettings();
    inputFileGroup_->ForgetOutputProposal();
    // View Results is enabled only when every entry's three tables exist.
    ViewResults->setEnabled(HasResultTables(settings_));
    settings_.settingsSaved = true;
    // Set so that a later New asks before resetting.
    touched_ = true;
}

void TMainForm::SaveSettings() {
    // The current file name is passed, so a file never named goes through the Save As dialog in
    // SaveSettingsFile.
    if (CollectSettings()) SaveSettingsFile(QString::fromStdString(settings_.settingsFile));
}

void TMainForm::SaveSettingsAs() {
    // An empty target always opens the dialog, proposing a name built from the settings.
    if (CollectSettings()) SaveSettingsFile(QString());
}

}  // namespace kivo::gui
