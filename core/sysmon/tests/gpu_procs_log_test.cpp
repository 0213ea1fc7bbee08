// The per-process GPU log: one minute's line from engine samples (which card, its engines, the
// studio's groups, the other programs), the samples from two readings of DRM usage files the
// test writes, and the thread that writes the lines.

#include "sysmon/gpu_procs_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace tandra::sysmon {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSelf = 1000;

ProcsLogContext context_with(std::vector<EngineSample> samples) {
    ProcsLogContext context;
    context.samples = std::move(samples);
    context.own_processes = {kSelf};
    context.processes = {{kSelf, 1, "tandra-studio"}};
    context.self = kSelf;
    context.elapsed_s = 60.2;
    return context;
}

TEST(GpuMinuteSummary, NoSampleNoLine) {
    EXPECT_EQ(gpu_minute_summary(context_with({})), std::nullopt);
}

TEST(GpuMinuteSummary, TheLineNamesTheCardItsEnginesTheStudioAndItsGroups) {
    ProcsLogContext context = context_with({
        {"0000:03:00.0", kSelf, "gfx", 30.3},
        {"0000:03:00.0", kSelf, "enc", 12.0},
        {"0000:03:00.0", 2000, "gfx", 9.0},
        {"0000:03:00.0", 2000, "dec", 0.4},
    });
    context.adapter_names = {{"0000:03:00.0", "amdgpu 0000:03:00.0"}};
    context.processes.push_back({2000, 1, "player"});
    EXPECT_EQ(*gpu_minute_summary(context),
              "amdgpu 0000:03:00.0, last 60 s: whole GPU 39% (busiest gfx 39; dec 0, enc 12, gfx 39)"
              " | Studio 30.3% | tandra 30.3% gfx, enc 12.0 | others: player 9.0% gfx");
    // Without a name the card is told by its key; values above 100 show as 100.
    context.adapter_names.clear();
    context.samples.push_back({"0000:03:00.0", 2000, "gfx", 200.0});
    EXPECT_TRUE(gpu_minute_summary(context)->starts_with(
        "adapter 0000:03:00.0, last 60 s: whole GPU 100% (busiest gfx 100; dec 0, enc 12, gfx 100)"));
}

// The card the studio itself uses wins over a busier one it doesn't use; among cards it uses
// equally the busier one wins; then the first by key.
TEST(GpuMinuteSummary, TheCardTheStudioUsesIsTheOneTold) {
    struct Row {
        const char* what;
        std::vector<EngineSample> samples;
        const char* card;
    };
    const std::vector<Row> rows = {
        {"the studio's card, though idler",
         {{"a", 2000, "gfx", 90}, {"b", kSelf, "gfx", 5}},
         "adapter b,"},
        {"the studio's use of zero is no use",
         {{"a", 2000, "gfx", 90}, {"b", kSelf, "gfx", 0}},
         "adapter a,"},
        {"equal use: the busier card",
         {{"a", kSelf, "gfx", 5}, {"b", kSelf, "gfx", 5}, {"b", 2000, "dec", 40}},
         "adapter b,"},
        {"a full tie: the first key", {{"b", kSelf, "gfx", 5}, {"a", kSelf, "gfx", 5}}, "adapter a,"},
        {"keys compared in lower case", {{"B", kSelf, "gfx", 5}, {"b", 2000, "gfx", 5}}, "adapter b,"},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(gpu_minute_summary(context_with(row.samples))->starts_with(row.card)) << row.what;
    }
}

TEST(GpuMinuteSummary, HelpersAreGroupedUnderTheirLabelledAncestor) {
    ProcsLogContext context = context_with({{"c", kSelf, "gfx", 1.0}, {"c", 1103, "gfx", 4.0},
                                            {"c", 1200, "gfx", 0.06}});
    // 1100 is a labelled web helper, 1103 its grandchild; 1200 an unlabelled, nearly idle helper
    // (left out, though its use is the studio's); 1300 a labelled helper with no samples.
    context.own_processes = {kSelf, 1100, 1101, 1103, 1200, 1300};
    context.processes = {{kSelf, 1, "tandra-studio"}, {1100, kSelf, "tandra-web"},
                         {1101, 1100, "tandra-web"},  {1103, 1101, "tandra-web"},
                         {1200, kSelf, "helper"},      {1300, kSelf, "tandra-plugin"}};
    context.labelled = {{1100, "web"}, {1300, "plugin host"}};
    EXPECT_EQ(*gpu_minute_summary(context),
              "adapter c, last 60 s: whole GPU 5% (busiest gfx 5; gfx 5) | Studio 5.1% | tandra 1.0% "
              "gfx | web 4.0% gfx | plugin host 0.0%");

    // A process 64 generations below a labelled one is not counted with it.
    ProcsLogContext deep = context_with({{"c", 5064, "gfx", 3.0}});
    deep.processes = {{kSelf, 1, "tandra-studio"}, {5000, kSelf, "tandra-web"}};
    for (uint32_t pid = 5001; pid <= 5064; ++pid) {
        deep.processes.push_back({pid, pid - 1, "child"});
    }
    deep.own_processes = {kSelf, 5064};
    deep.labelled = {{5000, "web"}};
    EXPECT_NE(gpu_minute_summary(deep)->find(" | child 3.0% gfx"), std::string::npos)
        << *gpu_minute_summary(deep);
    deep.processes.erase(deep.processes.begin() + 2);  // 5001 gone: 63 generations
    deep.processes.push_back({5001, 5000, "child"});
    deep.samples = {{"c", 5063, "gfx", 3.0}};
    deep.own_processes = {kSelf, 5063};
    EXPECT_NE(gpu_minute_summary(deep)->find(" | web 3.0% gfx"), std::string::npos)
        << *gpu_minute_summary(deep);
}

