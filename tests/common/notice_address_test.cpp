#include "common/notice_address.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "tests/engine/notice_listener.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

TEST(NoticeAddress, SocketNamesHashTheExactTitleOrNameTheRun) {
    const std::string user = std::to_string(getuid());
    // FNV-1a 64 of "" and of "a".
    EXPECT_EQ(NoticeSocketName(""), "kivo-gui-" + user + "-cbf29ce484222325");
    EXPECT_EQ(NoticeSocketName("a"), "kivo-gui-" + user + "-af63dc4c8601ec8c");
    EXPECT_NE(NoticeSocketName("KIVO GUI - /x/a.kvo"), NoticeSocketName("KIVO GUI - /x/a.kvo "));
    EXPECT_EQ(NoticeSocketPath("t"), NoticeSocketDirectory() + "/" + NoticeSocketName("t"));
    EXPECT_EQ(RunNoticeSocketName(0x2a), "kivo-run-" + user + "-000000000000002a");
    EXPECT_EQ(RunNoticeSocketName(~0ULL).size(), NoticeSocketName("").size());
}

// Sets XDG_RUNTIME_DIR for one test and restores it afterwards.
class RuntimeDirectory {
  public:
    RuntimeDirectory() {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
    }
    ~RuntimeDirectory() { Set(old_); }
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv("XDG_RUNTIME_DIR", value->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

  private:
    std::optional<std::string> old_;
};

// The runtime directory is used only when nobody else can enter it.
TEST(NoticeAddress, SocketDirectoryIsThePrivateRuntimeDirectory) {
    test::TempDir directory;
    const std::string privateDir = directory.File("private");
    const std::string openDir = directory.File("open");
    const std::string plainFile = directory.File("file");
    const std::string longDir = directory.File(std::string(120, 'x'));
    mkdir(privateDir.c_str(), 0700);
    mkdir(openDir.c_str(), 0755);
    chmod(openDir.c_str(), 0755);
    test::WriteFile(plainFile, "x");
    chmod(plainFile.c_str(), 0700);
    RuntimeDirectory runtime;
    const struct {
        std::optional<std::string> value;
        std::string expected;
    } cases[] = {
        {privateDir, privateDir}, {std::nullopt, "/tmp"}, {"", "/tmp"},
        {openDir, "/tmp"},        {plainFile, "/tmp"},    {directory.File("none"), "/tmp"},
        {longDir, "/tmp"},  // a socket path in it would not fit the socket address
    };
    mkdir(longDir.c_str(), 0700);
    for (const auto& item : cases) {
        runtime.Set(item.value);
        EXPECT_EQ(NoticeSocketDirectory(), item.expected) << item.value.value_or("(unset)");
    }
    runtime.Set(privateDir);
    EXPECT_EQ(NoticeSocketPath("t"), privateDir + "/" + NoticeSocketName("t"));
}

// An address given to the engine counts only as a socket of this user in the socket folder.
TEST(NoticeAddress, GivenAddressMustBeAUserSocketInTheSocketFolder) {
    test::TempDir directory;
    const std::string folder = directory.File("run");
    mkdir(folder.c_str(), 0700);
    RuntimeDirectory runtime;
    runtime.Set(folder);
    const std::string run = folder + "/" + RunNoticeSocketName(7);
    test::NoticeListener listening(run);
    test::NoticeListener unnamed(folder + "/other");
    test::NoticeListener outside(directory.File(RunNoticeSocketName(8)));
    test::WriteFile(folder + "/kivo-file", "x");
    const struct {
        std::string path;
        bool usable;
    } cases[] = {
        {run, true},
        {folder + "/" + NoticeSocketName("KIVO GUI - /a.kvo"), false},  // nobody listens
        {folder + "/other", false},                                     // not a KIVO name
        {directory.File(RunNoticeSocketName(8)), false},                // outside the folder
        {folder + "/../run/" + RunNoticeSocketName(7), false},          // not directly in it
        {folder + "/kivo-file", false},                                 // no socket
        {"", false},
        {"relative/" + RunNoticeSocketName(7), false},
    };
    for (const auto& item : cases)
        EXPECT_EQ(IsUserNoticeSocket(item.path), item.usable) << item.path;
    if (getuid() == 0) {  // only root can give a socket to another user
        ASSERT_EQ(chown(run.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(IsUserNoticeSocket(run));
    }
}

}  // namespace
}  // namespace kivo
