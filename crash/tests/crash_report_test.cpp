// Programs that crash on purpose, each way, with the crash library loaded: one report with the
// crashing thread's place, a stacks file naming every thread's functions, and the end the
// studio's next start reads.

#include "child_run.h"
#include "crash_block.h"

#include <gtest/gtest.h>

#include <regex>
#include <sys/mman.h>

namespace tandra::crashtest {
namespace {

namespace fs = std::filesystem;

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string lineStarting(const std::string& text, const std::string& start) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(start, 0) == 0) {
            return line;
        }
    }
    return {};
}

struct CrashCase {
    const char* mode;
    int signal;
    const char* crashedLine;                // a regular expression for the report's second line
    std::vector<std::string> stackNames;  // functions the stacks file names
    const char* threadName = "tandra_crash_ch";  // the crashing thread's, as the system keeps it
};

class CrashKinds : public testing::TestWithParam<CrashCase> {};

TEST_P(CrashKinds, LeaveOneReportAndEveryThreadsNamedStack) {
    const CrashCase& c = GetParam();
    TempFolder folder;
    ChildRun run = startChild(TANDRA_CRASH_LIBRARY, c.mode, folder.path);
    ASSERT_GT(run.helperPid, 0);
    const Ended ended = finish(run);
    ASSERT_TRUE(WIFSIGNALED(ended.status)) << ended.status;
    EXPECT_EQ(WTERMSIG(ended.status), c.signal);
    ASSERT_TRUE(WIFEXITED(ended.helperStatus));
    EXPECT_EQ(WEXITSTATUS(ended.helperStatus), 0);

    const std::string report = readFile(folder.path / "session.crash");
    EXPECT_TRUE(std::regex_search(report, std::regex("^at [0-9]{13}\ncrashed: ")));
    EXPECT_EQ(countOf(report, "\ncrashed: "), 1u) << report;  // one report, also of two crashes
    const std::string crashed = lineStarting(report, "crashed: ");
    std::smatch thread;
    ASSERT_TRUE(std::regex_match(crashed, thread, std::regex(std::string(c.crashedLine) +
                                                             " on thread ([0-9]+)")))
        << crashed;
    // The signals block holds this crash, named by its module; then the reporting thread's own
    // stack.
    EXPECT_TRUE(std::regex_search(
        report, std::regex("\nsignals raised just before \\(oldest first\\):\n(  signal [0-9]+ "
                           "\\(SIG[A-Z]+\\) at [a-z_.0-9-]+\\+0x[0-9a-f]+ on thread [0-9]+, "
                           "[0-9]{13}\n)*  signal " + std::to_string(c.signal) + " .* on thread " +
                           thread[1].str() + ", ")))
        << report;
    EXPECT_NE(report.find("stack of the crashing thread (innermost first):\n  #0 "),
              std::string::npos);
    // The module list (from the watcher), then the helper's line after it.
    const auto modules = report.find("modules mapped now (base, size, file; from the memory map):\n");
    ASSERT_NE(modules, std::string::npos);
    EXPECT_NE(report.find("tandra_crash_child  <- Studio\n", modules), std::string::npos);
    const auto dumpLine = report.find("crash dump: session.stacks.txt (");
    ASSERT_NE(dumpLine, std::string::npos) << report;
    EXPECT_GT(dumpLine, modules);
    EXPECT_EQ(report.find("\nended: "), std::string::npos) << "it ended by itself";

    const std::string stacks = readFile(folder.path / "session.stacks.txt");
    EXPECT_NE(stacks.find("thread " + thread[1].str() + " \"" + c.threadName + "\" (the crashing thread):"),
              std::string::npos)
        << stacks;
    for (const std::string& name : c.stackNames) {
        EXPECT_NE(stacks.find(name), std::string::npos) << name << " in\n" << stacks;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Crash, CrashKinds,
    testing::Values(
        CrashCase{"null-read-thread", SIGSEGV,
                  "crashed: signal 11 \\(SIGSEGV reading 0x0\\) at tandra_crash_child\\+0x[0-9a-f]+",
                  {"readThroughNull", "crashingWorker", "mainWaitsForWorker", "main+0x"}},
        CrashCase{"abort", SIGABRT, "crashed: signal 6 \\(SIGABRT\\) at libc\\.so\\.6\\+0x[0-9a-f]+",
                  {"abortOnPurpose", "abort+0x"}},
        CrashCase{"overflow-thread", SIGSEGV,
                  "crashed: signal 11 \\(SIGSEGV writing 0x[0-9a-f]+\\) at "
                  "tandra_crash_child\\+0x[0-9a-f]+",
                  {"recurseForever", "mainWaitsForWorker"}},
        // A thread started as the core starts its own, with no call to the library.
        CrashCase{"overflow-named-thread", SIGSEGV,
                  "crashed: signal 11 \\(SIGSEGV writing 0x[0-9a-f]+\\) at "
                  "tandra_crash_child\\+0x[0-9a-f]+",
                  {"recurseForever", "mainWaitsForNamedWorker"},
                  "overflowing"},
        CrashCase{"two-threads", SIGSEGV,
                  "crashed: signal 11 \\(SIGSEGV writing 0x0\\) at tandra_crash_child\\+0x[0-9a-f]+",
                  {"writeThroughNullTogether", "mainWaitsForWorker"}}),
    [](const testing::TestParamInfo<CrashCase>& info) {
        std::string name = info.param.mode;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// Two threads crashing at once: the one that lost the report is parked, so both stand in the
// stacks file, and the helper's line follows the one report.
TEST(CrashReport, TheSecondCrashingThreadWaitsInsteadOfReporting) {
    TempFolder folder;
    ChildRun run = startChild(TANDRA_CRASH_LIBRARY, "two-threads", folder.path);
    finish(run);
    const std::string stacks = readFile(folder.path / "session.stacks.txt");
    EXPECT_EQ(countOf(stacks, "writeThroughNullTogether"), 2u) << stacks;
    EXPECT_EQ(countOf(readFile(folder.path / "session.crash"), "crash dump: "), 1u);
}

// A report made at the caller's request names its reason and the capture point inside the
// library; the text is cut at 4095 bytes, and the end through the library takes the given code.
TEST(CrashReport, AReportMadeHereNamesItsReasonAndIsCutAt4095Bytes) {
    struct Case {
        const char* mode;
        int reasonBytes;
        const char* said;
        int exit;    // the exit status, or with a minus the signal that ended it
        const char* crashed;  // a regular expression for the report's text, or null: cut
    };
    const Case cases[] = {
        {"report-here", 100, "1 0", 1,
         "\ncrashed: r{100} at libtandra-crash\\.so\\+0x[0-9a-f]+ on thread [0-9]+\n"},
        {"report-here", 5000, "1 0", 1, nullptr},
        {"end", 0, "", 70,
         "\ncrashed: ended on purpose at libtandra-crash\\.so\\+0x[0-9a-f]+ on thread [0-9]+\n"},
        // The abort after a report made here ends the process by its signal, with no second
        // report.
        {"terminate", 0, "", -SIGABRT,
         "\ncrashed: std::terminate called at libtandra-crash\\.so\\+0x[0-9a-f]+ on thread "
         "[0-9]+\nstack"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        ChildRun run = startChild(TANDRA_CRASH_LIBRARY, c.mode, folder.path,
                                  {std::to_string(c.reasonBytes)});
        if (c.said[0] != '\0') {
            EXPECT_EQ(run.line(), c.said) << "one report per process";
        }
        const Ended ended = finish(run);
        if (c.exit >= 0) {
            EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == c.exit) << c.mode;
        } else {
            EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == -c.exit) << c.mode;
        }
        const std::string report = readFile(folder.path / "session.crash");
        const auto modules = report.find("modules mapped now");
        ASSERT_NE(modules, std::string::npos) << report;
        const std::string text = report.substr(0, modules);
        if (c.crashed != nullptr) {
            EXPECT_TRUE(std::regex_search(text, std::regex(c.crashed))) << text;
        } else {
            EXPECT_EQ(text.size(), 4095u);
        }
        // The helper treated the process as crashing.
        EXPECT_NE(report.find("crash dump: session.stacks.txt ("), std::string::npos) << c.mode;
        EXPECT_EQ(countOf(report, "\ncrashed: "), 1u) << report;
    }
}

// Every entry at the edges of what it accepts, and what reached the block.
TEST(CrashLibrary, EntriesAcceptAndRefuseAtTheirLimits) {
    TempFolder folder;
    ChildRun run = startChild(TANDRA_CRASH_LIBRARY, "interface", folder.path);
    const std::vector<std::string> expected = {
        "set_log before install 0",
        "install 520 0",
        "install empty 0",
        "install null 0",
        "install 519 1",
        "install again 0",
        "fresh armed 0 line 0 name 519",  // a longer dump name is cut, not refused
        "set_log 520 0",
        "set_log 1",
        "running 1",
        "arm without a line 1",
        "unarmed armed 0 line 0 name 1",  // nothing to start again
        "arm 4095 1",
        "armed armed 1 line 4095 name 1",
        "arm 4096 0",
        "refused armed 0 line 4095 name 1",  // the stored line stays, disarmed
        "arm again 1",
        "rearmed armed 1 line 4095 name 1",
        "hang empty 0 0 0",
        "hang 520 0",
    };
    for (const std::string& line : expected) {
        EXPECT_EQ(run.line(), line);
    }
    finish(run);
}

// A dump that never finishes: after 7 s the helper says so and ends the studio; the empty file
// stays behind.
TEST(CrashReport, ADumpThatNeverFinishesEndsTheStudio) {
    TempFolder folder;
    ChildRun run = startChild(TANDRA_CRASH_LIBRARY, "null-read-thread", folder.path, {},
                              {"TANDRA_TEST_HOOKS=1", "TANDRA_CRASH_HELPER_STALL=1"});
    const Ended ended = finish(run);
    EXPECT_TRUE(WIFSIGNALED(ended.status));
    const std::string report = readFile(folder.path / "session.crash");
    EXPECT_NE(report.find("\ncrash dump: timed out after 7 s (session.stacks.txt is incomplete)\n"
                          "ended: Studio was ended by its crash helper (the dump didn't finish)\n"),
              std::string::npos)
        << report;
    EXPECT_TRUE(fs::exists(folder.path / "session.stacks.txt"));
    EXPECT_EQ(fs::file_size(folder.path / "session.stacks.txt"), 0u);
}

// The helper learns no exit status: an end the studio meant carries the word, any other end is
// reported as unknown.
TEST(CrashReport, AnEndWithoutTheCleanWordIsReportedAsUnknown) {
    struct Case {
        const char* mode;
        bool kill;
        bool reported;
    };
    for (const Case c : {Case{"wait", true, true}, Case{"plain-exit", false, true},
                         Case{"clean-end", false, false}, Case{"wait", false, false}}) {
        TempFolder folder;
        ChildRun run = startChild(TANDRA_CRASH_LIBRARY, c.mode, folder.path);
        ASSERT_GT(run.helperPid, 0) << c.mode;
        if (std::string(c.mode) == "wait") {
            // Killed, or ended from outside as a logout ends it (meant: nothing to report).
            EXPECT_EQ(run.line(), "ready");
            ::kill(run.pid, c.kill ? SIGKILL : SIGTERM);
        }
        const Ended ended = finish(run);
        ASSERT_TRUE(WIFEXITED(ended.helperStatus)) << c.mode;
        EXPECT_EQ(WEXITSTATUS(ended.helperStatus), 0) << c.mode;
        const std::string report = readFile(folder.path / "session.crash");
        if (c.reported) {
            EXPECT_TRUE(std::regex_match(
                report, std::regex("at [0-9]{13}\ncrashed: Studio ended unexpectedly \\(status "
                                   "unknown\\)\n")))
                << c.mode << ": " << report;
        } else {
            EXPECT_TRUE((WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 3) ||
                        (WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGTERM))
                << c.mode;
            EXPECT_FALSE(fs::exists(folder.path / "session.crash")) << report;
        }
    }
}

// An armed restart starts the command line again, its arguments split as the studio quoted
// them, with the crash time after "--crashed-at".
TEST(CrashReport, AnArmedRestartStartsTheProgramAgainWithTheCrashTime) {
    TempFolder folder;
    fs::create_directories(folder.path / "with space");
    const fs::path record = folder.path / "with space" / "started \"again\".txt";
    const std::string commandLine = std::string("\"") + TANDRA_CRASH_CHILD +
                                    "\" lib record \"" + (folder.path / "with space").string() +
                                    "/started \\\"again\\\".txt\" report dump";
    ChildRun run = startChild(TANDRA_CRASH_LIBRARY, "armed", folder.path, {commandLine});
    EXPECT_EQ(run.line(), "armed 1");
    finish(run);
    const std::string report = readFile(folder.path / "session.crash");
    EXPECT_NE(report.find("\nrestarted: Studio is being started again to go live again\n"),
              std::string::npos)
        << report;
    // The restarted program writes down its arguments and ends.
    for (int waited = 0; waited < kHangBoundMs && !fs::exists(record); waited += 50) {
        ::usleep(50000);
    }
    int status = 0;
    while (::waitpid(-1, &status, WNOHANG) > 0) {
    }
    std::string started;
    for (int waited = 0; waited < kHangBoundMs; waited += 50) {
        started = readFile(record);
        if (started.find("--crashed-at\n") != std::string::npos &&
            started.back() == '\n' && countOf(started, "\n") == 8) {
            break;
        }
        ::usleep(50000);
    }
    const std::regex expected(std::string(TANDRA_CRASH_CHILD) + "\nlib\nrecord\n" +
                              std::regex_replace(record.string(), std::regex(R"([.^$|()\[\]{}*+?\\])"),
                                                 R"(\$&)") +
                              "\nreport\ndump\n--crashed-at\n[0-9]{13}\n");
    EXPECT_TRUE(std::regex_match(started, expected)) << started;
}

// The block the helper got, read through the helper's own descriptor: a fresh block holds its
// size, version, the library's load address and the paths, and zeros everywhere else.
TEST(CrashBlock, AFreshBlockHoldsItsSizeVersionLibraryAndPathsOnly) {
    TempFolder folder;
    ChildRun run = startChild(TANDRA_CRASH_LIBRARY, "wait", folder.path);
    ASSERT_EQ(run.line(), "ready");
    std::string command = readFile("/proc/" + std::to_string(run.helperPid) + "/cmdline");
    std::vector<std::string> arguments;
    for (std::size_t at = 0; at < command.size(); at = command.find('\0', at) + 1) {
        arguments.emplace_back(command.c_str() + at);
    }
    ASSERT_EQ(arguments.size(), 8u);
    EXPECT_EQ(arguments[1], "--studio");
    const std::string block = readFile("/proc/" + std::to_string(run.helperPid) + "/fd/" + arguments[3]);
    ASSERT_EQ(block.size(), crashblock::kSize);
    auto u32 = [&](std::size_t offset) {
        std::uint32_t value = 0;
        std::memcpy(&value, block.data() + offset, sizeof value);
        return value;
    };
    auto u64 = [&](std::size_t offset) {
        std::uint64_t value = 0;
        std::memcpy(&value, block.data() + offset, sizeof value);
        return value;
    };
    EXPECT_EQ(u32(crashblock::kSizeField), 11936u);
    EXPECT_EQ(u32(crashblock::kVersionField), 2u);
    // The library's lowest mapping in the child.
    std::istringstream maps(readFile("/proc/" + std::to_string(run.pid) + "/maps"));
    std::string line;
    std::uint64_t base = 0;
    while (std::getline(maps, line) && base == 0) {
        if (line.find("/libtandra-crash.so") != std::string::npos) {
            base = std::stoull(line, nullptr, 16);
        }
    }
    EXPECT_EQ(u64(crashblock::kLibraryBase), base);
    const std::string report = (folder.path / "session.crash").string();
    const std::string dump = (folder.path / "session.stacks.txt").string();
    EXPECT_EQ(std::string(block.data() + crashblock::kReportPath), report);
    EXPECT_EQ(std::string(block.data() + crashblock::kDumpPath), dump);
    EXPECT_EQ(std::string(block.data() + crashblock::kDumpName), "session.stacks.txt");
    std::string rest = block;
    std::memset(rest.data(), 0, 8);
    std::memset(rest.data() + crashblock::kLibraryBase, 0, 8);
    std::memset(rest.data() + crashblock::kReportPath, 0, report.size());
    std::memset(rest.data() + crashblock::kDumpPath, 0, dump.size());
    std::memset(rest.data() + crashblock::kDumpName, 0, 18);
    EXPECT_EQ(rest, std::string(crashblock::kSize, '\0'));
    ::kill(run.pid, SIGKILL);
    finish(run);
}

struct HangCase {
    const char* name;
    const char* options;
    bool failSnapshot;
    int result;
    int error;
    bool written;
};

class HangDumps : public testing::TestWithParam<HangCase> {};

TEST_P(HangDumps, AnswerAsTheSnapshotAndTheOptionsAllow) {
    const HangCase& c = GetParam();
    TempFolder folder;
    const fs::path path = folder.path / "session.hang-1.stacks.txt";
    std::vector<std::string> environment;
    if (c.failSnapshot) {
        environment = {"TANDRA_TEST_HOOKS=1", "TANDRA_CRASH_HELPER_HANG_FAIL_SNAPSHOT=1"};
    }
    ChildRun run = startChild(TANDRA_CRASH_LIBRARY, "hang", folder.path,
                              {path.string(), c.options}, environment);
    const std::string answer = run.line();
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(answer, parts, std::regex("hang ([0-9]) ([0-9]+) ([0-9]+)")))
        << answer;
    EXPECT_EQ(std::stoi(parts[1]), c.result);
    EXPECT_EQ(std::stoi(parts[3]), c.error);
    const Ended ended = finish(run);
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0);
    EXPECT_FALSE(fs::exists(folder.path / "session.crash")) << "a clean end after the dump";
    EXPECT_EQ(fs::exists(path), c.written);
    if (c.written) {
        const std::string stacks = readFile(path);
        EXPECT_EQ(std::stoull(parts[2]), stacks.size() >> 10);
        EXPECT_NE(stacks.find("blockedInHangWait"), std::string::npos) << stacks;
        EXPECT_NE(stacks.find("main+0x"), std::string::npos) << stacks;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hang, HangDumps,
    testing::Values(HangCase{"snapshot", "0", false, 1, 0, true},
                    HangCase{"live_when_allowed", "1", true, 2, 50, true},
                    HangCase{"none_when_not_allowed", "0", true, 3, 50, false}),
    [](const testing::TestParamInfo<HangCase>& info) { return std::string(info.param.name); });

// Without the helper beside the library, crashes still report and end; hang dumps answer 0.
TEST(CrashReport, WithoutItsHelperTheLibraryStillReports) {
    TempFolder folder;
    const fs::path alone = folder.path / "alone";
    fs::create_directories(alone);
    fs::copy_file(TANDRA_CRASH_LIBRARY, alone / "libtandra-crash.so");
    ChildRun run = startChild((alone / "libtandra-crash.so").string(), "null-read-thread",
                              folder.path);
    EXPECT_EQ(run.helperPid, 0);
    const Ended ended = finish(run);
    EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGSEGV);
    const std::string report = readFile(folder.path / "session.crash");
    EXPECT_NE(report.find("\ncrash dump: not written (the crash helper wasn't running)\n"),
              std::string::npos)
        << report;

    TempFolder hangFolder;
    ChildRun hang = startChild((alone / "libtandra-crash.so").string(), "hang", hangFolder.path,
                               {(hangFolder.path / "h.txt").string(), "1"});
    EXPECT_EQ(hang.line(), "hang 0 0 0");
    finish(hang);
}

