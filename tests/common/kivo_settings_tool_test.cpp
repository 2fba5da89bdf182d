// tools/kivo-settings writes the same bytes as the front end's writer, and both readers
// take its files without a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "common/code_tables.h"
#include "common/settings_format.h"
#include "kivo_version.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;

// The source tree root, two levels above the test data directory; the tool, the generator script
// and the manual page are all found from it.
const std::string kSourceDir = std::string(KIVO_TEST_DATA_DIR) + "/../..";

/// Runs a program through the shell with standard error joined to standard output.
test::ProcessResult RunJoined(const std::string& program, const std::vector<std::string>& args,
                              const std::string& directory) {
    // sh takes the program as $0 and the arguments as $@, and exec replaces the shell, so the exit
    // code is the tool's own. 2>&1 puts its error messages into the checked output.
    std::vector<std::string> shellArguments = {"-c", "exec \"$0\" \"$@\" 2>&1", program};
    shellArguments.insert(shellArguments.end(), args.begin(), args.end());
    return test::RunProgram("/bin/sh", shellArguments, directory);
}

// The options are the tool's flags, and inputFile is relative to the generated project. In
// expected, the input file name and the output directory are filled in at run time, since they
// depend on the temporary folders.
struct ToolCase {
    const char* name;
    std::vector<std::string> options;
    std::string inputFile;  // below the generated tree
    SettingsFileValues expected;
};

// Lets gtest show a parameter by its name instead of dumping the struct's bytes.
void PrintTo(const ToolCase& toolCase, std::ostream* out) {
    *out << toolCase.name;
}

// Builds the expected settings with one input file whose name is left empty for the test to fill
// in. hourIndex and unitId sit outside the analysis part.
SettingsFileValues Values(int dataSource, int segment, std::string substance, int hourIndex,
                          int unitId, std::string unitName, float unitFactor) {
    SettingsFileValues values;
    AnalysisSettings& settings = values.analysis;
    settings.dataSource = dataSource;
    settings.inputFiles = {{"", segment}};
    settings.substanceSelection = std::move(substance);
    settings.unitName = std::move(unitName);
    settings.unitFactor = unitFactor;
    values.hourIndex = hourIndex;
    values.unitId = unitId;
    return values;
}

// Matches the custom case's options: period 10 to 2, LOQ 0, levels -2.5 and 123456789, percentile
// and window 0.
ToolCase WithPeriodAndLevels(ToolCase toolCase) {
    AnalysisSettings& settings = toolCase.expected.analysis;
    settings.evaluationPeriod = user_defined;
    settings.periodStart = 10;
    settings.periodEnd = 2;
    settings.loq = 0.0;
    settings.thresholdLevels = {-2.5, 123456789.0};
    settings.userPercentile = 0;
    settings.userWindowSize = 0;
    return toolCase;
}

// The case passes no --loq, --percentile or --window, so LOQ 1e-10, percentile 95 and window 56
// are what the tool writes without them; the levels are its two -t values.
ToolCase WithDefaults(ToolCase toolCase) {
    AnalysisSettings& settings = toolCase.expected.analysis;
    settings.loq = 1e-10;
    settings.thresholdLevels = {0.15, 0.3};
    settings.userPercentile = 95;
    settings.userWindowSize = 56;
    return toolCase;
}

// The input tree is generated once per suite and shared through the static inputs_, while each
// test gets its own work folder.
class KivoSettingsToolTest : public ::testing::TestWithParam<ToolCase> {
  protected:
    static void SetUpTestSuite() {
        // Created here and deleted in TearDownTestSuite, so the generated project lives for the
        // whole suite.
        inputs_ = new test::TempDir;
        // Writes a project with three days of data in the two formats; later tests copy
        // toxswa_553/D1_ditch.out from it.
        test::ProcessResult generated =
            test::RunProgram("/usr/bin/env",
                             {"python3", kSourceDir + "/examples/generate_toxswa_example.py",
                              (inputs_->Path() / "project").string(), "--formats", "out443",
                              "out553", "--days", "3"},
                             inputs_->Path().string());
        ASSERT_EQ(generated.exitCode, 0) << generated.output;
    }
    static void TearDownTestSuite() {
        delete inputs_;
        inputs_ = nullptr;
    }
    static test::TempDir* inputs_;
    test::TempDir work;
};

