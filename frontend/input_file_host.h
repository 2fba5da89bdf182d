#pragma once

#include "frontend/core/edited_settings.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kivo::gui {

class TAGrid;

/// What the input file group asks of the window it belongs to.
class InputFileHost {
  public:
    /// The record of the settings being edited.
    virtual EditedSettings& Settings() = 0;
    /// Marks the settings as changed since they were last saved.
    virtual void MarkUnsaved() = 0;
    /// Gives the list the file name column, and for the TOXSWA sources the segment column.
    virtual void SetInputGridColumnCount(int columns) = 0;
    /// Fits the file name column to the list's width.
    virtual void FitFileNameColumn() = 0;

  protected:
    ~InputFileHost() = default;
};

/// The controls the input file group works on; the window builds and lays them out.
struct InputFileControls {
    QComboBox* mode = nullptr;
    QComboBox* substance = nullptr;
    QGroupBox* hourGroup = nullptr;
    QButtonGroup* hourButtons = nullptr;
    TAGrid* list = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* clearButton = nullptr;
    QLineEdit* outputDirectory = nullptr;
};

}  // namespace kivo::gui
