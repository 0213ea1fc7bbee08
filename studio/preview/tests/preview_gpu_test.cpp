// The preview's GPU start on the offscreen platform, which has no native windows: the switch that
// keeps it on the CPU, the frames copied back from the renderer and painted by the widget, and
// frame notices from the renderer's thread coalesced into one queued call.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <thread>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

// The test program runs with TANDRA_PREVIEW=cpu; these tests set it as they need and put it back.
using PreviewSwitch = testing_support::PreviewDrawingSwitch;

using testing_support::eventually;

TEST(PreviewGpu, OnlyTheExactWordCpuKeepsThePreviewOffTheRenderer) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    {
        const PreviewSwitch cpu("cpu");
        PreviewWidget preview(client);
        preview.initGpu();
        EXPECT_EQ(preview.renderer(), nullptr);
        EXPECT_EQ(preview.gpuStatus(), "CPU preview (TANDRA_PREVIEW=cpu)");
        // Tried once per widget: unsetting the switch later changes nothing.
        qunsetenv("TANDRA_PREVIEW");
        preview.initGpu();
        EXPECT_EQ(preview.renderer(), nullptr);
    }
    {
        const PreviewSwitch upper("CPU");
        PreviewWidget preview(client);
        preview.initGpu();
        EXPECT_NE(preview.renderer(), nullptr);
        EXPECT_EQ(preview.gpuStatus(), QString::fromUtf8("Starting the GPU\u2026"));
    }
    {
        const PreviewSwitch any(nullptr);
        PreviewWidget vertical(client, nullptr, true);
        vertical.initGpu();
        EXPECT_EQ(vertical.renderer(), nullptr);  // the vertical preview makes none of its own
    }
}

