#include "engine/completion_notice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "tests/engine/notice_listener.h"
#include "tests/test_support.h"

namespace kivo {
namespace {

TEST(CompletionNotice, SocketNameHashesTheExactTitle) {
    const std::string user = std::to_string(getuid());
    // FNV-1a 64 of "" and of "a".
    EXPECT_EQ(NoticeSocketName(""), "kivo-gui-" + user + "-cbf29ce484222325");
    EXPECT_EQ(NoticeSocketName("a"), "kivo-gui-" + user + "-af63dc4c8601ec8c");
    EXPECT_NE(NoticeSocketName("KIVO GUI - /x/a.kvo"), NoticeSocketName("KIVO GUI - /x/a.kvo "));
    EXPECT_EQ(NoticeSocketPath("t"), NoticeSocketDirectory() + "/" + NoticeSocketName("t"));
}

// Sets XDG_RUNTIME_DIR for one test and restores it afterwards.
class RuntimeDirectory {
  public:
    RuntimeDirectory() {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
    }
    ~RuntimeDirectory() {
        if (old_) {
            setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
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
TEST(CompletionNotice, SocketDirectoryIsThePrivateRuntimeDirectory) {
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

TEST(CompletionNotice, ReachesOnlyTheFrontEndOfThatSettingsFile) {
    test::TempDir directory;
    const std::string settingsFile = directory.File("run.kvo");
    test::NoticeListener listener(NoticeSocketPath("KIVO GUI - " + settingsFile));
    std::string notice;

    SendCompletionNotice(settingsFile + " ");
    SendCompletionNotice(directory.File("other.kvo"));
    EXPECT_FALSE(listener.Accept(notice));

    SendCompletionNotice(settingsFile);
    ASSERT_TRUE(listener.Accept(notice));
    EXPECT_EQ(notice, "1425\n");
}

// Returns at once without a front end, also when a stale socket file is left.
TEST(CompletionNotice, NobodyListening) {
    test::TempDir directory;
    const std::string settingsFile = directory.File("run.kvo");
    SendCompletionNotice(settingsFile);  // no socket file at all
    const std::string path = NoticeSocketPath("KIVO GUI - " + settingsFile);
    test::NoticeListener::LeaveStaleSocket(path);  // a front end that has gone
    SendCompletionNotice(settingsFile);
    unlink(path.c_str());
}

}  // namespace
}  // namespace kivo
