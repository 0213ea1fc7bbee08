// The usage sample between two readings, the base report made from it and the monitor that keeps
// the latest one, from made-up readings.

#include "sysmon/usage_sample.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "json/write.h"
#include "sysmon/usage_base_report.h"
#include "sysmon/usage_monitor.h"

namespace tandra::sysmon {
namespace {

constexpr int64_t second = 1'000'000'000;
const MachineFacts four_cores{4, 100, 4096};

gpu_usage::DrmClient client(uint64_t id, std::string driver, std::string card, uint64_t busy_ns) {
    gpu_usage::DrmClient c;
    c.driver = std::move(driver);
    c.pdev = std::move(card);
    c.client_id = id;
    c.engine_ns = {{"gfx", busy_ns}};
    return c;
}

void add(gpu_usage::DrmReading& reading, const gpu_usage::DrmClient& c) {
    reading.emplace(std::pair{c.pdev, c.client_id}, c);
}

UsageReading reading_at(int64_t at_ns, uint64_t ticks, uint64_t pages = 0) {
    UsageReading r;
    r.at_ns = at_ns;
    r.tree = TreeFigures{2, ticks, pages};
    return r;
}

TEST(UsageSample, ProcessorShareIsOfTheWholeMachine) {
    struct Case {
        const char* what;
        int64_t from_ns, to_ns;
        uint64_t from_ticks, to_ticks;
        double percent;
    };
    const Case cases[] = {
        {"one core busy of four", 0, second, 100, 200, 25.0},
        {"half a second, all four cores", 0, second / 2, 0, 200, 100.0},
        {"more ticks than the machine has", 0, second, 0, 1000, 100.0},
        {"a process of the tree ended", 0, second, 500, 100, 0.0},
        {"no time passed", second, second, 0, 100, 0.0},
        {"time went back", 2 * second, second, 0, 100, 0.0},
    };
    for (const Case& c : cases) {
        const UsageSample sample = usage_sample_between(
            reading_at(c.from_ns, c.from_ticks), reading_at(c.to_ns, c.to_ticks, 10), four_cores);
        EXPECT_DOUBLE_EQ(sample.cpu_percent, c.percent) << c.what;
        EXPECT_EQ(sample.cpu_cores, 4u);
        EXPECT_EQ(sample.processes, 2u);
        EXPECT_EQ(sample.memory_bytes, 40960u);
        EXPECT_EQ(sample.taken_ns, c.to_ns);
    }
}

TEST(UsageSample, EachCardShowsEveryonesUseAndTheStudiosOwn) {
    UsageReading before = reading_at(0, 0);
    UsageReading after = reading_at(second, 0);
    const std::string radeon = "0000:03:00.0";
    const std::string intel = "0000:00:02.0";
    add(before.clients, client(1, "amdgpu", radeon, 0));
    add(before.clients, client(2, "amdgpu", radeon, 0));
    add(before.own_clients, client(1, "amdgpu", radeon, 0));
    add(after.clients, client(1, "amdgpu", radeon, 250'000'000));  // the studio's
    add(after.clients, client(2, "amdgpu", radeon, 350'000'000));  // a game's
    add(after.own_clients, client(1, "amdgpu", radeon, 250'000'000));
    add(after.clients, client(7, "i915", intel, 0));
    const UsageSample sample = usage_sample_between(before, after, four_cores);
    EXPECT_TRUE(sample.gpu_supported);
    ASSERT_EQ(sample.cards.size(), 2u);
    const CardUsage& card = sample.cards[1].key == radeon ? sample.cards[1] : sample.cards[0];
    EXPECT_EQ(card.vendor, "amd");
    // The drawing figure is the studio's own; the whole card's is everyone's.
    EXPECT_DOUBLE_EQ(card.render_percent, 25.0);
    EXPECT_EQ(card.whole_percent, 60.0);
    EXPECT_EQ(card.source, "drm-fdinfo");
    ASSERT_EQ(card.engines.size(), 1u);
    EXPECT_EQ(card.engines[0], (EngineUsage{"gfx", "graphics", 25.0, 60.0}));
    const CardUsage& other = &card == &sample.cards[0] ? sample.cards[1] : sample.cards[0];
    EXPECT_EQ(other.vendor, "intel");
    EXPECT_DOUBLE_EQ(other.render_percent, 0.0);
    EXPECT_EQ(other.whole_percent, 0.0);
    EXPECT_TRUE(other.engines.empty()) << "an idle engine is not in use";

    // Without any DRM client the cards' figures are not available.
    EXPECT_FALSE(
        usage_sample_between(reading_at(0, 0), reading_at(second, 0), four_cores).gpu_supported);
}

TEST(UsageSample, EachCardNamesItsBusiestProcessOutsideTheStudio) {
    UsageReading before = reading_at(0, 0);
    UsageReading after = reading_at(second, 0);
    const std::string radeon = "0000:03:00.0";
    const std::string intel = "0000:00:02.0";
    after.tree_pids = {10};
    struct Process {
        uint32_t pid;
        const char* name;
        uint64_t client;
        std::string card;
        uint64_t before_ns, after_ns;
    };
    const Process processes[] = {
        {10, "tandra-studio", 1, radeon, 0, 900'000'000},  // the studio's own: never named
        {50, "game", 2, radeon, 0, 400'000'000},
        {40, "recorder", 3, radeon, 100'000'000, 500'000'000},  // as busy: the lower id wins
        {60, "browser", 4, radeon, 0, 100'000'000},
        {70, "idle", 5, intel, 0, 4'000'000},  // 0.4 %: no one is busy there
        {80, "", 6, intel, 0, 0},
    };
    for (const Process& p : processes) {
        if (p.before_ns != 0) {
            add(before.process_clients[p.pid], client(p.client, "amdgpu", p.card, p.before_ns));
        }
        add(after.process_clients[p.pid], client(p.client, "amdgpu", p.card, p.after_ns));
        add(after.clients, client(p.client, "amdgpu", p.card, p.after_ns));
        if (*p.name != 0) {
            after.process_names.emplace(p.pid, p.name);
        }
    }
    const UsageSample sample = usage_sample_between(before, after, four_cores);
    ASSERT_EQ(sample.cards.size(), 2u);
    for (const CardUsage& card : sample.cards) {
        if (card.key == radeon) {
            ASSERT_TRUE(card.top_other);
            EXPECT_EQ(*card.top_other, (OtherProcessUsage{40, "recorder", 40.0}));
        } else {
            EXPECT_FALSE(card.top_other) << card.key;
        }
    }
    // A busy process without a name is named by nothing.
    after.process_names.erase(40);
    after.process_names.erase(50);
    const UsageSample unnamed = usage_sample_between(before, after, four_cores);
    const CardUsage& card = unnamed.cards[0].key == radeon ? unnamed.cards[0] : unnamed.cards[1];
    ASSERT_TRUE(card.top_other);
    EXPECT_EQ(card.top_other->name, "");
}

TEST(UsageBaseReport, TheStatusTextNamesTheCardByItsMakersWords) {
    struct Case {
        const char* status;
        std::optional<std::string> vendor;
    };
    const Case cases[] = {
        {"NVIDIA GeForce RTX 3060 (Vulkan)", "nvidia"},
        {"Quadro P2000", "nvidia"},
        {"rtx", "nvidia"},
        {"AMD Radeon RX 6600", "amd"},
        {"radeonsi on Vulkan", std::nullopt},  // a word of its own only
        {"Mesa Intel(R) UHD Graphics 630", "intel"},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", std::nullopt},
        {"camd intelligent", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vendor_named_by(c.status), c.vendor) << c.status;
    }
}

TEST(UsageBaseReport, TheSamplesFiguresAndTheNamedCard) {
    UsageSample sample;
    sample.taken_ns = 10 * second;
    sample.cpu_percent = 12.5;
    sample.cpu_cores = 8;
    sample.processes = 3;
    sample.memory_bytes = 1 << 20;
    sample.gpu_supported = true;
    CardUsage intel;
    intel.key = "0000:00:02.0";
    intel.vendor = "intel";
    intel.render_percent = 5;
    intel.source = "drm-fdinfo";
    CardUsage amd = intel;
    amd.key = "0000:03:00.0";
    amd.vendor = "amd";
    amd.render_percent = 40;
    sample.cards = {intel, amd};

    EXPECT_EQ(json::to_compact_text(
                  gpu_usage_base_report(sample, "AMD Radeon RX 6600", 10 * second + 1'500'000)),
              R"({"age_ms":1,"cpu_cores":8,"cpu_percent":12.5,"gpu":{"encode_percent":null,)"
              R"("key":"0000:03:00.0","name":null,"render_percent":40.0,"source":"drm-fdinfo",)"
              R"("vendor":"amd","video_percent":null},"gpu_supported":true,)"
              R"("memory_bytes":1048576,"processes":3})");
    // No card of the named maker, or a sample from later than now.
    const json::Object none = gpu_usage_base_report(sample, "NVIDIA GeForce", 9 * second);
    EXPECT_TRUE(none.at("gpu").is_null());
    EXPECT_EQ(json::to_compact_text(none.at("age_ms")), "0");
}

TEST(UsageMonitor, ASampleComesFromTheSecondReadingOn) {
    int64_t at = 0;
    uint64_t ticks = 0;
    UsageMonitor monitor(
        [&] {
            UsageReading r = reading_at(at, ticks);
            at += second;
            ticks += 100;
            return r;
        },
        four_cores, false);
    EXPECT_FALSE(monitor.latest());
    monitor.take_reading();
    EXPECT_FALSE(monitor.latest());
    monitor.take_reading();
    ASSERT_TRUE(monitor.latest());
    EXPECT_DOUBLE_EQ(monitor.latest()->cpu_percent, 25.0);
    EXPECT_EQ(monitor.latest()->taken_ns, second);
    ticks += 100;  // this second the studio used two cores
    monitor.take_reading();
    EXPECT_DOUBLE_EQ(monitor.latest()->cpu_percent, 50.0);
    EXPECT_EQ(monitor.latest()->taken_ns, 2 * second);
}

TEST(UsageMonitor, TheRealReadingSeesThisProcess) {
    const auto self = static_cast<uint32_t>(::getpid());
    const UsageReading reading = read_usage("/proc", self, second);
    EXPECT_GE(reading.tree.processes, 1u);
    EXPECT_GT(reading.tree.resident_pages, 0u);
    // Every DRM client of this process is also among everyone's.
    for (const auto& [key, found] : reading.own_clients) {
        EXPECT_TRUE(reading.clients.contains(key));
    }
}

}  // namespace
}  // namespace tandra::sysmon
