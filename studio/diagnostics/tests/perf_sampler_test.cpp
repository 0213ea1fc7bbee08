// The performance lines: what each period writes from the providers' figures and the process's,
// and the period the environment asks for.

#include <gtest/gtest.h>

#include <QJsonArray>

#include <cstdint>
#include <vector>

#include "diagnostics/perf_sampler.h"
#include "testing/qt_printers.h"

namespace tandra::sessionlog {
namespace {

constexpr std::int64_t kStart = 1'700'000'000'000;

// A sampler's state at its start and one period's measures 60 s later, 6 s of CPU (10 %).
struct Sampler {
    PerfProviders providers;
    PerfLast last;
    PerfMeasures measures;
    Sampler() {
        last.atMs = kStart;
        measures.nowMs = kStart + 60000;
        measures.cpuSeconds = 6;
        measures.counters.workingSet = 512LL * 1024 * 1024;
    }
    PerfMessages tick() {
        PerfMessages messages = sampleTick(providers, last, measures);
        measures.nowMs += 60000;
        measures.cpuSeconds += 6;
        return messages;
    }
};

// The "[perf]" message's lines.
QStringList linesOf(const PerfMessages& messages) {
    return messages.perf.mid(QStringLiteral("[perf] ").size()).split(QStringLiteral(" | "));
}

TEST(PerfSampler, ThePeriodIsOneSecondOrMoreElseAMinute) {
    const struct {
        const char* value;
        int period;
    } cases[] = {{"", 60000}, {"0", 60000}, {"999", 60000}, {"soon", 60000}, {"1000", 1000}, {"5000", 5000}};
    for (const auto& c : cases) {
        EXPECT_EQ(perfPeriodMs(c.value), c.period) << c.value;
    }
}

TEST(PerfSampler, WithoutProvidersOnlyTheProcessSpeaks) {
    Sampler sampler;
    sampler.measures.threadCpu = {{"tandra-clock", 1.8}, {"quiet", 0.6}};
    sampler.last.threadCpu = {{"quiet", 0.5}};
    const PerfMessages messages = sampler.tick();
    EXPECT_EQ(messages.perf.toStdString(), "[perf] CPU 10% of one core, memory 512 MB | threads: tandra-clock 3%");
    EXPECT_TRUE(messages.graphics.isEmpty());
    EXPECT_TRUE(messages.memory.isEmpty());

    sampler.measures.counters = {-1, 300LL * 1024 * 1024, 40, 12};
    sampler.measures.workingSet = 2LL * 1024 * 1024 * 1024;
    sampler.measures.threadCpu = {{"tandra-clock", 1.8 + 3}, {"unnamed", 1.8}};
    EXPECT_EQ(sampler.tick().perf, "[perf] CPU 10% of one core, memory 2.0 GB (private 300 MB, 40 handles, 12 threads) | "
                                   "threads: tandra-clock 5%, unnamed 3%");
}

TEST(PerfSampler, TheCardTextIsWrittenWhenItChangesAndItsUsageEachPeriod) {
    Sampler sampler;
    QString card = "llvmpipe (LLVM 15.0.6, 256 bits)";
    sampler.providers.gpuStatus = [&card] { return card; };
    sampler.providers.gpuUsage = [](const QString&) {
        return QJsonObject{{"gpu_supported", true},
                           {"gpu", QJsonObject{{"render_percent", 42.4},
                                               {"encode_percent", QJsonValue()},
                                               {"key", "10de:2484"},
                                               {"engines", QJsonArray{QJsonObject{{"engine", "3D"}, {"ours", 40}, {"all", 55}},
                                                                      QJsonObject{{"engine", "Copy"}, {"ours", 0.1}, {"all", 1}}}}}}};
    };
    PerfMessages messages = sampler.tick();
    EXPECT_EQ(messages.graphics, "Graphics: llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(linesOf(messages).first(),
              "GPU (status bar) drawing 42%, encoding - on 10de:2484, engines ours/whole computer: 3D 40/55");
    EXPECT_TRUE(sampler.tick().graphics.isEmpty());
    card.clear();
    EXPECT_TRUE(sampler.tick().graphics.isEmpty());
    card = "llvmpipe (LLVM 15.0.6, 256 bits)";
    EXPECT_TRUE(sampler.tick().graphics.isEmpty());  // the empty text in between forgot nothing
    card = "AMD Radeon";
    EXPECT_EQ(sampler.tick().graphics, "Graphics: AMD Radeon");
}

TEST(PerfSampler, TheClockLinesGiveThePeriodsIncrease) {
    Sampler sampler;
    QJsonObject clock{{"rendered", 1000}, {"lagged", 5},     {"idle", 3},         {"output_frames", 990}, {"ticks", 1000},
                      {"timed", 1000},    {"frame_ms", 5000}, {"frame_max_ms", 9}, {"wait_ms", 3000},      {"wait_max_ms", 7},
                      {"encode_ms", 1500}, {"gpu_ms", 500},   {"steps", 0}};
    sampler.providers.clockStats = [&clock] { return clock; };
    // While outputs run, the frames handed to them are counted, as the status bar counts them.
    EXPECT_EQ(linesOf(sampler.tick()).mid(0, 2),
              (QStringList{"frames 990 made (16.5/s), 5 missed (0.5% of 1005 ticks), 3 idle, 990 to outputs",
                           "frame 5.0 ms (worst so far 9.0) = wait 3.0 (worst 7.0) + cpu 1.5 + blocked on gpu 0.5"}));
    // Without outputs, each tick of the clock: a still picture drew 2 in the period.
    clock["rendered"] = 1002;
    clock["lagged"] = 15;
    clock["ticks"] = 1600;
    clock["steps"] = 10;
    clock["step_ms"] = 25.0;
    clock["step_max_ms"] = 4.0;
    clock["sleeps"] = 4;
    clock["woke_late_ms"] = 0.5;
    clock["woke_late_max_ms"] = 0.25;
    EXPECT_EQ(linesOf(sampler.tick()).mid(0, 2).join("\n").toStdString(),
              (QStringList{"frames 600 made (10.0/s), 10 missed (1.6% of 610 ticks), 0 idle, 0 to outputs",
                           "tick 2.5 ms (worst so far 4.0), 0 over the period, 0 caught up; sleeps woke 0.13 ms late "
                           "(worst so far 0.3)"}).join("\n").toStdString());
    EXPECT_EQ(linesOf(sampler.tick()).first(), "frames 0 made (0.0/s), 0 missed, 0 idle, 0 to outputs");
}

TEST(PerfSampler, PipelineLinesAreBoundedAndTheirRatesUseTheirWindow) {
    Sampler sampler;
    QJsonArray paused;
    for (int i = 1; i <= 12; ++i) {
        paused.append(QStringLiteral("page %1").arg(i));
    }
    QJsonObject pipelines{
        {"frames", 100},
        {"secs", 0.4},  // too short a window: the period's 60 s is used
        {"gpu_ms", 50},
        {"gpu_priority", "high"},
        {"stages", QJsonArray{QJsonArray{"compose", 120}, QJsonArray{"tiny", 0.5}, QJsonArray{"upload", 30}}},
        {"web_paused", paused},
        {"screens", QJsonArray{QJsonObject{{"name", "Desktop"}, {"path", "cpu"}, {"why", "no shared memory"},
                                           {"grabbed", 600}, {"sent", 600}, {"uploaded", 600}, {"mode", "full"},
                                           {"full_s", 30}, {"trickle_s", 30}, {"rest_s", 0}},
                               QJsonObject{{"name", "Game"}, {"path", "gpu"}, {"why", "ignored"}, {"mode", "trickle"},
                                           {"full_s", 59.8}, {"trickle_s", 0.2}, {"rest_s", 0}}}},
        {"screens_idle", QJsonArray{"a", "b", "c", "d", "e", "f", "g", "h"}}};
    sampler.providers.pipelineStats = [&pipelines] { return pipelines; };
    const QStringList lines = linesOf(sampler.tick());
    EXPECT_EQ(lines.at(0), "top ms/frame: compose 1.20, upload 0.30; gpu wait 0.50 (high)");
    EXPECT_EQ(lines.at(1), "web pages paused (not showing) 12: page 1, page 2, page 3, page 4, page 5, page 6, page 7, "
                           "page 8, \u2026");
    EXPECT_TRUE(lines.at(2).startsWith("screen captures 2: Desktop cpu (no shared memory) 10.0/s grabbed (0.0/s "
                                       "skipped), 10.0/s sent, 10.0/s shown,"))
        << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(2).contains(", demand now full rate (full 30 s, trickle 30 s); Game gpu 0.0/s grabbed"))
        << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(2).endsWith(", demand now trickle (2/s, nothing draws it)")) << lines.at(2).toStdString();
    EXPECT_EQ(lines.at(3), "screen captures idle (not showing) 8: a, b, c, d, e, f, g, h");
}

