// The whole road of a crash in a program that sets it up through the studio's own code: the
// report with the crashing thread and the stacks of every thread beside the session log, the
// armed restart started again with "--crashed-at", and the restarted program reading the crash
// back from beside its previous log.

#include "child_run.h"

#include <gtest/gtest.h>

#include <regex>

namespace tandra::crashtest {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(StudioCrash, ReportsBesideTheLogAndTheArmedRestartReadsItBack) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    TempFolder folder;
    // Installed as the studio is: the program, the library and its helper side by side.
    const fs::path bin = folder.path / "bin";
    const fs::path logs = folder.path / "logs";
    fs::create_directories(bin);
    fs::create_directories(logs);
    fs::copy_file(TANDRA_CRASH_STUDIO_PROGRAM, bin / "tandra-studio");
    fs::copy_file(TANDRA_CRASH_LIBRARY, bin / "libtandra-crash.so");
    fs::copy_file(TANDRA_CRASH_HELPER, bin / "tandra-crash-helper");

    std::string program = (bin / "tandra-studio").string();
    std::string folderArgument = logs.string();
    char* argv[] = {program.data(), folderArgument.data(), nullptr};
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    ChildRun run;
    ASSERT_EQ(::posix_spawn(&run.pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    run.out = ends[0];
    EXPECT_EQ(run.line(), "armed");
    const Ended ended = finish(run);
    ASSERT_TRUE(WIFSIGNALED(ended.status)) << ended.status;
    EXPECT_EQ(WTERMSIG(ended.status), SIGSEGV);

    // The restarted program ends by itself once it has written what it read.
    const fs::path restarted = logs / "restarted.txt";
    for (int waited = 0; waited < kHangBoundMs && !fs::exists(restarted); waited += 50) {
        ::usleep(50000);
    }
    int status = 0;
    while (::waitpid(-1, &status, WNOHANG) > 0) {
    }
    const std::vector<std::string> lines = linesOf(readFile(restarted));
    ASSERT_GE(lines.size(), 5u) << readFile(restarted);
    EXPECT_EQ(lines[0], logs.string());
    EXPECT_EQ(lines[1], "--recovered-from-crash");
    EXPECT_EQ(lines[2], "--crashed-at");
    ASSERT_TRUE(std::regex_match(lines[3], std::regex("[0-9]{13}"))) << lines[3];
    EXPECT_EQ(lines[4], "notes:");
    ASSERT_GE(lines.size(), 6u);
    EXPECT_TRUE(std::regex_match(
        lines[5], std::regex("Previous session crashed: signal 11 \\(SIGSEGV writing 0x0\\) at "
                             "tandra-studio\\+0x[0-9a-f]+ on thread [0-9]+")))
        << lines[5];
    // The report's time, taken as the report began, before the crash was handed over.
    std::smatch time;
    ASSERT_TRUE(std::regex_match(lines.back(), time, std::regex("crash time: ([0-9]{13})"))) << lines.back();
    EXPECT_LE(std::stoll(time[1].str()), std::stoll(lines[3]));

    // The report went into the log it was beside; the stacks file stays, naming every thread.
    const std::string log = readFile(logs / "session.txt");
    EXPECT_NE(log.find("crashed: signal 11 (SIGSEGV writing 0x0)"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(logs / "session.crash")) << "read and removed by the next start";
    const std::string stacks = readFile(logs / "session.dmp");
    for (const char* name : {"writeThroughNull", "studioWorkerCrashes", "mainThreadWaits", "main+0x"}) {
        EXPECT_NE(stacks.find(name), std::string::npos) << name << " in\n" << stacks;
    }
    EXPECT_NE(stacks.find("(the crashing thread):"), std::string::npos) << stacks;
}

}  // namespace
}  // namespace tandra::crashtest
