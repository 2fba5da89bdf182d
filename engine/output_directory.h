#pragma once

#include <string>

#include "engine/base/text_file_writer.h"
#include "engine/engine_state.h"
#include "engine/input_protection.h"
#include "engine/preprocessing/conversion_frame.h"

namespace kivo {

/// Where a run writes: its output directory and the inputs that no output may replace. Every
/// step that writes a file gets it; the conversions write their series files through it. Its
/// checks may run on several threads once Prepare has run.
class OutputPlace final : public ConversionHost {
  public:
    /// The output directory and the inputs of `state`'s settings.
    explicit OutputPlace(const EngineState& state);

    /// Makes the output directory the working directory; ends the run through
    /// ReportFatalError, naming the output directory, when it cannot be entered (no search
    /// permission, removed during the run), so that no file is ever written anywhere else.
    void Enter() const;

    /// Takes note of the inputs, so that threads may check their outputs side by side.
    void Prepare() const { inputs_.Prepare(); }

    /// Prints the line on the console.
    void Announce(const std::string& line) const override;
    /// Enters the output directory and refuses to replace an input with `outputName`.
    void PrepareOutput(const std::string& outputName) const override;
    /// Opens `out` under the temporary name of this thread's recording.
    bool Open(TextFileWriter& out, const std::string& outputName) const override;
    /// Renames the file at once or, while the thread records, when its log is replayed.
    bool Close(TextFileWriter& out, const std::string& failure) const override;

  private:
    std::string named_;     // as the settings file names it, for messages
    std::string resolved_;  // as the engine enters it
    ProtectedInputs inputs_;
};

/// Enters the output directory and removes the temporary files that a killed run left there
/// (only names of the temporary-file pattern whose writer no longer runs).
void PrepareOutputDirectory(const OutputPlace& output);

}  // namespace kivo