test::TempDir* KivoSettingsToolTest::inputs_ = nullptr;

TEST_P(KivoSettingsToolTest, WritesTheFrontEndsBytes) {
    const ToolCase& toolCase = GetParam();
    const fs::path project = inputs_->Path() / "project";
    // The tool's flags come first, then a pattern naming only the case's file so that one file
    // matches, the results folder, the project tree and the settings folder.
    std::vector<std::string> arguments = toolCase.options;
    arguments.insert(arguments.end(),
                     {"--pattern", fs::path(toolCase.inputFile).filename(), "-o",
                      work.File("results"), project.string(), work.File("settings")});

    test::ProcessResult run =
        RunJoined(kSourceDir + "/tools/kivo-settings", arguments, work.Path().string());

    // The input path without its extension, e.g. toxswa_553/D1_ditch, names both
    // settings/toxswa_553/D1_ditch.kvo and the folder results/toxswa_553/D1_ditch.
    const fs::path relative = fs::path(toolCase.inputFile).replace_extension();
    const std::string settingsFile = work.File("settings/" + relative.string() + ".kvo");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Every matching file of the tree gets one settings file; the list names this one.
    EXPECT_NE(run.output.find(settingsFile + "\n"), std::string::npos) << run.output;
    const fs::path outputDirectory = work.Path() / "results" / relative;
    EXPECT_TRUE(fs::is_directory(outputDirectory));

    SettingsFileValues expected = toolCase.expected;
    expected.analysis.inputFiles[0].fileName = (project / toolCase.inputFile).string();
    expected.analysis.outputDirectory = outputDirectory.string();
    const std::string written = test::ReadFile(settingsFile);
    // Byte for byte against the text SettingsFileText makes from the same values.
    EXPECT_EQ(written, SettingsFileText(expected));

    // The readers check the paths in the file through these two callbacks (regular file,
    // directory) against the real disk.
    const SettingsFileSystem fileSystem{
        [](const std::string& path) { return fs::is_regular_file(path); },
        [](const std::string& path) { return fs::is_directory(path); }};
    // Each dialect starts from its own start values and must read the file with an empty message;
    // the segment is then compared.
    for (SettingsDialect dialect : {SettingsDialect::Engine, SettingsDialect::FrontEnd}) {
        SettingsFileValues read = SettingsStartValues(dialect);
        EXPECT_EQ(ReadSettingsText(written, dialect, read, fileSystem), "");
        EXPECT_EQ(read.analysis.inputFiles[0].segment, expected.analysis.inputFiles[0].segment);
    }
}

// The name lambda turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Options, KivoSettingsToolTest,
    ::testing::Values(
        // 5.5.3, last segment of the ditch proposed, micrograms per litre.
        WithDefaults({"toxswa553_defaults",
                      {"-t", "0.15", "-t", "0.3", "-s", "CMPA", "--unit", "ug/L"},
                      "toxswa_553/D1_ditch.out",
                      Values(toxswa_out_data_553, 10, "CMPA", 0, 1, "\xB5g/L", 1000.0f)}),
        // 4.4.3, a period ending before it starts (accepted), half hours, a custom unit whose
        // factor is stored as a 32-bit float.
        WithPeriodAndLevels(
            {"toxswa443_custom",
             {"-t",        "-2.5",   "-t",       "123456789",    "-s",    "METB",
              "--segment", "3",      "--period", "10",           "2",     "--hour",
              "HALF",      "--loq",  "0",        "--percentile", "0",     "--window",
              "0",         "--unit", "custom",   "--unit-name",  "ng/mL", "--unit-factor",
              "0.1"},
             "toxswa_443/R1_stream.out",
             Values(toxswa_out_data, 3, "METB", 1, 2, "ng/mL", 0.1f)})),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

