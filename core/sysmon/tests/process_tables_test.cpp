// The process tables over a /proc tree: the studio's tree and the reused-id rule, names,
// service units and labels, working sets, and the rules that pick a card's busy processes.

#include "sysmon/process_tables.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "proc_scratch.h"

namespace tandra::sysmon {
namespace {

using testing::ScratchProc;

constexpr const char* helper_unit =
    "0::/user.slice/user-1000.slice/user@1000.service/app.slice/tandra-helper.service\n";

TEST(ProcessTables, TheTreeKeepsDescendantsThatStartedAfterTheirParents) {
    ScratchProc proc("sysmon-tree");
    proc.process(100, "tandra-studio", 1, 1000);
    proc.process(101, "tandra-plugin-host", 100, 1100);
    proc.process(102, "worker", 101, 1200);
    proc.process(108, "tandra-web-helper", 100, 1000);  // started in the same tick: kept
    // Started before the studio: an ended child's id, reused by a stranger; its own child goes
    // with it.
    proc.process(103, "stranger", 100, 900);
    proc.process(104, "stranger-child", 103, 1300);
    proc.vanished(106);
    proc.process(107, "self-parent", 107, 1500);
    proc.process(200, "unrelated", 1, 1010);
    proc.process(1, "init", 0, 1);

    const std::vector<uint32_t> tree = studio_process_tree(proc.root(), 100);
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree.front(), 100u);
    EXPECT_EQ(std::set<uint32_t>(tree.begin(), tree.end()), (std::set<uint32_t>{100, 101, 102, 108}));
    // Breadth first: the grandchild after both children.
    EXPECT_EQ(tree.back(), 102u);
    EXPECT_EQ(tree.size(), 4u);

    // A studio that can't be read at all is still its own tree.
    EXPECT_EQ(studio_process_tree(proc.root(), 999), std::vector<uint32_t>{999});
    // A studio whose own start can't be read takes no child.
    ScratchProc::write(proc.root() / "100" / "stat", "100 (tandra-studio");
    EXPECT_EQ(studio_process_tree(proc.root(), 100), std::vector<uint32_t>{100});
}

TEST(ProcessTables, LabelsNameTheProcessItsServiceAndItsEngines) {
    ScratchProc proc("sysmon-labels");
    proc.process(10, "tandra-studio", 1, 100, 2048, "0::/user.slice/user-1000.slice/session-2.scope\n");
    proc.process(11, "encoder", 10, 110, 512, helper_unit);
    proc.process(12, "", 10, 120, 256, "0::/system.slice/pipewire.service\n");
    proc.process(13, "old-style", 10, 130, 128,
                 "12:cpuset:/\n1:name=systemd:/system.slice/legacy.service\n");
    proc.vanished(14);

    const std::vector<ProcessEntry> entries = list_processes(proc.root());
    EXPECT_EQ(entries.size(), 4u);
    const NameTable names = process_names_by_pid(entries);
    const ServiceTable services = services_by_pid(proc.root());
    EXPECT_EQ(parents_by_pid(entries).at(12), 10u);

    const std::vector<BusyProcess> items = {
        {40, 11, {{"3D", 40.04}, {"Copy", 0.8}, {"Video Encode", 0.2}}},
        {3, 12, {{"Video Decode", 3}}},
        {0.7, 13, {{"Compute", 0.7}}},
        {150, 10, {{"3D", 150}}},
        {0.01, 14, {{"3D", 0.01}}},
    };
    EXPECT_EQ(label_process_lines(items, names, services),
              (std::vector<std::string>{
                  "encoder [tandra-helper.service] 40.0% 3D, Copy 0.8",
                  "pid 12 [pipewire.service] 3.0% Video Decode",
                  "old-style [legacy.service] 0.7% Compute",
                  "tandra-studio 100.0% 3D",
                  "pid 14 0.0%",
              }));
}

TEST(ProcessTables, ServiceUnitsComeFromTheCgroupPath) {
    struct Case {
        const char* cgroup;
        std::optional<std::string> unit;
    };
    const Case cases[] = {
        {"0::/system.slice/nginx.service\n", "nginx.service"},
        {helper_unit, "tandra-helper.service"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-x-12.scope\n",
         "user@1000.service"},
        {"0::/user.slice/user-1000.slice/session-2.scope\n", std::nullopt},
        {"0::/\n", std::nullopt},
        {"0::/system.slice/.service\n", std::nullopt},
        {"1:name=systemd:/system.slice/cron.service\n0::/system.slice/other.service\n",
         "other.service"},
        {"2:cpu:/x.service\n1:name=systemd:/system.slice/cron.service\n", "cron.service"},
        {"", std::nullopt},
        {"garbage", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service_unit_of_cgroup(c.cgroup), c.unit) << c.cgroup;
    }
}

TEST(ProcessTables, WorkingSetsThreadsAndTimesOfProcessesThatCanBeRead) {
    ScratchProc proc("sysmon-sets");
    proc.process(10, "a", 1, 100, 2048, "0::/\n", 12);
    proc.process(11, "b", 10, 110, 0);
    proc.vanished(12);
    const std::vector<uint32_t> pids = {10, 11, 12, 13, 10};
    const WorkingSetTable sets = working_sets_by_pid(proc.root(), pids);
    EXPECT_EQ(sets, (WorkingSetTable{{10, 2048u * 1024}, {11, 0}}));
    const ProcessStatus status =
        parse_process_status("Name:\tx\nThreads:\t12\nVmRSS:\t  2048 kB\n");
    EXPECT_EQ(status.threads, 12u);
    EXPECT_EQ(status.working_set_bytes, 2048u * 1024);
    EXPECT_FALSE(parse_process_status("VmRSS:\tlots kB\n").working_set_bytes);
    const std::optional<ProcessStart> start =
        parse_process_start("10 (a) b) S 1 0 0 0 0 0 0 0 0 0 30 20 0 0 0 0 7 0 555 1 1\n");
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, (ProcessStart{"a) b", 1, 555, 7}));
    // 50 ticks at 100 a second.
    EXPECT_EQ(process_cpu_time(proc.root(), 10, 100), 500'000'000u);
    EXPECT_FALSE(process_cpu_time(proc.root(), 12, 100));
    EXPECT_TRUE(logical_processor_count().value_or(0) >= 1);
    // The real process maps the test program itself.
    const std::vector<std::string> modules = list_own_modules("/proc");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(std::ranges::count(modules, self), 1);
}

