// The renderer's statistics report in the renderer statistics answer, with the program clock
// drawing on llvmpipe: a media source playing a clip, a camera over a stand-in capture of the
// test's, and a display capture of an Xvfb the test starts itself, each with its own figures in
// every report.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/feeds/media_feed.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/feeds/screen_feed.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/renderer_stats.h"
#include "render/frame/program/tests/frames/colour_clips.h"
#include "render/frame/program/tests/frames/live_source_rig.h"
#include "render/frame/program/tests/frames/stand_in_capture.h"
#include "json/write.h"
#include "media/capture/capture_open.h"
#include "media/test_media/test_media.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "render/sources/source_probes/camera_sharing.h"
#include "testing/poll_until.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include "testing/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace tandra {
namespace {

using namespace tandra::testing;

double number(const json::Value* value) {
    if (value == nullptr) {
        return -1;
    }
    if (const auto* u = std::get_if<uint64_t>(&value->data)) {
        return static_cast<double>(*u);
    }
    if (const auto* d = std::get_if<double>(&value->data)) {
        return *d;
    }
    return -1;
}

std::string text(const json::Value* value) {
    const std::string* s = value ? value->if_string() : nullptr;
    return s ? *s : "(not a text)";
}

// The entry of `list` in the report that names the source, or nullptr.
const json::Value* entry_of(const json::Value& report, std::string_view list, const Uuid& source) {
    const json::Value* entries = report.find(list);
    if (entries == nullptr || !entries->if_array()) {
        return nullptr;
    }
    for (const json::Value& entry : *entries->if_array()) {
        if (text(entry.find("id")) == uuid_text(source)) {
            return &entry;
        }
    }
    return nullptr;
}

bool lists_label(const json::Value& report, std::string_view list, std::string_view label) {
    const json::Value* entries = report.find(list);
    if (entries == nullptr || !entries->if_array()) {
        return false;
    }
    for (const json::Value& entry : *entries->if_array()) {
        if (text(entry.find("label")) == label) {
            return true;
        }
    }
    return false;
}

// A collection of one live source over the whole canvas, drawn by the program clock through the
// renderer handle with the renderer's own phases and `open` as the live sources' feeds.
struct ReportRig {
    ModelState state = new_collection(64, 36, 30, "Report");
    Uuid scene = state.program.begin()->second;
    Uuid source;
    std::shared_ptr<clock::ModelClockFeed> feed;
    std::unique_ptr<TandraRenderer> handle;

    void add_live(std::string_view name, std::string_view type, std::string_view key,
                  const Value& value) {
        source = add_source(state, name, type);
        set_source_property(state, source, key, value);
        add_layer(state, scene, item_contents::Source{source});
    }

    void start(clock::LiveFeedOpener open, clock::MediaCommandInbox media_commands = {}) {
        auto model = std::make_shared<const ModelState>(state);
        feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
        handle = make_renderer_handle(
            std::make_shared<clock::SystemTickClock>(),
            [open = std::move(open), media_commands = std::move(media_commands)] {
                render::RendererSetup quiet;
                quiet.print = [](std::string_view) {};
                return clock::make_gpu_program_renderer(
                    quiet, clock::program_phases(
                               {render::lay_out_with_pictures, render::filter_pass_at, {}}, {},
                               open, media_commands));
            });
        clock::set_cpu_frames(*handle->state, true);
    }
    ~ReportRig() {
        if (handle) {
            free_renderer_handle(std::move(handle));
        }
    }

    // The "report" member of one answer, while the Main preview keeps asking for frames.
    json::Value report() {
        std::vector<uint8_t> buffer(64 * 36 * 4);
        frame_copy(handle.get(), feed, CopyTarget::Main, 64, 36, buffer.data(), buffer.size());
        json::Value stats = renderer_stats(*handle->state, hang_limit);
        const json::Value* report = stats.find("report");
        return report ? *report : json::Value();
    }

