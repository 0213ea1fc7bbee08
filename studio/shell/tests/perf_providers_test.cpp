// The session log's figures of the plug-ins, named after their sources, and the automation and
// plug-in figures read from the real core, which has neither an engine nor a plug-in host here.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "core/core_string.h"
#include "diagnostics/process_figures.h"
#include "ffi/tandra_core.h"
#include "shell/perf_providers.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "window/main_window.h"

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

}  // namespace
}  // namespace tandra
