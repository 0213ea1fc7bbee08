// The crash helper started by hand: it refuses a command line or a block that isn't the
// library's, and splits a restart command line as the studio quotes it.

#include "child_run.h"
#include "command_line.h"
#include "crash_block.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <sys/mman.h>

namespace tandra::crashtest {
namespace {

int runHelper(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {TANDRA_CRASH_HELPER};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 3; fd < 64; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0) {
            posix_spawn_file_actions_adddup2(&actions, fd, fd);
        }
    }
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_TRUE(waitEnded(pid, kHangBoundMs));
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CrashHelper, RefusesACommandLineOtherThanTheLibrarys) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--studio", "3", "4", "5", "6", "7"},
        {"--Studio", "3", "4", "5", "6", "7", "8"},
        {"--studio", "3", "4", "5", "6", "7", "8", "9"},
        {"--studio", "3", "4", "five", "6", "7", "8"},
    };
    for (const auto& arguments : cases) {
        EXPECT_EQ(runHelper(arguments), 2) << testing::PrintToString(arguments);
    }
}

TEST(CrashHelper, RefusesABlockOfAnotherSizeOrVersion) {
    struct Case {
        std::uint32_t size;
        std::uint32_t version;
        int exit;
    };
    for (const Case c : {Case{11935, 2, 3}, Case{11936, 1, 3}, Case{0, 0, 3}}) {
        const int memfd = ::memfd_create("block", 0);
        ASSERT_EQ(::ftruncate(memfd, crashblock::kSize), 0);
        ASSERT_EQ(::pwrite(memfd, &c.size, 4, 0), 4);
        ASSERT_EQ(::pwrite(memfd, &c.version, 4, 4), 4);
        const int self = pidfdOpen(::getpid());
        int events[4];
        for (int& event : events) {
            event = ::eventfd(0, EFD_NONBLOCK);
        }
        EXPECT_EQ(runHelper({"--studio", std::to_string(self), std::to_string(memfd),
                             std::to_string(events[0]), std::to_string(events[1]),
                             std::to_string(events[2]), std::to_string(events[3])}),
                  c.exit)
            << c.size << " " << c.version;
        for (const int fd : {memfd, self, events[0], events[1], events[2], events[3]}) {
            ::close(fd);
        }
    }
}

TEST(CrashHelper, SplitsARestartCommandLineByTheWindowsRules) {
    struct Case {
        const char* line;
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases = {
        {R"(/opt/tandra/studio --recovered-from-crash)", {"/opt/tandra/studio", "--recovered-from-crash"}},
        {R"("/home/a b/Studio.AppImage"  x)", {"/home/a b/Studio.AppImage", "x"}},
        {R"("" "")", {"", ""}},
        {R"("say \"hi\"")", {R"(say "hi")"}},
        {R"(a\\b "c\\" d\\\"e)", {R"(a\\b)", R"(c\)", R"(d\"e)"}},
        {"\ttab\t ", {"tab"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crashline::split(c.line), c.arguments) << c.line;
    }
}

}  // namespace
}  // namespace tandra::crashtest
