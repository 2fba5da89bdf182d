/*
 * Tests TextFileWriter, which writes into a temporary file in the target's directory and puts it
 * under the final name only when Close commits. Discarding, destroying without Close, or a rename
 * that fails all keep the earlier target and remove the temporary file. Other tests check the
 * naming pattern shared by TemporaryPathFor and IsTemporaryFileName, and that
 * RemoveLeftoverTemporaryFiles deletes only leftovers whose process id names a process that has
 * ended.
 */
#include "common/text_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/temporary_files.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;

/// The names in a directory that follow the temporary-file pattern.
int TemporaryFilesIn(const fs::path& directory) {
    // Matches on the whole path string, so the count is 1 while a writer is open and must drop to
    // 0 once it has ended, whichever way it ended.
    int count = 0;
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
    // Only "closed" commits, and its single WriteLine shows that lines end in CR LF; the other two
    // cases need Discard or the destructor to remove the temporary file.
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
            EXPECT_EQ(test::ReadFile(path), "earlier");  // unchanged while being written
            // The writer's temporary file sits in the same directory as the target.
            EXPECT_EQ(TemporaryFilesIn(dir.Path()), 1);
            committed = c.end(out);
        }
        // Exactly the cases whose expected content differs from "earlier" (here only "closed")
        // must report a commit.
        EXPECT_EQ(committed, std::string(c.expected) != "earlier");
        EXPECT_EQ(test::ReadFile(path), c.expected);
        EXPECT_EQ(TemporaryFilesIn(dir.Path()), 0);
    }
}

TEST(TextFileWriter, RenameThatFailsKeepsTheFinalNameAndNoTemporaryFile) {
    test::TempDir dir;
    fs::create_directory(dir.Path() / "table.txt");  // a directory cannot be replaced
    TextFileWriter out;
    ASSERT_TRUE(out.Open(dir.File("table.txt")));
    out.WriteLine("x");
    // Close returns false when the final rename fails, yet it still removes the temporary file.
    EXPECT_FALSE(out.Close());
    EXPECT_TRUE(fs::is_directory(dir.Path() / "table.txt"));
    EXPECT_EQ(TemporaryFilesIn(dir.Path()), 0);
}

TEST(TemporaryFiles, NamesFollowOnePattern) {
    const std::string temporary = TemporaryPathFor("out/a_seg1.con");
    // rfind at position 0 is a prefix test: same directory, a leading dot, the full original name,
    // then ".kivo-tmp-" and digits.
    EXPECT_EQ(temporary.rfind("out/.a_seg1.con.kivo-tmp-", 0), 0u) << temporary;
    EXPECT_TRUE(IsTemporaryFileName(temporary));
    // The pattern applies to the last path component only, and spaces in the name are allowed.
    for (const char* name : {".a.con.kivo-tmp-12", "dir/.b c_events.txt.kivo-tmp-7"}) {
        EXPECT_TRUE(IsTemporaryFileName(name)) << name;
    }
    for (const char* name : {"a.con.kivo-tmp-12", ".a.con.kivo-tmp-", ".a.con.kivo-tmp-1x",
                             ".kivo-tmp-5", ".a.con", "a.con", ".a.con.kivo-tmp-12/x"}) {
        // Rejected are names with no leading dot, no digits or a non-digit after the suffix,
        // nothing between the dot and the suffix, no suffix, or more path after the name.
        EXPECT_FALSE(IsTemporaryFileName(name)) << name;
    }
}

TEST(TemporaryFiles, LeftoversOfEndedProcessesAloneAreRemoved) {
    test::TempDir dir;
    // 999999999 lies above every process id; process 1 always runs.
    const char* removed[] = {".a_seg1.con.kivo-tmp-999999999",
                             ".Overview_Events.txt.kivo-tmp-999999999"};
    const char* kept[] = {".a_seg1.con.kivo-tmp-1", "a_seg1.con.kivo-tmp-999999999",
                          ".a_seg1.con.kivo-tmp-99x", "a_seg1.con", ".hidden"};
    for (const char* name : removed) test::WriteFile(dir.File(name), "partial");
    for (const char* name : kept) test::WriteFile(dir.File(name), "kept");
    // Matches the pattern and names an ended process, yet as a directory it is left alone.
    fs::create_directory(dir.Path() / ".folder.kivo-tmp-999999999");

    // The return value counts only the files it removed.
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir.Path().string()), 2);
    for (const char* name : removed) EXPECT_FALSE(fs::exists(dir.File(name))) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir.File(name))) << name;
    EXPECT_TRUE(fs::exists(dir.Path() / ".folder.kivo-tmp-999999999"));
}

}  // namespace
}  // namespace kivo
