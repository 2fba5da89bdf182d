/*
 * Checks that TextFileWriter writes under a temporary name in the final file's directory and
 * replaces the final name only when committed, either by Close or by Finish followed by
 * PendingRename::Apply. Discard and destruction without Close leave the earlier content.
 * TemporaryFilesIn counts the names IsTemporaryFileName accepts, so each test can confirm that no
 * temporary file remains. Further tests cover the exact temporary name pattern, which leftovers
 * RemoveLeftoverTemporaryFiles deletes, CRLF line ends with bytes passed through as they are, and
 * failures reported at Close.
 */
#include "engine/base/text_file_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/temporary_files.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;

/// The names in a directory that follow the temporary-file pattern.
int TemporaryFilesIn(const fs::path& directory) {
    int count = 0;
    // Full paths are matched, which the pattern accepts, as "dir/.b c_events.txt.kivo-tmp-7" shows
    // below.
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (IsTemporaryFileName(entry.path().string())) ++count;
    }
    return count;
}

TEST(TextFileWriter, FinalNameHoldsTheEarlierOrTheCompleteFile) {
    struct Case {
        const char* name;
        std::function<bool(TextFileWriter&)> end;  // ends the writing; true when it committed
        const char* expected;
    };
    const Case cases[] = {
        {"closed", [](TextFileWriter& out) { return out.Close(); }, "new\r\n"},
        {"discarded", [](TextFileWriter& out) { return out.Discard(), false; }, "earlier"},
        {"destroyed without close", [](TextFileWriter&) { return false; }, "earlier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.File("table.txt");
        test::WriteFile(path, "earlier");
        bool committed = false;
        {
            TextFileWriter out;
            ASSERT_TRUE(out.Open(path));
            out.WriteLine("new");
            // Writes go only to the temporary file, which is the one extra name counted next.
            EXPECT_EQ(test::ReadFile(path), "earlier");  // unchanged while being written
            EXPECT_EQ(TemporaryFilesIn(dir.Path()), 1);
            committed = c.end(out);
        }
        // Only Close commits; its result "new\r\n" also shows that WriteLine ends lines with CRLF.
        EXPECT_EQ(committed, std::string(c.expected) != "earlier");
        EXPECT_EQ(test::ReadFile(path), c.expected);
        EXPECT_EQ(TemporaryFilesIn(dir.Path()), 0);
    }
}

TEST(TextFileWriter, RenameThatFailsIsReportedAndLeavesNoTemporaryFile) {
    struct Case {
        const char* name;
        bool pending;          // put in place later through PendingRename::Apply, not by Close
        bool removeTemporary;  // the temporary file disappears before the rename
    };
    const Case cases[] = {
        {"final name a folder, closed", false, false},
        {"final name a folder, pending", true, false},
        {"temporary file removed, pending", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.File("table.txt");
        // A directory under the final name makes the rename fail; in the removeTemporary case the
        // final name never exists.
        if (!c.removeTemporary) fs::create_directory(path);  // a folder cannot be replaced
        TextFileWriter out;
        ASSERT_TRUE(out.Open(path));
        out.WriteLine("x");
        bool placed = false;
        if (c.pending) {
            PendingRename pending;
            // Finish succeeds and leaves the rename to Apply, with the temporary file still
            // present at pending.temporaryPath.
            ASSERT_TRUE(out.Finish(pending));
            if (c.removeTemporary) fs::remove(pending.temporaryPath);
            placed = pending.Apply();
        } else {
            placed = out.Close();
        }
        EXPECT_FALSE(placed);
        EXPECT_EQ(fs::is_directory(path), !c.removeTemporary);
        EXPECT_FALSE(c.removeTemporary && fs::exists(path));
        // On each failing path the temporary file is gone afterwards.
        EXPECT_EQ(TemporaryFilesIn(dir.Path()), 0);
    }
}

TEST(TemporaryFiles, NamesFollowOnePattern) {
    // The temporary name is the final name with a leading dot, then ".kivo-tmp-", the 12-character
    // machine tag, a dash and the process id, in the same directory.
    const std::string temporary = TemporaryPathFor("out/a_seg1.con");
    EXPECT_EQ(temporary,
              "out/.a_seg1.con.kivo-tmp-" + MachineTag() + "-" + std::to_string(getpid()));
    EXPECT_EQ(MachineTag().size(), 12u);
    EXPECT_TRUE(IsTemporaryFileName(temporary));
    for (const char* name :
         {".a.con.kivo-tmp-12", "dir/.b c_events.txt.kivo-tmp-7", ".a.con.kivo-tmp-0123456789ab-12",
          ".b-3.con.kivo-tmp-ffffffffffff-1"}) {
        EXPECT_TRUE(IsTemporaryFileName(name)) << name;
    }
    // Rejected: no leading dot, an empty or non-digit process id, no name before the marker, a
    // path part after it, an uppercase tag, an 11-character tag, a missing id after the tag, or an
    // extra dash.
    for (const char* name :
         {"a.con.kivo-tmp-12", ".a.con.kivo-tmp-", ".a.con.kivo-tmp-1x", ".kivo-tmp-5", ".a.con",
          "a.con", ".a.con.kivo-tmp-12/x", ".a.con.kivo-tmp-0123456789AB-12",
          ".a.con.kivo-tmp-0123456789ab-", ".a.con.kivo-tmp-0123456789a-12",
          ".a.con.kivo-tmp-0123456789ab-1-2"}) {
        EXPECT_FALSE(IsTemporaryFileName(name)) << name;
    }
}

TEST(TemporaryFiles, OnlyLeftoversOfCertainlyEndedWritersAreRemoved) {
    test::TempDir dir;
    const std::string mine = ".kivo-tmp-" + MachineTag() + "-";
    // Picks a tag that can never equal this machine's, so the names built from it count as another
    // machine's.
    const std::string other = MachineTag() == "0123456789ab" ? "ba9876543210" : "0123456789ab";
    const std::string foreign = ".kivo-tmp-" + other + "-";
    // 999999999 lies above every process id; process 1 always runs.
    // A name of this very process is an earlier one's that had its id: this one has not
    // written yet when it clears the folder.
    const std::string removed[] = {".a_seg1.con" + mine + "999999999",
                                   ".Overview_Events.txt-2" + mine + "999999999",
                                   ".e.con" + mine + std::to_string(getpid())};
    // Another machine's names and names without a tag, which are aged eight days below.
    const std::string old[] = {".b.con" + foreign + "999999999", ".c.con" + foreign + "1",
                               ".d.con.kivo-tmp-999999999"};
    // Kept: this machine's name with process id 1, a foreign name only six days old, fresh names
    // without a tag, names without the leading dot or with a bad id, and ordinary files.
    const std::string kept[] = {".a_seg1.con" + mine + "1",
                                ".f.con" + foreign + "999999999",
                                ".g.con.kivo-tmp-999999999",
                                "a_seg1.con.kivo-tmp-999999999",
                                ".a_seg1.con.kivo-tmp-99x",
                                "a_seg1.con",
                                ".hidden"};
    for (const std::string& name : removed) test::WriteFile(dir.File(name), "partial");
    for (const std::string& name : kept) test::WriteFile(dir.File(name), "kept");
    // Another machine's files and those of an earlier version go once unwritten for a week.
    for (const std::string& name : old) {
        test::WriteFile(dir.File(name), "partial");
        fs::last_write_time(dir.File(name),
                            fs::file_time_type::clock::now() - std::chrono::hours(24 * 8));
    }
    fs::last_write_time(dir.File(kept[1]),
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * 6));
    // A directory whose name matches the pattern is not removed.
    fs::create_directory(dir.Path() / (".folder" + mine + "999999999"));

    // 6 is the three removed names plus the three old ones.
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir.Path().string()), 6);
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(dir.File(name))) << name;
    for (const std::string& name : old) EXPECT_FALSE(fs::exists(dir.File(name))) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir.File(name))) << name;
    EXPECT_TRUE(fs::exists(dir.Path() / (".folder" + mine + "999999999")));
}

