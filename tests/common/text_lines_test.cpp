/*
 * Tests three ways of splitting text into lines, which must give the same lines for the same
 * bytes: TextLineReader on a file, the same reader on in-memory text through OpenText, and
 * SplitTextLines. CR LF or a lone LF ends a line, byte 1A ends the input, a CR is kept inside a
 * line but dropped at the very end, and a byte order mark is dropped only at the start. Other
 * tests cover lines crossing block borders, overlong lines passed over without losing line
 * numbers, and failures on a missing file or a directory that are kept apart from reaching the
 * end. The last test covers FileMayContain on byte runs that cross block borders.
 */
#include "common/text_lines.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace kivo {
namespace {

// Checks after every line that LineNumber counts from 1 and equals the lines returned so far; if
// Open fails, the failure is recorded and an empty list comes back.
std::vector<std::string> ReadAllLines(const std::string& path, TextLineReader& reader) {
    std::vector<std::string> lines;
    EXPECT_TRUE(reader.Open(path));
    std::string_view line;
    while (reader.NextLine(line)) {
        lines.emplace_back(line);
        EXPECT_EQ(reader.LineNumber(), static_cast<long>(lines.size()));
    }
    return lines;
}

// One input and the lines that every reader must give for it.
struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(TextLines, ReaderAndSplitterAgreeOnLineRules) {
    // Bytes after 1A are ignored even if further line ends follow, and a CR ends a line only
    // before LF or as the last byte.
    const std::vector<LineCase> cases = {
        {"empty file", "", {}},
        {"CR LF", "a\r\nbb\r\n", {"a", "bb"}},
        {"LF alone", "a\nbb\n", {"a", "bb"}},
        {"no final line end", "a\r\nlast", {"a", "last"}},
        {"blank lines kept", "\r\n\nx\n", {"", "", "x"}},
        {"1A ends the input",
         "a\r\nb\x1A"
         "c\r\nd\r\n",
         {"a", "b"}},
        {"1A right after a line end", "a\r\n\x1A\r\n", {"a"}},
        {"lone CR inside a line stays", "a\rb\r\n", {"a\rb"}},
        {"CR at the very end is a cut line end", "a\r\nb\r", {"a", "b"}},
        {"8-bit bytes unchanged", "\xB5g/L\r\n", {"\xB5g/L"}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("lines.txt");
        test::WriteFile(path, c.bytes);
        TextLineReader reader;
        EXPECT_EQ(ReadAllLines(path, reader), c.lines);
        // After a full read, ReachedEnd is true and Failed is false, unlike the missing-file case
        // below.
        EXPECT_TRUE(reader.ReachedEnd());
        EXPECT_FALSE(reader.Failed());

        std::vector<std::string> split;
        for (auto line : SplitTextLines(c.bytes)) split.emplace_back(line);
        EXPECT_EQ(split, c.lines);

        std::vector<std::string> fromText;
        // The same reader object is reused, so OpenText must reset whatever state the file read
        // left behind.
        reader.OpenText(c.bytes);
        std::string_view line;
        while (reader.NextLine(line)) fromText.emplace_back(line);
        EXPECT_EQ(fromText, c.lines);
        EXPECT_TRUE(reader.ReachedEnd());
    }
}

TEST(TextLines, LinesAcrossBlockBordersAreWhole) {
    // Lines of varying length so that line ends, CRs and line bodies all meet the reading
    // block borders somewhere, plus one line longer than a block.
    std::string bytes;
    std::vector<std::string> expected;
    // Stops past 3 MiB; lengths cycle through 0 to 96 plus the index digits, so line ends fall at
    // many offsets from the 1 MiB block borders the next test assumes.
    for (int i = 0; bytes.size() < 3 * (1u << 20); ++i) {
        std::string line(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26));
        line += std::to_string(i);
        expected.push_back(line);
        bytes += line + "\r\n";
    }
    expected.push_back(std::string((1u << 20) + 10, 'z'));
    bytes += expected.back() + "\r\nend";
    expected.push_back("end");

    test::TempDir dir;
    test::WriteFile(dir.File("big.txt"), bytes);
    TextLineReader reader;
    const auto lines = ReadAllLines(dir.File("big.txt"), reader);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(TextLines, CrLfSplitAcrossBlockBorderIsOneLineEnd) {
    // The CR is the last byte of the first block, its LF the first byte of the second.
    const std::size_t block = 1u << 20;
    // block - 1 bytes put the CR at offset block - 1 and its LF at offset block.
    std::string bytes(block - 1, 'x');
    bytes += "\r\nsecond\r\n";
    test::TempDir dir;
    test::WriteFile(dir.File("split.txt"), bytes);
    TextLineReader reader;
    const auto lines = ReadAllLines(dir.File("split.txt"), reader);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(block - 1, 'x'));
    EXPECT_EQ(lines[1], "second");
}

TEST(TextLines, LinesBeyondTheLongestArePassedOver) {
    test::TempDir dir;
    const std::string path = dir.File("long.txt");
    // Longer lines span several blocks; the last one has no line end.
    test::WriteFile(path, "short\r\n" + std::string(300000, 'a') + "\r\n1234567890\nend\n" +
                              std::string(200000, 'b'));
    // This constructor opens the file itself.
    TextLineReader reader(path);
    reader.SetLongestLine(10);
    std::vector<std::string> lines;
    std::vector<long> numbers;
    for (std::string_view line; reader.NextLine(line);) {
        lines.emplace_back(line);
        numbers.push_back(reader.LineNumber());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"short", "1234567890", "end"}));
    EXPECT_EQ(numbers, (std::vector<long>{1, 3, 4}));
    EXPECT_TRUE(reader.ReachedEnd());
}