// Files that a settings file cannot describe are named and skipped, the rest are written.
TEST_F(KivoSettingsToolTest, SkipsFilesItCannotSetUpAndSaysSo) {
    // Four inputs: a good file, a copy in a folder whose name has a comma, a file without a
    // version line, and a copy whose settings name is taken by a folder.
    const fs::path tree = work.Path() / "tree";
    fs::create_directories(tree / "with,comma");
    fs::copy_file(inputs_->Path() / "project/toxswa_553/D1_ditch.out", tree / "good.out");
    fs::copy_file(tree / "good.out", tree / "with,comma/ditch.out");
    test::WriteFile((tree / "noversion.out").string(), "* no header\r\n");
    // A settings name that is taken by a folder cannot be written: skipped, nothing left.
    fs::copy_file(tree / "good.out", tree / "blocked.out");
    fs::create_directories(work.Path() / "settings/blocked.kvo");

    test::ProcessResult run = RunJoined(
        kSourceDir + "/tools/kivo-settings",
        {"-t", "1", "-s", "CMPA", "-o", "results", "tree", "settings"}, work.Path().string());

    // Exit code 1 means files were skipped while the rest were still written, as good.kvo shows.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("tree/noversion.out: no TOXSWA version line; skipped"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("tree/with,comma/ditch.out: the input path contains a comma"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("tree/blocked.out: [Errno 21] Is a directory"), std::string::npos)
        << run.output;
    EXPECT_TRUE(fs::is_directory(work.Path() / "settings/blocked.kvo"));
    EXPECT_TRUE(fs::exists(work.Path() / "settings/good.kvo"));
    // Only good.kvo and the blocking folder may remain, so a skipped file leaves no partial
    // settings file.
    for (const auto& entry : fs::directory_iterator(work.Path() / "settings")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "good.kvo" || name == "blocked.kvo") << name;
    }
    EXPECT_FALSE(fs::exists(work.Path() / "settings/noversion.kvo"));

    test::ProcessResult badOption =
        RunJoined(kSourceDir + "/tools/kivo-settings",
                  {"-t", "1", "--percentile", "101", "-o", "results", "tree", "settings"},
                  work.Path().string());
    // An option out of range gives exit code 2, distinct from the 1 for skipped files.
    EXPECT_EQ(badOption.exitCode, 2);
    EXPECT_NE(badOption.output.find("the percentile must lie from 0 to 100"), std::string::npos);
}

// A settings file that cannot be written whole (here: the file size limit) leaves the earlier
// file of its name as it was, and no partial file.
TEST_F(KivoSettingsToolTest, FailedWriteKeepsTheEarlierSettingsFile) {
    const fs::path tree = work.Path() / "tree";
    fs::create_directories(tree);
    fs::create_directories(work.Path() / "settings");
    fs::copy_file(inputs_->Path() / "project/toxswa_553/D1_ditch.out", tree / "good.out");
    test::WriteFile((work.Path() / "settings/good.kvo").string(), "earlier");

    const test::ProcessResult run =
        test::RunProgram("/bin/sh",
                         {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\" 2>&1",
                          kSourceDir + "/tools/kivo-settings", "-t", "1", "-s", "CMPA", "-o",
                          "results", "tree", "settings"},
                         work.Path().string());

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("tree/good.out: [Errno 27] File too large"), std::string::npos)
        << run.output;
    EXPECT_EQ(test::ReadFile((work.Path() / "settings/good.kvo").string()), "earlier");
    // One entry means the settings folder holds only the earlier file and no temporary file is
    // left.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(work.Path() / "settings"), fs::directory_iterator()),
        1);
}