TEST(TextFileWriter, WritesBytesUnchangedWithCrLf) {
    test::TempDir dir;
    TextFileWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("out.txt")));
    writer.WriteLine("a\tb");
    // The byte 0xB5 must reach the file as it is, without any conversion.
    writer.Write("\xB5g/L");
    writer.WriteLine("");
    // Written with a single call larger than the buffer.
    const std::string large(3 * (1u << 20) + 7, 'q');  // more than the buffer at once
    writer.Write(large);
    writer.WriteLine("tail");
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(test::ReadFile(dir.File("out.txt")), "a\tb\r\n\xB5g/L\r\n" + large + "tail\r\n");
}

TEST(TextFileWriter, FailuresAreReportedAtClose) {
    test::TempDir dir;
    TextFileWriter cannotOpen;
    // After a failed Open the writer still accepts writes, and Close then reports the failure.
    EXPECT_FALSE(cannotOpen.Open(dir.File("no such dir/out.txt")));
    cannotOpen.WriteLine("x");
    EXPECT_FALSE(cannotOpen.Close());

    // A full device takes the bytes into the buffer and refuses them when they are written.
    TextFileWriter full;
    if (!full.Open("/dev/full")) GTEST_SKIP() << "/dev/full is not available";
    full.WriteLine("lost");
    EXPECT_FALSE(full.Close());
    // Failed stays true after Close has reported the failure.
    EXPECT_TRUE(full.Failed());
}

}  // namespace
}  // namespace kivo