TEST(TextLines, MissingFileFailsAndIsNoEnd) {
    test::TempDir dir;
    TextLineReader reader;
    EXPECT_FALSE(reader.Open(dir.File("missing.txt")));
    EXPECT_TRUE(reader.Failed());
    std::string_view line;
    EXPECT_FALSE(reader.NextLine(line));
    // A failed open is not an end, so callers can tell it apart from an empty file.
    EXPECT_FALSE(reader.ReachedEnd());

    // ReadWholeFile empties its output even when it fails, so "old" must be gone.
    std::string bytes = "old";
    EXPECT_FALSE(ReadWholeFile(dir.File("missing.txt"), bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(TextLines, ByteOrderMarkIsDroppedOnlyBeforeTheFirstLine) {
    // A second mark after the first line is kept as content, a mark alone gives no line, and only
    // its first two bytes are no mark at all.
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {bom + "KEY: 1\r\n" + bom + "x\n", {"KEY: 1", bom + "x"}},
        {bom, {}},
        {bom + "\n", {""}},
        {"\xEF\xBB" + std::string("\n"), {"\xEF\xBB"}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        test::WriteFile(dir.File("bom.txt"), c.text);
        TextLineReader reader;
        EXPECT_EQ(ReadAllLines(dir.File("bom.txt"), reader), c.lines);
        std::vector<std::string> split;
        for (std::string_view line : SplitTextLines(c.text)) split.emplace_back(line);
        EXPECT_EQ(split, c.lines);
    }
}

TEST(TextLines, ReadingADirectoryFails) {
    test::TempDir dir;
    TextLineReader reader;
    std::string_view line;
    // Open may succeed or fail on a directory; either way the read ends as a failure and not as
    // the end of the input.
    if (reader.Open(dir.Path().string())) {
        EXPECT_FALSE(reader.NextLine(line));
    }
    EXPECT_TRUE(reader.Failed());
    EXPECT_FALSE(reader.ReachedEnd());
}

TEST(TextLines, FileMayContainIsFalseOnlyWhenNoByteRunMatches) {
    test::TempDir dir;
    // Each filler is 65533 bytes, so in the second case "* Run ID" (8 bytes) spans offsets 65533
    // to 65540 across 65536. In the last case the pattern starts at 131066 and runs past 131072.
    // "* Run" alone at the very end is only a prefix and gives false.
    const std::size_t block = std::size_t{1} << 16;
    const std::string filler(block - 3, '.');
    const struct {
        const char* name;
        std::string bytes;
        bool mayContain;
    } cases[] = {
        {"absent", filler + filler, false},
        {"empty file", "", false},
        {"at the start", "* Run ID" + filler, true},
        {"across the first block border", filler + "* Run ID" + filler, true},
        {"at the very end", filler + filler + "* Run", false},
        {"in the second block", filler + filler + "* Run ID", true},
    };
    for (const auto& c : cases) {
        test::WriteFile(dir.File("f.txt"), c.bytes);
        EXPECT_EQ(FileMayContain(dir.File("f.txt"), "* Run ID"), c.mayContain) << c.name;
    }
    // A file that cannot be read gives true, so false means the bytes were read and no run
    // matched.
    EXPECT_TRUE(FileMayContain(dir.File("missing.txt"), "* Run ID"));
}

}  // namespace
}  // namespace kivo
