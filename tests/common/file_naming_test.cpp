/*
 * Table checks for the path helpers. StripLastExtension removes only an extension of the last path
 * component. DirectoryPart and FileNamePart split at the last separator and keep the separator on
 * the directory side. ConcentrationFileName drops the directory and the last extension, then adds
 * "_seg", the segment number and ".con".
 */
#include "common/file_naming.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(FileNaming, StripLastExtension) {
    // A leading dot counts as an extension (".con" gives ""), and a trailing dot is removed.
    const std::pair<const char*, const char*> cases[] = {
        {"a.b.cwa", "a.b"},
        {"abc", "abc"},
        {"abc.", "abc"},
        {".con", ""},
        {"/runs/ditch.cwa", "/runs/ditch"},
        {"/runs.v2/ditch", "/runs.v2/ditch"},  // a dot in the directory is no extension
        {"", ""},
    };
    for (const auto& [name, stripped] : cases)
        EXPECT_EQ(StripLastExtension(name), stripped) << name;
}

TEST(FileNaming, DirectoryAndFileParts) {
    struct Case {
        const char* path;
        const char* directory;
        const char* file;
    };
    // A trailing separator gives an empty file part, and an empty path gives two empty parts.
    const Case cases[] = {
        {"/runs/ditch.cwa", "/runs/", "ditch.cwa"},
        {"ditch.cwa", "", "ditch.cwa"},
        {"runs/sub/", "runs/sub/", ""},
        {"/x", "/", "x"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
        EXPECT_EQ(FileNamePart(c.path), c.file) << c.path;
    }
    EXPECT_EQ(DirectorySeparator(), '/');
}

TEST(FileNaming, ConcentrationFileName) {
    EXPECT_EQ(ConcentrationFileName("/runs/ditch.cwa", 5), "ditch_seg5.con");
    // Only the last extension goes, so "a.b" stays whole.
    EXPECT_EQ(ConcentrationFileName("a.b.out", 12), "a.b_seg12.con");
    EXPECT_EQ(ConcentrationFileName("relative/pond", 0), "pond_seg0.con");
    EXPECT_EQ(ConcentrationFileName("/runs.v2/stream", 1), "stream_seg1.con");
}

}  // namespace
}  // namespace kivo
