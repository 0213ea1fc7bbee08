// The health tick: the out-of-memory notice's quiet time, and the core's queued notices and the
// renderer's device counts read from a real renderer on the main window's preview.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/graphics_card_choice.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "shell/health_tick.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra {
namespace {

TEST(HealthTick, TheOutOfMemoryNoticeIsToldOnARiseAndNotAgainWithinTwoMinutes) {
    struct Step {
        std::int64_t total;
        std::int64_t atMs;
        bool told;
        std::int64_t lastTotal;
    };
    const std::vector<Step> steps = {
        {0, 0, false, 0},            // nothing yet
        {1, 1000, true, 1},          // the first rise is told at once
        {2, 31000, false, 2},        // a rise 30 s later only raises the total
        {2, 100000, false, 2},       // the same total
        {1, 120000, false, 2},       // a fall (a renderer made again) changes nothing
        {2, 131000, false, 2},       // past the quiet time but no rise
        {3, 131000, true, 3},        // a rise 130 s after the first notice
        {4, 131000 + 119999, false, 4},  // still inside the quiet time
        {5, 131000 + 120000, true, 5},
    };
    OutOfMemoryNotice notice;
    for (const Step& step : steps) {
        EXPECT_EQ(notice.shouldTell(step.total, step.atMs), step.told) << step.total << " at " << step.atMs;
        EXPECT_EQ(notice.lastTotal(), step.lastTotal) << step.total << " at " << step.atMs;
    }
    EXPECT_EQ(gpuFallbackTotal(QJsonObject{{"downscaled", 2}, {"left_out", 3}, {"frames_dropped", 4},
                                           {"out_of_memory", 100}, {"other_errors", 100}}),
              9);
    EXPECT_EQ(gpuFallbackTotal(QJsonObject()), 0);
}

// The drawing card kept in the settings (which the preview hands the core as it makes its
// renderer), put back to Automatic when the test ends.
struct KeptDrawingCard {
    explicit KeptDrawingCard(const QJsonObject& card)
        : answer(applyGraphicsCardChoice(nullptr, QJsonObject{{"draw", card}})) {}
    ~KeptDrawingCard() { applyGraphicsCardChoice(nullptr, QJsonObject{{"draw", "auto"}}); }
    QJsonObject answer;
};

// A drawing card chosen that isn't here: the renderer draws on another and the core queues a
// notice for the user, which the tick shows; the device counts it reads are the renderer's own.
TEST(HealthTick, ShowsTheCoresQueuedNoticeAndTellsARiseInTheRenderersCounts) {
    const testing_support::PreviewDrawingSwitch gpu(nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    const KeptDrawingCard kept(QJsonObject{
        {"name", "Absent Health Tick Card"}, {"vendor", 4318}, {"device", 7}, {"pci", "0000:7e:00.0"}});
    ASSERT_FALSE(kept.answer.contains("error")) << QJsonDocument(kept.answer).toJson().toStdString();
    {
        CoreClient client;
        testing_support::openTwoScenes(client);
        MainWindow window(client, "collection", folder.filePath("data"));
        window.resize(900, 600);
        window.show();
        ASSERT_TRUE(testing_support::exposed(&window));
        ASSERT_NE(window.renderer(), nullptr);
        startHealthTick(window);
        const QString opening = QStringLiteral("The graphics card chosen to draw scenes on can't be used (");
        ASSERT_TRUE(testing_support::eventually([&] { return window.toast()->text().startsWith(opening); }))
            << window.toast()->text().toStdString();
        EXPECT_TRUE(window.toast()->text().contains("Absent Health Tick Card")) << window.toast()->text().toStdString();

        // The statistics the tick reads, from this renderer: its counts, none of them risen.
        // They come with the renderer's report, which a busy clock thread may not give in time.
        QJsonObject stats;
        ASSERT_TRUE(testing_support::eventually([&] {
            stats = parseObject(takeCoreString(core_renderer_stats(window.renderer())));
            return !stats.value("gpu").toObject().isEmpty();
        })) << QJsonDocument(stats).toJson().toStdString();
        QJsonObject counts = stats.value("gpu").toObject();
        ASSERT_TRUE(counts.contains("downscaled") && counts.contains("left_out") && counts.contains("frames_dropped"))
            << QJsonDocument(stats).toJson().toStdString();
        QStringList toasts;
        QStringList warnings;
        HealthTickRoads roads;
        roads.takeNotices = [] { return takeCoreString(core_take_notices()); };
        std::int64_t now = 0;
        roads.nowMs = [&now] { return now; };
        roads.showToast = [&toasts](const QString& text, int) { toasts.append(text); };
        roads.warn = [&warnings](const QString& line) { warnings.append(line); };
        OutOfMemoryNotice notice;
        runHealthTick(stats, roads, notice);
        EXPECT_EQ(toasts, QStringList()) << "the queued notice was taken once";
        EXPECT_EQ(warnings, QStringList());
        // The same counts with pictures shown smaller.
        counts.insert("downscaled", counts.value("downscaled").toInteger() + 2);
        QJsonObject risen = stats;
        risen.insert("gpu", counts);
        now = 5000;
        runHealthTick(risen, roads, notice);
        EXPECT_EQ(toasts, QStringList{outOfMemoryText()});
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings.first(), QStringLiteral("[gpu] out of memory: ") +
                                        QString::fromUtf8(QJsonDocument(counts).toJson(QJsonDocument::Compact)));
        window.hide();
        waitForCoreJobs(client.handle());
    }
}

}  // namespace
}  // namespace tandra