TEST(PreviewGpu, WithoutNativeWindowsTheWidgetPaintsTheRenderersFrames) {
    const PreviewSwitch any(nullptr);
    ASSERT_FALSE(PreviewWidget::presentsNatively());
    QTemporaryDir folder;
    CoreClient client;
    const testing_support::TwoScenes ids =
        testing_support::openTwoPictureScenes(client, folder.path());
    PreviewWidget preview(client);
    preview.resize(400, 260);
    preview.show();
    ASSERT_TRUE(testing_support::exposed(&preview));
    QSignalSpy rendered(&preview, &PreviewWidget::frameRendered);
    // The widget's own drawing shows red as well: wait for the renderer's first picture.
    ASSERT_TRUE(eventually([&] { return rendered.count() > 0; }))
        << preview.gpuStatus().toStdString();
    EXPECT_FALSE(preview.gpuPresenting());
    EXPECT_EQ(preview.surfaceContainer(), nullptr);
    EXPECT_TRUE(preview.gpuStatus().startsWith("GPU: ")) << preview.gpuStatus().toStdString();
    const QPoint centre = preview.canvasRect().center().toPoint();
    EXPECT_EQ(preview.grab().toImage().pixelColor(centre), QColor(255, 0, 0));

    const QString canvas = client.readers().mainCanvas().value("id").toString();
    ASSERT_TRUE(client.transact(
        "Switch",
        QJsonArray{QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", ids.two}}}));
    EXPECT_TRUE(eventually(
        [&] { return preview.grab().toImage().pixelColor(centre) == QColor(0, 0, 255); }));
    // Studio mode: the preview scene is the renderer's picture of it, the program goes on apart.
    const qsizetype programPictures = rendered.count();
    ASSERT_TRUE(client.transact(
        "Preview One", QJsonArray{QJsonObject{{"cmd", "set_preview"}, {"scene", ids.one}}}));
    EXPECT_TRUE(eventually([&] {
        return preview.showingPreviewScene() && rendered.count() > programPictures &&
               preview.grab().toImage().pixelColor(centre) == QColor(255, 0, 0);
    }));
    EXPECT_EQ(client.readers().programScene(), ids.two);
    ASSERT_TRUE(
        client.transact("Leave studio mode", QJsonArray{QJsonObject{{"cmd", "set_preview"}}}));
    EXPECT_TRUE(eventually([&] {
        return !preview.showingPreviewScene() &&
               preview.grab().toImage().pixelColor(centre) == QColor(0, 0, 255);
    }));
    // Each painted picture was counted under the number the renderer gave it.
    const FrameStats& stats = preview.frameStats();
    EXPECT_GE(stats.newFrames, 2u);
    EXPECT_GT(stats.lastSerial, 0u);
    EXPECT_EQ(stats.painted, stats.newFrames + stats.repeats);
}

// The renderer is told at its start which picture the preview wants and at what size: it draws
// the collection's program before any paint has asked for a picture.
TEST(PreviewGpu, TheMainPictureIsWantedFromTheRenderersStart) {
    const PreviewSwitch any(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    PreviewWidget preview(client);
    preview.resize(400, 260);  // laid out, never shown: nothing paints
    preview.initGpu();
    ASSERT_NE(preview.renderer(), nullptr) << preview.gpuStatus().toStdString();
    core_renderer_set_cpu_frames(preview.renderer(), 1);
    EXPECT_TRUE(eventually([&] { return core_frame_number(preview.renderer(), 0) > 0; }));
    EXPECT_EQ(core_frame_copy_number(preview.renderer(), 0), 0u);  // no paint copied one
}

// The provider holds the renderer of the preview that made it: once the preview and its renderer
// are gone, the provider (and any copy of it held elsewhere) answers false and never reaches the
// freed renderer (which the address sanitizer would report).
TEST(PreviewGpu, TheLiveSizeProviderGoesWithThePreview) {
    const PreviewSwitch any(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    auto preview = std::make_unique<PreviewWidget>(client);
    preview->resize(400, 260);
    preview->show();
    ASSERT_TRUE(testing_support::exposed(preview.get()));
    ASSERT_NE(preview->renderer(), nullptr);
    ASSERT_TRUE(eventually([&] { return preview->gpuStatus().startsWith("GPU: "); }));
    // A picture has no live size: the renderer is asked and says so.
    const QString red = testing_support::redSource;
    QSize size(7, 7);
    EXPECT_FALSE(liveSize(red, &size));
    const LiveSizeProvider held = liveSizeProvider();
    preview.reset();
    EXPECT_FALSE(liveSize(red, &size));
    EXPECT_FALSE(held(red, &size));
    EXPECT_EQ(size, QSize(7, 7));
}

// The vertical preview never makes a renderer of its own: it takes the main preview's (starting
// it) from its source on each start, never frees it, and paints itself once the main one is gone.
TEST(PreviewGpu, TheVerticalPreviewBorrowsTheMainPreviewsRenderer) {
    const PreviewSwitch any(nullptr);
    CoreClient client;
    testing_support::openTwoScenes(client);
    auto main = std::make_unique<PreviewWidget>(client);
    auto vertical = std::make_unique<PreviewWidget>(client, nullptr, true);
    vertical->initGpu();
    EXPECT_EQ(vertical->renderer(), nullptr);  // no source yet

    vertical->followMainPreview(main.get());
    vertical->initGpu();
    ASSERT_NE(main->renderer(), nullptr);  // the vertical preview's start started the main one
    EXPECT_EQ(vertical->renderer(), main->renderer());
    vertical->resize(200, 320);
    vertical->show();
    ASSERT_TRUE(testing_support::exposed(vertical.get()));
    vertical->hide();  // lets the vertical picture go
    vertical.reset();  // leaves the borrowed renderer alone
    EXPECT_NE(main->renderer(), nullptr);

    PreviewWidget second(client, nullptr, true);
    second.followMainPreview(main.get());
    second.initGpu();
    EXPECT_EQ(second.renderer(), main->renderer());
    main.reset();
    second.initGpu();
    EXPECT_EQ(second.renderer(), nullptr);
    second.resize(200, 320);
    const QImage picture = second.grab().toImage();
    EXPECT_EQ(
        picture.pixelColor((second.canvasRect().center() * picture.devicePixelRatio()).toPoint()),
        QColor(255, 0, 0));
}

// Screenshots taken before anyone touches the media folder's setting land in the folder the
// settings name at start, and in the new one after a change.
TEST(PreviewGpu, ScreenshotsGoIntoTheMediaFolderFromTheStart) {
    const PreviewSwitch any(nullptr);
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    QTemporaryDir media;
    const QString first = media.filePath("first");
    // A stored folder is used when it is there (choosing one makes it).
    ASSERT_TRUE(QDir().mkpath(first));
    QSettings().setValue("output/media_folder", first);
    QTemporaryDir pictures;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, pictures.path());
    PreviewWidget preview(client);
    preview.resize(400, 260);
    preview.show();
    ASSERT_TRUE(testing_support::exposed(&preview));
    ASSERT_NE(preview.renderer(), nullptr) << preview.gpuStatus().toStdString();
    const auto shoot = [&] {
        QJsonObject answer;
        // The renderer answers "the GPU is still starting" until its first program frame.
        eventually([&] {
            answer = parseObject(
                takeCoreString(core_take_screenshot(preview.renderer(), R"({"kind":"program"})")));
            return answer.value("error").toString() != "the GPU is still starting";
        });
        return answer;
    };
    const QJsonObject taken = shoot();
    ASSERT_TRUE(taken.value("ok").toBool()) << QJsonDocument(taken).toJson().toStdString();
    const QString path = taken.value("paths").toArray().at(0).toString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), first);
    EXPECT_TRUE(QFileInfo::exists(path));

    const QString second = media.filePath("second");
    emit client.mediaFolderChanged(second);
    const QJsonObject again = shoot();
    ASSERT_TRUE(again.value("ok").toBool()) << QJsonDocument(again).toJson().toStdString();
    EXPECT_EQ(QFileInfo(again.value("paths").toArray().at(0).toString()).absolutePath(), second);
}

TEST(PreviewGpu, AStoredGraphicsPriorityOutsideItsRangeReadsAsBalanced) {
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    const struct {
        QVariant stored;
        int read;
    } rows[] = {{QVariant(), 0}, {0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {"fast", 0}};
    for (const auto& row : rows) {
        if (row.stored.isValid()) {
            QSettings().setValue("performance/gpuPriority", row.stored);
        } else {
            QSettings().remove("performance/gpuPriority");
        }
        EXPECT_EQ(PreviewWidget::gpuPriority(), row.read) << row.stored.toString().toStdString();
    }
}

TEST(PreviewGpu, FrameNoticesFromTheRenderersThreadAreCoalesced) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    PreviewWidget preview(client);
    QSignalSpy frames(&preview, &PreviewWidget::clockFrame);
    std::thread renderer([&] {
        for (int i = 0; i < 50; ++i) {
            PreviewWidget::frameCallback(&preview);
        }
    });
    renderer.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(frames.count(), 1);
    PreviewWidget::frameCallback(&preview);
    QCoreApplication::processEvents();
    EXPECT_EQ(frames.count(), 2);
}

}  // namespace
}  // namespace tandra
