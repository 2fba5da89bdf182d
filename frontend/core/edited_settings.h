#pragma once

#include <string>
#include <vector>

#include "common/code_tables.h"

namespace kivo::gui {

/// An input file of the main window's list (its path as UTF-8 text) and its water-body
/// segment (-1: none).
struct EditedInputFile {
    std::string fileName;
    int segment = -1;
};

/// The main window's copy of the settings being edited; field names follow the engine's
/// settings record where the meaning is the same. Texts and paths are UTF-8.
struct EditedSettings {
    std::string startDirectory;
    bool settingsSaved = false;
    bool detectFormat = true;
    int dataSource = toxswa_out_data_553;  ///< a DataSource code
    std::string settingsFile;
    std::vector<EditedInputFile> inputFiles;
    std::string outputDirectory;
    int evaluationPeriod = 0;
    int periodStart = 0;
    int periodEnd = 0;
    double loq = 1e-10;
    std::vector<double> thresholdLevels;
    int userPercentile = 95;
    int userWindowSize = 56;
    int hourIndex = 0;
    std::string substanceSelection;
    std::string unitName;
    float unitFactor = 1.0f;
    int unitId = 0;
};

}  // namespace kivo::gui