TEST(GpuMinuteSummary, AtMostSixOtherProgramsBusiestFirst) {
    std::vector<EngineSample> samples = {{"c", kSelf, "gfx", 1.0}};
    ProcsLogContext context = context_with({});
    for (uint32_t i = 0; i < 7; ++i) {
        samples.push_back({"c", 3000 + i, "gfx", 10.0 + i});
        context.processes.push_back({3000 + i, 1, "app" + std::to_string(i)});
    }
    samples.push_back({"c", 4000, "gfx", 0.4});  // not busy
    context.samples = samples;
    int asked = 0;
    context.services = [&] {
        ++asked;
        return ServiceTable{{3006, {"game.service"}}};
    };
    const std::string line = *gpu_minute_summary(context);
    EXPECT_NE(line.find(" | others: app6 [game.service] 16.0% gfx, app5 15.0% gfx, app4 14.0% gfx, "
                        "app3 13.0% gfx, app2 12.0% gfx, app1 11.0% gfx"),
              std::string::npos)
        << line;
    EXPECT_EQ(line.find("app0"), std::string::npos);
    EXPECT_EQ(asked, 1);
}

TEST(ProcessEngineSamples, TheGrowthOfEachProcesssClientsBetweenTwoReadings) {
    const auto client = [](uint64_t id, uint64_t gfx_ns) {
        gpu_usage::DrmClient c;
        c.driver = "amdgpu";
        c.pdev = "0000:03:00.0";
        c.client_id = id;
        c.engine_ns = {{"gfx", gfx_ns}};
        return c;
    };
    const std::map<uint32_t, gpu_usage::DrmReading> before = {
        {kSelf, {{{"0000:03:00.0", 1}, client(1, 1'000'000'000)}}}};
    const std::map<uint32_t, gpu_usage::DrmReading> after = {
        {kSelf, {{{"0000:03:00.0", 1}, client(1, 1'500'000'000)}}},
        {2000, {{{"0000:03:00.0", 2}, client(2, 250'000'000)}}}};
    EXPECT_EQ(process_engine_samples(before, after, 1'000'000'000),
              (std::vector<EngineSample>{{"0000:03:00.0", kSelf, "gfx", 50.0},
                                         {"0000:03:00.0", 2000, "gfx", 25.0}}));
}

// The thread over a /proc tree the test writes: a line per period from real usage files.
TEST(ProcsLog, EachPeriodWritesTheLineOfThatPeriod) {
    const fs::path root = fs::temp_directory_path() / ("tandra-procs-log-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto open_card = [&](uint64_t gfx_ns) {
        fs::create_directories(root / "1000" / "fd");
        fs::create_directories(root / "1000" / "fdinfo");
        fs::remove(root / "1000" / "fd" / "7");
        fs::create_symlink("/dev/dri/renderD128", root / "1000" / "fd" / "7");
        std::ofstream(root / "1000" / "fdinfo" / "7")
            << "drm-driver:\ti915\ndrm-client-id:\t4\ndrm-pdev:\t0000:00:02.0\ndrm-engine-render:\t"
            << gfx_ns << " ns\ndrm-engine-video:\t0 ns\n";
    };
    open_card(0);
    std::mutex lock;
    std::vector<std::string> lines;
    std::atomic<bool> stop{false};
    std::atomic<int> readings{0};
    ProcsLogSetup setup;
    setup.read_clients = [&] {
        std::map<uint32_t, gpu_usage::DrmReading> by_process;
        (void)gpu_usage::read_drm_clients(root, {}, nullptr, &by_process);
        if (++readings == 1) {
            open_card(2'000'000'000'000);  // far more than the period: shown as 100
        }
        return by_process;
    };
    setup.tree = [] { return std::vector<uint32_t>{1000}; };
    setup.processes = [] { return std::vector<ProcessEntry>{{1000, 1, "tandra-studio"}}; };
    setup.adapter_names = [] { return std::map<std::string, std::string>{}; };
    setup.has_cards = [] { return true; };
    setup.self = 1000;
    setup.period = std::chrono::milliseconds(10);
    setup.stop = [&] { return stop.load(); };
    setup.write_line = [&](const std::string& line) {
        std::lock_guard hold(lock);
        lines.push_back(line);
    };
    std::thread log([&] { run_procs_log(setup); });
    const auto waited = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::lock_guard hold(lock);
            if (!lines.empty() || std::chrono::steady_clock::now() - waited > std::chrono::seconds(60)) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    log.join();
    fs::remove_all(root);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("[gpu-procs] adapter 0000:00:02.0, last ")) << lines.front();
    EXPECT_NE(lines.front().find(" s: whole GPU 100% (busiest render 100; render 100, video 0) | "
                                 "Studio 100.0% | tandra 100.0% render\n"),
              std::string::npos)
        << lines.front();

    // Without cards the log says so once and ends.
    lines.clear();
    setup.has_cards = [] { return false; };
    run_procs_log(setup);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[gpu-procs] per-process GPU use can't be logged on this computer: no "
                         "graphics card tells its usage (/dev/dri)\n"}));
}

TEST(ProcsLog, AnEmptyProcLogSwitchKeepsItFromStarting) {
    setenv("TANDRA_NO_PROC_LOG", "", 1);
    EXPECT_FALSE(start_procs_log({}));
    unsetenv("TANDRA_NO_PROC_LOG");
    EXPECT_FALSE(start_procs_log({})) << "once per process, whatever the first call did";
}

}  // namespace
}  // namespace tandra::sysmon
