#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "frontend/core/edited_settings.h"
#include "frontend/core/input_file_detection.h"
#include "frontend/input_file_host.h"

namespace kivo::gui {

/// Filters of the add-file dialog: pairs of description and pattern separated by "|".
inline constexpr const char* kFilterDetect =
    "TOXSWA out file (*.out)|*.out|TOXSWA cwa file (*.cwa)|*.cwa|TOXSWA con files "
    "(*.con)|*.con|All files (*.*)|*.*";
inline constexpr const char* kFilterOut =
    "TOXSWA concentration file (*.out)|*.out|All files (*.*)|*.*";
inline constexpr const char* kFilterCwa =
    "TOXSWA concentration file (*.cwa)|*.cwa|All files (*.*)|*.*";
inline constexpr const char* kFilterCon = "Concentration file (*.con)|*.con|All files (*.*)|*.*";

/// The captions of the mode list, in their order.
QStringList ModeCaptions();

/// The behaviour of the main window's group " Files selected for analysis ": the mode list,
/// the add, delete and clear buttons, files dropped on the list and the Delete key in it.
class TInputFileGroup : public QObject {
    Q_OBJECT

  public:
    /// Connects `controls` of the window `window` (the parent of the group and its dialogs);
    /// `host` is the window's side of the group's work. All must outlive the group.
    TInputFileGroup(InputFileHost& host, const InputFileControls& controls, QWidget* window);

    /// Sets what the chosen mode says, marks unsaved and empties the list.
    void ApplyModeChoice();
    /// Asks for files and adds them by the add rule.
    void ChooseAndAddFiles();
    /// Empties the current row of the list; the row stays free for the next file.
    void EmptyCurrentRow();
    /// Empties the list after a confirmation; marks unsaved in either case.
    void ClearListAfterAsking();

    /// The add rule for files chosen in the dialog or dropped on the list, in their order:
    /// extension check, format detection in the automatic mode, adding.
    void AddFiles(const QStringList& chosen);
    /// Sets the data source and the controls that go with a recognised format.
    void ApplyInputFormat(InputFormat format);
    /// Puts the files into the list for the current data source, then proposes an output
    /// directory by the proposal rule.
    void AddSelectedFiles(const QStringList& accepted);
    /// Shows the folder of the first listed file as output directory while the field is blank
    /// or still shows the last proposal.
    void ProposeOutputDirectory();
    /// Counts no earlier proposal any more: after New and Open the field's folder is the user's.
    void ForgetOutputProposal();
    /// Names the format the list is read as in its heading; a code without format shows
    /// "Filename" alone.
    void ShowListFormat(int dataSource);
    /// Refills the substance names from the list's first file; returns their count.
    int ReadSubstanceNames(const QString& columnName);
    /// Checks every listed file for a substance the user chose or typed anew.
    void SubstanceChosen();
    /// Forgets the substance names of the last file read (New).
    void ForgetSubstanceNames() { substanceNames_.clear(); }
    /// Sets the default extension and the filter of the add-file dialog.
    void SetAddFileDialog(const QString& defaultExtension, const QString& filter);
    /// The default extension and the filter the add-file dialog uses.
    QString AddFileDefaultExtension() const { return addFileDefaultExtension_; }
    QString AddFileFilter() const { return addFileFilter_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    /// The listed paths the chosen files are recognised against.
    QStringList ListedPaths() const;
    /// The listed entries with their segments (-1 where none can be read).
    std::vector<EditedInputFile> ListedEntries() const;
    /// Names the listed entries whose results would share a name, if any.
    void WarnOfResultNameClashes();
    /// Names those of `files` that do not hold `substance`, if any.
    void WarnOfMissingSubstance(const QString& substance, const QStringList& files);
    /// Puts a file into the first free row, growing the list when none is free; its row.
    int AddEntry(const QString& path, const QString& segment);
    void AddOutFile(const QString& path, int version, const QString& columnName);
    void FillSubstanceList();
    void EmptyRow(int row);
    QString DialogStartDirectory() const;

    InputFileHost& host_;
    InputFileControls controls_;
    QWidget* window_;
    QStringList substanceNames_;
    QString addFileDefaultExtension_;
    QString addFileFilter_;
    QString lastAddedFile_;
    QString outputProposal_;
    QString checkedSubstance_;  ///< the substance the files were last checked for
};

}  // namespace kivo::gui
