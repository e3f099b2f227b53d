/*
 * Starts real child processes and checks what they receive and how their end is seen. One test
 * hands a shell a fixed environment, a log for its errors and one extra pipe, then checks that a
 * missing program is reported at the start; the other lets a sleeping child outlast a short wait
 * and has it ended.
 */
#include "support/Subprocess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using TestSupport::SubprocessDef;

TEST(Subprocess, AChildGetsItsEnvironmentLogAndPipeAndItsEndIsReported) {
    const fs::path log = fs::temp_directory_path() / ("velomire-subprocess-" + std::to_string(::getpid()) + ".log");
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(logFd, 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);

    SubprocessDef def;
    // HOME is not in the given environment, so the shell prints the fallback text; an inherited
    // one would show in the log.
    def.argv = {"sh", "-c", "echo \"$WHO ${HOME:-without a home}\" >&2; printf ready >&3; exit 3"};
    def.environment = std::vector<std::string>{"WHO=only me", "PATH=/usr/bin:/bin"};
    def.stderrFd = logFd;
    def.passedFd = pipeFds[1];
    def.passedFdAs = 3;
    int failure = -1;
    const pid_t pid = TestSupport::StartSubprocess(def, failure);
    ::close(logFd);
    ::close(pipeFds[1]);
    ASSERT_GT(pid, 0) << "errno " << failure;
    EXPECT_EQ(failure, 0);

    char reply[16] = {};
    // The parent's write end is closed by now, so a child that dies early gives 0 here rather than
    // a read that never returns.
    EXPECT_EQ(::read(pipeFds[0], reply, sizeof reply - 1), 5);
    ::close(pipeFds[0]);
    EXPECT_STREQ(reply, "ready");
    int status = 0;
    rusage usage{};
    ASSERT_TRUE(TestSupport::WaitForExit(pid, 10000, status, &usage));
    EXPECT_EQ(TestSupport::DescribeStatus(status), "exit code 3");
    EXPECT_EQ(TestSupport::LastLine(log), "only me without a home") << "only the given environment reaches the child";
    fs::remove(log);

    def = {};
    def.argv = {"velomire-no-such-program"};
    EXPECT_EQ(TestSupport::StartSubprocess(def, failure), -1);
    EXPECT_EQ(failure, ENOENT);
}

TEST(Subprocess, AChildThatOutlivesTheWaitIsEndedAndReaped) {
    SubprocessDef def;
    def.argv = {"sleep", "30"};
    int failure = 0;
    const pid_t pid = TestSupport::StartSubprocess(def, failure);
    ASSERT_GT(pid, 0) << "errno " << failure;
    int status = 0;
    EXPECT_FALSE(TestSupport::WaitForExit(pid, 50, status));
    TestSupport::EndSubprocess(pid, 5000);
    errno = 0;
    // Signal 0 sends nothing and only looks the process up. An unreaped child would still be
    // found, so ESRCH proves that it was waited for.
    EXPECT_EQ(::kill(pid, 0), -1) << "still there, or left unreaped";
    EXPECT_EQ(errno, ESRCH);
}

}  // namespace