// Pipeline figures the program clock has not handed over yet (it is held up) are said to be not
// known, never shown as a period of nothing; figures that say nothing of it are shown.
TEST(PerfSampler, PipelinesTheClockHasNotHandedOverAreNotKnownYet) {
    const QJsonObject drawn{{"frames", 10}, {"stages", QJsonArray{QJsonArray{"compose", 20}}}};
    const struct {
        const char* name;
        QJsonObject pipelines;
        QString line;
    } cases[] = {
        {"not known", QJsonObject{{"known", false}, {"frames", 0}, {"web_paused", QJsonArray{"page"}}},
         "pipelines not known yet"},
        {"known", QJsonObject{{"known", true}, {"frames", 10}, {"stages", QJsonArray{QJsonArray{"compose", 20}}}},
         "top ms/frame: compose 2.00; gpu wait 0.00"},
        {"not said", drawn, "top ms/frame: compose 2.00; gpu wait 0.00"},
    };
    for (const auto& c : cases) {
        Sampler sampler;
        sampler.providers.pipelineStats = [&c] { return c.pipelines; };
        const QStringList lines = linesOf(sampler.tick());
        EXPECT_EQ(lines.first(), c.line) << c.name;
        EXPECT_EQ(lines.filter(QStringLiteral("web pages")), QStringList()) << c.name;
    }
}

