// The studio's processes as /proc tells them: stat lines whose command names hold spaces and
// parentheses, and the tree of the processes it started.

#include "sysmon/process_figures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tandra::sysmon {
namespace {

namespace fs = std::filesystem;

// A stat line with the given name, parent, user and system ticks and resident pages.
std::string stat_line(uint32_t pid, const std::string& name, uint32_t parent, uint64_t user,
                      uint64_t system, uint64_t resident) {
    std::string line = std::to_string(pid) + " (" + name + ") S " + std::to_string(parent);
    for (int field = 5; field <= 13; ++field) {
        line += " 0";
    }
    line += " " + std::to_string(user) + " " + std::to_string(system);
    for (int field = 16; field <= 23; ++field) {
        line += " 7";
    }
    line += " " + std::to_string(resident) + " 18446744073709551615 1 1 0 0 0\n";
    return line;
}

TEST(ProcessFigures, StatLinesReadFromTheLastParenthesis) {
    struct Case {
        std::string text;
        std::optional<ProcessStat> stat;
    };
    const Case cases[] = {
        {stat_line(42, "tandra-studio", 1, 300, 50, 2000), ProcessStat{42, 1, 350, 2000}},
        // A name can hold spaces and ") S 9 " of its own.
        {stat_line(43, "a) S 9 (b", 42, 1, 2, 3), ProcessStat{43, 42, 3, 3}},
        {"44 (cut) S 42 0 0\n", std::nullopt},
        {stat_line(45, "x", 42, 1, 2, 3).replace(0, 2, "4x"), std::nullopt},
        {"no parenthesis here", std::nullopt},
        {stat_line(46, "big", 42, UINT64_MAX, 5, 1), ProcessStat{46, 42, UINT64_MAX, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_process_stat(c.text), c.stat) << c.text;
    }
}

TEST(ProcessFigures, TheTreeHoldsEveryDescendantAndNothingElse) {
    const std::vector<ProcessStat> stats = {
        {1, 0, 5, 5},    {10, 1, 100, 1000}, {11, 10, 20, 200}, {12, 11, 3, 30},
        {20, 1, 999, 9}, {30, 31, 1, 1},     {31, 30, 1, 1},    {13, 10, 0, 0},
    };
    EXPECT_EQ(process_tree(stats, 10), (std::set<uint32_t>{10, 11, 12, 13}));
    EXPECT_EQ(tree_figures(stats, process_tree(stats, 10)), (TreeFigures{4, 123, 1230}));
    // A loop of parents is walked once; an unknown root is nobody.
    EXPECT_EQ(process_tree(stats, 30), (std::set<uint32_t>{30, 31}));
    EXPECT_TRUE(process_tree(stats, 77).empty());
}

TEST(ProcessFigures, AMadeUpProcIsReadAndItsOddFilesPassedOver) {
    const fs::path root = fs::temp_directory_path() / ("sysmon-proc-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto write = [&](const std::string& pid, const std::string& text) {
        fs::create_directories(root / pid);
        std::ofstream(root / pid / "stat") << text;
    };
    write("10", stat_line(10, "studio", 1, 100, 0, 50));
    write("11", stat_line(11, "encoder", 10, 30, 20, 25));
    write("12", "12 (broken");
    write("self", stat_line(10, "studio", 1, 100, 0, 50));  // not a pid folder
    fs::create_directories(root / "13");                    // a process that went away
    fs::create_directories(root / "14" / "stat");  // a read that fails, as when one ends mid-read
    std::vector<ProcessStat> stats = read_process_stats(root);
    std::ranges::sort(stats, {}, &ProcessStat::pid);
    EXPECT_EQ(stats, (std::vector<ProcessStat>{{10, 1, 100, 50}, {11, 10, 50, 25}}));
    fs::remove_all(root);
}

TEST(ProcessFigures, ThisProcessIsInItsOwnTree) {
    const std::vector<ProcessStat> stats = read_process_stats("/proc");
    const auto self = static_cast<uint32_t>(::getpid());
    const std::set<uint32_t> tree = process_tree(stats, self);
    EXPECT_TRUE(tree.contains(self));
    EXPECT_GT(tree_figures(stats, tree).resident_pages, 0u);
}

}  // namespace
}  // namespace tandra::sysmon
