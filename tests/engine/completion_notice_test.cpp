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

// Sets KIVO_NOTICE_SOCKET for one test (unset by default) and restores it afterwards.
class GivenSocket {
  public:
    GivenSocket() {
        if (const char* old = std::getenv(NoticeSocketVariable)) old_ = old;
        Set(std::nullopt);
    }
    ~GivenSocket() { Set(old_); }
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(NoticeSocketVariable, value->c_str(), 1);
        } else {
            unsetenv(NoticeSocketVariable);
        }
    }

  private:
    std::optional<std::string> old_;
};

TEST(CompletionNotice, ReachesOnlyTheFrontEndOfThatSettingsFile) {
    GivenSocket given;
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

// The socket the front end gives for its run takes the notice, and no window of the same
// title does; a given socket that is gone or is none of this user's gets nothing at all.
TEST(CompletionNotice, GivenSocketTakesTheNoticeInsteadOfTheTitle) {
    GivenSocket given;
    test::TempDir directory;
    const std::string settingsFile = directory.File("run.kvo");
    const std::string runSocket = NoticeSocketDirectory() + "/" + RunNoticeSocketName(getpid());
    test::NoticeListener title(NoticeSocketPath("KIVO GUI - " + settingsFile));
    test::NoticeListener run(runSocket);
    test::NoticeListener outside(directory.File(RunNoticeSocketName(1)));
    const struct {
        std::optional<std::string> variable;
        bool toTitle;
        bool toRun;
    } cases[] = {
        {std::nullopt, true, false},
        {"", true, false},
        {runSocket, false, true},
        {NoticeSocketDirectory() + "/" + RunNoticeSocketName(2), false, false},  // gone
        {directory.File(RunNoticeSocketName(1)), false, false},  // outside the socket folder
    };
    for (const auto& item : cases) {
        given.Set(item.variable);
        EXPECT_EQ(CompletionNoticeSocket(settingsFile).empty(), !item.toTitle && !item.toRun);
        SendCompletionNotice(settingsFile);
        std::string notice;
        const std::string label = item.variable.value_or("(unset)");
        EXPECT_EQ(title.Accept(notice), item.toTitle) << label;
        EXPECT_EQ(run.Accept(notice), item.toRun) << label;
        EXPECT_FALSE(outside.Accept(notice)) << label;
    }
}

// Returns at once without a front end, also when a stale socket file is left.
TEST(CompletionNotice, NobodyListening) {
    GivenSocket given;
    test::TempDir directory;
    const std::string settingsFile = directory.File("run.kvo");
    SendCompletionNotice(settingsFile);  // no socket file at all
    const std::string path = NoticeSocketPath("KIVO GUI - " + settingsFile);
    test::NoticeListener::LeaveStaleSocket(path);  // a front end that has gone
    SendCompletionNotice(settingsFile);
    given.Set(path);
    SendCompletionNotice(settingsFile);
    unlink(path.c_str());
}

}  // namespace
}  // namespace kivo