    // Keeps the Main preview asking for frames until the clock ticked `ticks` more times.
    void tick_on(uint64_t ticks) {
        const uint64_t until = handle->state->stats.strict()->ticks + ticks;
        std::vector<uint8_t> buffer(64 * 36 * 4);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (handle->state->stats.strict()->ticks < until &&
               std::chrono::steady_clock::now() < deadline) {
            frame_copy(handle.get(), feed, CopyTarget::Main, 64, 36, buffer.data(), buffer.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_GE(handle->state->stats.strict()->ticks, until) << "the clock stopped ticking";
    }

    // Reports taken one after another (each covering the time since the one before) until one
    // holds what `wanted` looks for; the last one taken when none did within 30 s.
    json::Value report_until(const std::function<bool(const json::Value&)>& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        json::Value last;
        while (std::chrono::steady_clock::now() < deadline) {
            last = report();
            if (!last.is_null() && wanted(last)) {
                return last;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "no report held what was looked for; the last: "
                      << json::to_compact_text(last)
                      << "; start failure: " << *handle->state->start_failure.strict();
        return last;
    }
};

TEST(RenderReportOnAir, APlayingMediaSourceNamesItsDecoderAndCountsItsPicturesInEveryReport) {
    TestFolder folder;
    const std::string clip = (folder.path() / "red.mkv").string();
    clip_testing::ClipColour red = clip_testing::clip_red;
    red.frames = 50;
    clip_testing::write_colour_clip(clip, {red});
    ReportRig rig;
    rig.add_live("Clip", "tandra.media", "file", Value(PropertyPath{clip}));
    rig.start([](const Source& source) { return clock::open_live_feed(source); });
    const auto playing = [&](const json::Value& report) {
        const json::Value* media = entry_of(report, "media", rig.source);
        return media && number(media->find("decoded")) > 0 && number(media->find("shown")) > 0;
    };

    const json::Value first = rig.report_until(playing);
    const json::Value* media = entry_of(first, "media", rig.source);
    ASSERT_NE(media, nullptr) << json::to_compact_text(first);
    EXPECT_EQ(text(media->find("name")), "Clip");
    EXPECT_EQ(text(media->find("item")), "red.mkv");
    EXPECT_EQ(text(media->find("decoder")), "mpeg4");
    EXPECT_EQ(text(media->find("decoding_on")), "cpu");
    // Each picture shown went up as its three planes, at least 64 x 36 x 1.5 bytes.
    EXPECT_GE(number(media->find("upload_bytes")), number(media->find("shown")) * 64 * 36 * 3 / 2);
    EXPECT_GT(number(first.find("frames")), 0);
    EXPECT_TRUE(lists_label(first, "phases", "draw")) << json::to_compact_text(first);
    EXPECT_TRUE(lists_label(first, "labelled", "live: Clip")) << json::to_compact_text(first);
    const json::Value* work = entry_of(first, "source_work", rig.source);
    ASSERT_NE(work, nullptr) << json::to_compact_text(first);
    EXPECT_EQ(text(work->find("name")), "Clip");
    EXPECT_TRUE(first.find("web")->if_array()->empty()) << "no source here shows a web page";

    // The looping clip plays on for a second of ticks: the report then counts what it decoded
    // since the first, and one taken right after it only what came since.
    rig.tick_on(30);
    const json::Value busy = rig.report();
    const json::Value next = rig.report();
    const json::Value* played = entry_of(busy, "media", rig.source);
    ASSERT_NE(played, nullptr) << json::to_compact_text(busy);
    EXPECT_GT(number(played->find("decoded")), 0);
    EXPECT_GT(number(played->find("shown")), 0);
    EXPECT_GT(number(busy.find("frames")), 0);
    EXPECT_GT(number(busy.find("readback_wait_ms")), 0) << "each frame came back from the card";
    EXPECT_GT(number(next.find("window_s")), 0);
    EXPECT_LT(number(next.find("window_s")), number(busy.find("window_s")));
    // The clip decodes at its 25 frames a second at most: a count that went on from the report
    // before would hold the second's pictures too.
    const json::Value* after = entry_of(next, "media", rig.source);
    const double decoded_after = after ? number(after->find("decoded")) : 0;
    EXPECT_LE(decoded_after, 25 * number(next.find("window_s")) + 3) << json::to_compact_text(next);
}

TEST(RenderReportOnAir, APausedPlayerIsLeftOutOnceItNeitherDecodesNorShowsAPicture) {
    TestFolder folder;
    const std::string clip = (folder.path() / "red.mkv").string();
    clip_testing::write_colour_clip(clip, {clip_testing::clip_red});
    clip_testing::CommandRig commands;
    ReportRig rig;
    rig.add_live("Clip", "tandra.media", "file", Value(PropertyPath{clip}));
    rig.start([](const Source& source) { return clock::open_live_feed(source); }, commands.inbox);
    rig.report_until([&](const json::Value& r) { return entry_of(r, "media", rig.source); });
    commands.command(rig.source, render::MediaCommandTag::pause);
    // What it decoded before the pause may still be counted once; then it is left out, also
    // from a report over a second of ticks, in which the playing clip would show 25 pictures.
    rig.report_until([&](const json::Value& r) { return !entry_of(r, "media", rig.source); });
    rig.tick_on(30);
    const json::Value paused = rig.report();
    EXPECT_EQ(entry_of(paused, "media", rig.source), nullptr) << json::to_compact_text(paused);
    EXPECT_GT(number(paused.find("frames")), 0) << "the program went on being drawn";
}

TEST(RenderReportOnAir, ACameraCountsThePicturesItsCaptureDeliveredSinceTheReportBefore) {
    clip_testing::StandInCapture camera;
    ReportRig rig;
    rig.add_live("Camera", "tandra.camera", "device_path",
                 Value(PropertyPath{"/dev/video-stand-in"}));
    rig.start([&camera](const Source& source) {
        return clock::open_camera_feed(
            render::camera_device_key(source).value_or(""),
            [&camera](const std::string&, const CancelFlag&) -> CaptureOutcome {
                return camera.handle();
            });
    });
    camera.deliver_rgba(4, 4, 4 * 4 * 4, {0x40, 0x40, 0x40, 255});
    const auto delivered = [&](const json::Value& r) {
        const json::Value* entry = entry_of(r, "captures", rig.source);
        return entry && number(entry->find("taken")) > 0 && number(entry->find("shown")) > 0;
    };
    const json::Value first = rig.report_until(delivered);
    const json::Value* entry = entry_of(first, "captures", rig.source);
    ASSERT_NE(entry, nullptr) << json::to_compact_text(first);
    EXPECT_EQ(text(entry->find("name")), "Camera");
    EXPECT_EQ(text(entry->find("path")), "cpu");
    EXPECT_EQ(entry->find("demand"), nullptr) << "only screen captures are asked for pictures";

    for (uint8_t grey : {0x50, 0x60, 0x70}) {
        camera.deliver_rgba(4, 4, 4 * 4 * 4, {grey, grey, grey, 255});
    }
    rig.tick_on(3);
    const json::Value later = rig.report();
    const json::Value* again = entry_of(later, "captures", rig.source);
    ASSERT_NE(again, nullptr) << json::to_compact_text(later);
    EXPECT_EQ(number(again->find("taken")), 3) << "the pictures delivered since the first report";
    EXPECT_GE(number(again->find("shown")), 1);
    EXPECT_LE(number(again->find("shown")), 3);
    EXPECT_EQ(number(again->find("upload_bytes")), number(again->find("shown")) * 4 * 4 * 4);
}

// An X display with one monitor of the canvas's size, filled with one colour.
struct OneMonitorDesktop : X11Desktop {
    OneMonitorDesktop() {
        if (!display) {
            return;
        }
        XSetWindowBackground(display, DefaultRootWindow(display), 0x445566);
        XClearWindow(display, DefaultRootWindow(display));
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display, 0);
        monitor->name = XInternAtom(display, "SMALL", False);
        monitor->x = 100;
        monitor->y = 100;
        monitor->width = 64;
        monitor->height = 36;
        monitor->mwidth = 16;
        monitor->mheight = 9;
        XRRSetMonitor(display, DefaultRootWindow(display), monitor);
        XRRFreeMonitors(monitor);
        XSync(display, False);
    }
};

TEST(RenderReportOnAir, ADisplayCaptureCountsThePicturesItTookAndShowed) {
    OneMonitorDesktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    const clock::ScreenDesktop x11{capture::DesktopKind::x11, desktop.server.name()};
    ReportRig rig;
    rig.add_live("Screen", "tandra.display_capture", "display", Value(PropertyText{"SMALL"}));
    rig.start([x11](const Source& source) { return clock::open_screen_feed(source, x11); });

    const json::Value report = rig.report_until([&](const json::Value& r) {
        const json::Value* capture = entry_of(r, "captures", rig.source);
        return capture && number(capture->find("taken")) > 0 && number(capture->find("shown")) > 0;
    });
    const json::Value* capture = entry_of(report, "captures", rig.source);
    ASSERT_NE(capture, nullptr) << json::to_compact_text(report);
    EXPECT_EQ(text(capture->find("name")), "Screen");
    EXPECT_EQ(text(capture->find("path")), "cpu");
    EXPECT_EQ(text(capture->find("demand")), "full") << "the program shows it";
    // The capture may take pictures that no frame showed, never fewer than were shown.
    EXPECT_GE(number(capture->find("taken")), number(capture->find("shown")));
    // Every picture shown went up whole, four bytes a pixel.
    EXPECT_EQ(number(capture->find("upload_bytes")), number(capture->find("shown")) * 64 * 36 * 4);
    EXPECT_EQ(entry_of(report, "media", rig.source), nullptr);
}

}  // namespace
}  // namespace tandra