TEST(BusyProcesses, CandidatesTopProcessAndEngineClasses) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(busiest_engine_percent({}), 0);
    EXPECT_EQ(busiest_engine_percent({{"3D", nan}, {"Copy", 0.2}}), 0.2);
    EXPECT_FALSE(is_busy_percent(busiest_engine_percent({{"3D", nan}})));
    EXPECT_TRUE(is_busy_percent(0.5));
    EXPECT_FALSE(is_busy_percent(0.49));

    EXPECT_EQ(pick_top_other(std::nullopt, {7, 1}), (PidPercent{7, 1}));
    EXPECT_EQ(pick_top_other(PidPercent{9, 20}, {4, 20}), (PidPercent{4, 20}));
    EXPECT_EQ(pick_top_other(PidPercent{4, 20}, {9, 20}), (PidPercent{4, 20}));
    EXPECT_EQ(pick_top_other(PidPercent{4, 20}, {9, 30}), (PidPercent{9, 30}));

    const EngineTable table = {
        {1, {{"3D", 0.49}}}, {2, {{"3D", nan}}}, {3, {{"Copy", 0.5}}}, {4, {{"3D", 9}, {"Copy", 1}}},
        {5, {{"Video Decode", 2}}},
    };
    EXPECT_EQ(first_busy_process(table), (PidPercent{3, 0.5}));
    auto at = table.begin();
    std::vector<uint32_t> walked;
    while (std::optional<BusyProcess> next = next_busy_process(table, at, {3}, {5})) {
        walked.push_back(next->pid);
        EXPECT_EQ(next->engines, table.at(next->pid));
    }
    EXPECT_EQ(walked, std::vector<uint32_t>{4});

    struct Class {
        const char* engine;
        EngineClass kind;
    };
    const Class classes[] = {
        {"3D", EngineClass::render},         {"Graphics_1", EngineClass::render},
        {"Compute_0", EngineClass::render},  {"cuda", EngineClass::render},
        {"CUDA", EngineClass::render},       {"VideoDecode", EngineClass::video},
        {"Video Codec", EngineClass::video}, {"NVENC", EngineClass::video},
        {"jpeg", EngineClass::video},        {"Copy", EngineClass::copy},
        {"render", EngineClass::other},      {"Security", EngineClass::other},
        {"gfx", EngineClass::other},         {"vcn_enc", EngineClass::video},
    };
    for (const Class& c : classes) {
        EXPECT_EQ(engine_class(c.engine), c.kind) << c.engine;
    }
    EXPECT_EQ(top_render_percent({{"Copy", 50}}), std::nullopt);
    EXPECT_EQ(top_render_percent({{"3D", nan}, {"Compute", 4}, {"Copy", 50}}), 4);
    EXPECT_EQ(top_render_percent({{"3D", 7}, {"Compute", 4}}), 7);
    EXPECT_EQ(format_engine_breakdown({}), "0.0%");
    EXPECT_EQ(format_engine_breakdown({{"3D", 0.04}}), "0.0%");
    EXPECT_EQ(format_engine_breakdown({{"3D", 0.05}, {"Copy", 0.01}}), "0.1% 3D");
    EXPECT_EQ(format_engine_breakdown({{"Copy", 0.5}, {"3D", 12.34}, {"Video", 0.49}}),
              "12.3% 3D, Copy 0.5");
}

}  // namespace
}  // namespace tandra::sysmon