TEST(PerfSampler, UnderrunsCountFromTheSecondSampleAndARestartedCounterCountsWhole) {
    Sampler sampler;
    QJsonObject audio{{"sources", 2},
                      {"per", QJsonArray{QJsonObject{{"id", "mic"}, {"name", "Mic"}, {"underruns", 50}},
                                         QJsonObject{{"id", "music"}, {"name", "Music"}, {"underruns", 7}}}}};
    sampler.providers.audioStats = [&audio] { return audio; };
    EXPECT_EQ(linesOf(sampler.tick()).first(), "audio 2 sources, 0 underruns");
    audio["per"] = QJsonArray{QJsonObject{{"id", "mic"}, {"name", "Mic"}, {"underruns", 3}},
                              QJsonObject{{"id", "music"}, {"name", "Music"}, {"underruns", 12}}};
    EXPECT_EQ(linesOf(sampler.tick()).first(), "audio 2 sources, 8 underruns (Music 5, Mic 3)");
}

TEST(PerfSampler, LiveDetectorsPluginsAndTheMemoryReportEveryTenthPeriod) {
    Sampler sampler;
    QJsonObject live{{"state", "off"}};
    sampler.providers.liveStatus = [&live] { return live; };
    sampler.providers.detectorCosts = [] {
        return QJsonArray{QJsonObject{{"name", "Kill feed"}, {"ms", 600}, {"samples", 120}},
                          QJsonObject{{"name", "Idle"}, {"ms", 0}, {"samples", 0}}};
    };
    std::vector<std::int64_t> memoryAsked;  // the periods (from 0) that asked for the memory report
    sampler.providers.memoryStats = [&sampler, &memoryAsked] {
        memoryAsked.push_back(sampler.last.ticks);
        return QJsonObject{{"kinds", QJsonArray{QJsonObject{{"name", "textures"}, {"count", 3}, {"gpu", 4194304}, {"cpu", 0}}}},
                           {"gpu_allocated", QJsonValue()}};
    };
    PerfMessages first = sampler.tick();
    EXPECT_EQ(linesOf(first).first(), "detect 1% of one core: Kill feed 5.0 ms x 2.0/s");
    EXPECT_FALSE(first.perf.contains("live "));
    EXPECT_EQ(first.memory, "[memory] renderer holds GPU 4 MB, CPU 0 KB: textures 3 (GPU 4 MB)");
    live = QJsonObject{{"destinations", QString(500, QLatin1Char('x'))}};
    for (int tick = 2; tick <= 10; ++tick) {
        const PerfMessages messages = sampler.tick();
        EXPECT_TRUE(messages.memory.isEmpty()) << tick;
        const QString liveLine = linesOf(messages).at(1);
        EXPECT_TRUE(liveLine.startsWith("live {\"destinations\":\"xxx")) << liveLine.toStdString();
        EXPECT_EQ(liveLine.size(), 5 + 400);
    }
    EXPECT_FALSE(sampler.tick().memory.isEmpty());  // the eleventh
    // The report is asked a period ahead too: the core's answer is its last measurement.
    EXPECT_EQ(memoryAsked, (std::vector<std::int64_t>{0, 9, 10}));
}

TEST(RendererMemoryLine, KindsOfAMegabyteOrMoreAreNamedAndTheAllocatorsFirstEightLabels) {
    QJsonArray labels;
    for (int i = 0; i < 10; ++i) {
        labels.append(QJsonArray{i == 0 ? QString() : QStringLiteral("l%1").arg(i), i, 2048});
    }
    const struct {
        const char* name;
        QJsonObject report;
        QString line;
    } cases[] = {
        {"nothing", {}, ""},
        {"two small kinds count only in the totals",
         {{"kinds", QJsonArray{QJsonObject{{"name", "a"}, {"count", 1}, {"cpu", 614400}},
                               QJsonObject{{"name", "b"}, {"count", 1}, {"cpu", 614400}}}}},
         "renderer holds GPU 0 KB, CPU 1 MB: "},
        {"a kind held in memory only",
         {{"kinds", QJsonArray{QJsonObject{{"name", "pictures"}, {"count", 2}, {"gpu", 0}, {"cpu", 2097152}}}},
          {"gpu_allocated", QJsonValue()}},
         "renderer holds GPU 0 KB, CPU 2 MB: pictures 2 (CPU 2 MB)"},
        {"no kinds, an allocator",
         {{"gpu_allocated", 1048576}, {"gpu_reserved", 4194304}, {"gpu_blocks", 2}, {"gpu_labels", labels}},
         "renderer holds GPU 0 KB, CPU 0 KB:  | GPU allocator 1 MB in use of 4 MB reserved, 2 blocks: ? 0 (2 KB), "
         "l1 1 (2 KB), l2 2 (2 KB), l3 3 (2 KB), l4 4 (2 KB), l5 5 (2 KB), l6 6 (2 KB), l7 7 (2 KB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rendererMemoryLine(c.report), c.line);
    }
}

}  // namespace
}  // namespace tandra::sessionlog
