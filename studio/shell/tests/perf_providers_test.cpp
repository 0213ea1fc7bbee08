// The session log's figures of the plug-ins, named after their sources, and the automation and
// plug-in figures read from the real core, which has neither an engine nor a plug-in host here;
// the program's frames a real renderer counts, which the log's line and the status bar both show.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

#include <utility>

#include "core/core_client.h"
#include "core/core_string.h"
#include "diagnostics/process_figures.h"
#include "core/core_jobs.h"
#include "diagnostics/perf_sampler.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "shell/perf_providers.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "window/main_window.h"
#include "window/studio_status_bar.h"

namespace tandra {
namespace {

TEST(PerfProviders, APluginsFiguresAreNamedAfterItsSourceOrItsIdWhenItHasNoName) {
    const QJsonObject answer = QJsonDocument::fromJson(R"({"plugins": [
        {"source": "s-1", "frames": 10}, {"source": "s-2", "late": 1}, {"frames": 2}]})").object();
    const QJsonArray named = namedPluginFigures(answer, [](const QString& id) {
        return id == "s-1" ? QStringLiteral("Clock") : QString();
    });
    EXPECT_EQ(named, QJsonDocument::fromJson(R"([{"source": "s-1", "frames": 10, "name": "Clock"},
        {"source": "s-2", "late": 1, "name": "s-2"}, {"frames": 2, "name": ""}])").array());
    EXPECT_TRUE(namedPluginFigures(QJsonObject{{"error", "no plugin host is running"}}, {}).isEmpty());
}

TEST(PerfProviders, TheCoreWithoutAnEngineOrAPluginHostGivesEmptyFigures) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CoreClient core;
    QString error;
    ASSERT_TRUE(core.open(folder.filePath("collection"), &error)) << error.toStdString();
    MainWindow window(core, "collection", folder.filePath("data"));
    const sessionlog::PerfProviders providers = perfProviders(window, core);
    ASSERT_TRUE(providers.detectorCosts && providers.pluginStats);
    EXPECT_EQ(providers.detectorCosts(), QJsonArray());
    EXPECT_EQ(providers.pluginStats(), QJsonArray());
}

// What the core writes of a real renderer's memory is what the log's memory line reads: before
// the renderer is made the answer is empty, then it lists the kinds it holds.
TEST(PerfProviders, ARenderersMemoryReportReadsAsTheLogsMemoryLine) {
    EXPECT_EQ(parseObject(takeCoreString(core_memory_stats(nullptr))), QJsonObject());
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    QJsonObject report;
    EXPECT_TRUE(testing_support::eventually([&] {
        report = parseObject(takeCoreString(core_memory_stats(renderer)));
        return !report.isEmpty();
    })) << "the renderer never measured its tables";
    core_renderer_free(renderer);
    EXPECT_TRUE(report.value("kinds").isArray()) << QJsonDocument(report).toJson().toStdString();
    const QString line = sessionlog::rendererMemoryLine(report);
    EXPECT_TRUE(line.startsWith("renderer holds GPU ")) << line.toStdString();
}

// A still colour on a preview the renderer draws: the clock makes a frame every tick while it
// draws hardly a picture (the log once read "frames 3 drawn" there while the status bar read 60).
// Two of the renderer's own readings, handed to the log's line and to the status bar, give both
// the same frames.
TEST(PerfProviders, TheLogsFramesAreTheStatusBarsOverARealRenderersCounters) {
    const testing_support::PreviewDrawingSwitch gpu(nullptr);
    CoreClient client;
    testing_support::openTwoScenes(client);
    QMainWindow window;
    auto* preview = new PreviewWidget(client);
    window.setCentralWidget(preview);
    window.resize(640, 400);
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    preview->initGpu();
    TandraRenderer* renderer = preview->renderer();
    ASSERT_NE(renderer, nullptr);
    QElapsedTimer clock;
    clock.start();
    const auto read = [&] {
        StudioStatusBar::Reading reading;
        reading.stats = parseObject(takeCoreString(core_renderer_stats(renderer)));
        reading.at = clock.elapsed();
        return reading;
    };
    const auto ticks = [](const StudioStatusBar::Reading& r) { return r.stats.value("ticks").toInteger(); };
    StudioStatusBar::Reading from;
    ASSERT_TRUE(testing_support::eventually([&] {
        from = read();
        return ticks(from) > 0;
    })) << "the clock never ticked";
    // A second of the canvas's frames, however long the machine takes for them.
    StudioStatusBar::Reading to;
    ASSERT_TRUE(testing_support::eventually([&] {
        to = read();
        return ticks(to) >= ticks(from) + 60;
    })) << "the clock stopped at " << ticks(to) << " ticks";

    StudioStatusBar bar(client, {});
    bar.applyReading(renderer, from);
    bar.applyReading(renderer, to);
    sessionlog::PerfProviders providers;
    providers.clockStats = [&to] { return to.stats; };
    sessionlog::PerfLast last;
    last.clock = from.stats;
    last.atMs = from.at;
    sessionlog::PerfMeasures measures;
    measures.nowMs = to.at;
    const QString line = sessionlog::sampleTick(providers, last, measures).perf;

    const qint64 frames = ticks(to) - ticks(from);
    const QString rate = bar.rateLabel()->text().section(QLatin1Char(' '), 0, 0);
    EXPECT_TRUE(line.startsWith(QStringLiteral("[perf] frames %1 made (%2/s), ").arg(frames).arg(rate)))
        << line.toStdString() << "\nstatus bar: " << bar.rateLabel()->text().toStdString();
    const qint64 drawn = to.stats.value("rendered").toInteger() - from.stats.value("rendered").toInteger();
    EXPECT_LT(drawn, frames) << "the still colour was drawn anew each tick";
    window.hide();
    waitForCoreJobs(client.handle());
}

}  // namespace
}  // namespace tandra