// Links to folders are followed, a folder reached twice is searched once and named, and the
// pattern matches in any letter case.
TEST_F(KivoSettingsToolTest, FollowsFolderLinksOnceAndMatchesAnyLetterCase) {
    const fs::path tree = work.Path() / "tree";
    fs::create_directories(tree / "real");
    // The upper-case DITCH.OUT must still match the tool's pattern.
    fs::copy_file(inputs_->Path() / "project/toxswa_553/D1_ditch.out", tree / "real/DITCH.OUT");
    // second_link reaches real a second time, loop points from inside real back to tree, and
    // linked leads outside the tree, so it is reached only once.
    fs::create_directory_symlink("real", tree / "second_link");
    fs::create_directory_symlink("..", tree / "real/loop");
    fs::create_directories(work.Path() / "elsewhere");
    fs::copy_file(tree / "real/DITCH.OUT", work.Path() / "elsewhere/pond.out");
    fs::create_directory_symlink(work.Path() / "elsewhere", tree / "linked");

    test::ProcessResult run = RunJoined(
        kSourceDir + "/tools/kivo-settings",
        {"-t", "1", "-s", "CMPA", "-o", "results", "tree", "settings"}, work.Path().string());

    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Standard output and standard error arrive in either order.
    std::multiset<std::string> lines;
    std::istringstream output(run.output);
    for (std::string line; std::getline(output, line);) lines.insert(line);
    // The extension is replaced and the case of the base name kept (DITCH.kvo). Each repeated
    // folder is named once, and the outside folder is searched under its link's name.
    EXPECT_EQ(lines, (std::multiset<std::string>{
                         "settings/linked/pond.kvo", "settings/real/DITCH.kvo",
                         "kivo-settings: tree/real/loop: folder already searched (symbolic "
                         "link); skipped",
                         "kivo-settings: tree/second_link: folder already searched (symbolic "
                         "link); skipped"}));
    // The results folder also takes the link's name.
    EXPECT_TRUE(fs::is_directory(work.Path() / "results/linked/pond"));
}

// --help names the usage once, --version gives the project's version, and the manual page
// describes every option that --help lists.
TEST_F(KivoSettingsToolTest, HelpVersionAndManualPageAgree) {
    const std::string tool = kSourceDir + "/tools/kivo-settings";
    test::ProcessResult help = RunJoined(tool, {"--help"}, work.Path().string());
    ASSERT_EQ(help.exitCode, 0) << help.output;
    // find and rfind agree only if "usage:" appears once, or not at all, since both then give
    // npos.
    EXPECT_EQ(help.output.find("usage:"), help.output.rfind("usage:")) << help.output;

    test::ProcessResult version = RunJoined(tool, {"--version"}, work.Path().string());
    EXPECT_EQ(version.output, "kivo-settings (Kivoscope) " KIVO_VERSION "\n");

    std::set<std::string> options;
    // An option is a hyphen or two and lower-case letters or hyphens, preceded by a line start,
    // space, comma or bracket; group 2 is the option itself.
    const std::regex option("(^|[ ,\\[])(--?[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(help.output.begin(), help.output.end(), option);
         it != std::sregex_iterator(); ++it) {
        options.insert((*it)[2]);
    }
    // Guards against the pattern finding nothing, which would make the manual page loop check
    // nothing.
    EXPECT_TRUE(options.count("--unit-factor") == 1 && options.count("-t") == 1);
    // The manual page escapes every minus sign of an option.
    const std::string page = test::ReadFile(kSourceDir + "/packaging/man/kivo-settings.1.in");
    for (const std::string& name : options) {
        // Each '-' becomes "\-", the form the manual page uses.
        const std::string escaped = std::regex_replace(name, std::regex("-"), "\\-");
        EXPECT_NE(page.find(escaped), std::string::npos) << name << " is not in the manual page";
    }
}

}  // namespace
}  // namespace kivo