// A helper beside the library whose path would pass 519 bytes is never started.
TEST(CrashReport, AHelperWhosePathIsTooLongIsNotStarted) {
    TempFolder folder;
    fs::path deep = folder.path;
    while (deep.string().size() + std::string("/tandra-crash-helper").size() <= 519) {
        deep /= std::string(std::min<std::size_t>(100, 520 - deep.string().size()), 'd');
    }
    fs::create_directories(deep);
    fs::copy_file(TANDRA_CRASH_LIBRARY, deep / "libtandra-crash.so");
    fs::copy_file(TANDRA_CRASH_HELPER, deep / "tandra-crash-helper");
    ChildRun run = startChild((deep / "libtandra-crash.so").string(), "clean-end", folder.path);
    EXPECT_EQ(run.helperPid, 0) << deep.string().size();
    finish(run);

    // One level up, within the limit, the same files start it.
    const fs::path within = deep.parent_path();
    fs::copy_file(TANDRA_CRASH_LIBRARY, within / "libtandra-crash.so");
    fs::copy_file(TANDRA_CRASH_HELPER, within / "tandra-crash-helper");
    ChildRun near = startChild((within / "libtandra-crash.so").string(), "clean-end", folder.path);
    EXPECT_GT(near.helperPid, 0) << within.string().size();
    finish(near);
}

}  // namespace
}  // namespace tandra::crashtest
