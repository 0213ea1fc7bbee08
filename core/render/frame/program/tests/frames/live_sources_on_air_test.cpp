// Live sources drawn in program frames by the clock's renderer with the renderer's own phases: a
// media source plays a video FFmpeg writes here, a camera shows what its capture delivers (a
// stand-in capture thread of the test's), odd-sized YUV pictures are uploaded from exactly the
// bytes their planes hold, and a source's feed goes with its layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include "clock/animation/is_animating.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/feeds/media_feed.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "clock/sources/source_info_tables.h"
#include "render/frame/program/tests/frames/live_source_rig.h"
#include "render/frame/program/tests/frames/sound_listener.h"
#include "render/frame/program/tests/frames/stand_in_capture.h"
#include "json/text_reader.h"
#include "media/capture/capture_open.h"
#include "media/capture/capture_shared.h"
#include "media/open/interrupt_guard.h"
#include "media/test_media/test_media.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/frame_signal/frame_signal.h"
#include "render/frame/source_pass/playlist_order.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "render/sources/ndi_receive/ndi_receiver.h"
#include "render/sources/ndi_receive/ndi_sound_split.h"
#include "render/sources/ndi_runtime/ndi_runtime_probe.h"
#include "render/sources/source_probes/camera_sharing.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace tandra::testing;
using namespace tandra::clip_testing;

// A YUV picture whose every plane is a buffer of exactly its rows: a read past a plane is a
// read past its allocation.
struct OddPicture {
    PlanesLayout layout;
    const char* name;
    friend void PrintTo(const OddPicture& picture, std::ostream* out) { *out << picture.name; }
};

PlanesPictureRef exact_picture(PlanesLayout layout, int width, int height, uint8_t y, uint8_t u,
                               uint8_t v) {
    FramePtr frame = new_frame();
    frame->width = width;
    frame->height = height;
    frame->color_range = AVCOL_RANGE_MPEG;
    frame->colorspace = AVCOL_SPC_BT709;
    const int chroma_width = (width + 1) / 2;
    const int chroma_rows = (height + 1) / 2;
    auto plane = [&](int index, int stride, int rows, auto fill) {
        frame->buf[index] = av_buffer_alloc(static_cast<size_t>(stride) * rows);
        frame->data[index] = frame->buf[index]->data;
        frame->linesize[index] = stride;
        for (int i = 0; i < stride * rows; ++i) {
            frame->data[index][i] = fill(i);
        }
    };
    plane(0, width, height, [&](int) { return y; });
    if (layout == PlanesLayout::Nv12) {
        frame->format = AV_PIX_FMT_NV12;
        plane(1, chroma_width * 2, chroma_rows, [&](int i) { return i % 2 == 0 ? u : v; });
    } else {
        frame->format = AV_PIX_FMT_YUV420P;
        plane(1, chroma_width, chroma_rows, [&](int) { return u; });
        plane(2, chroma_width, chroma_rows, [&](int) { return v; });
    }
    return std::make_shared<const PlanesPicture>(std::move(frame), layout, true, true);
}

// BT.709 limited range green, drawn as about (0, 255, 0).
constexpr uint8_t green_y = 173, green_u = 42, green_v = 26;
constexpr Pixel green{0, 255, 0, 255};

TEST(LiveSourcesOnAir, AMediaSourcePlaysItsVideosColoursInTheProgramFrame) {
    std::string clip;
    Rig rig([](const Source& source) { return clock::open_live_feed(source); });
    clip = (rig.folder.path() / "red then blue.mkv").string();
    write_colour_clip(clip, {clip_red, clip_blue});
    rig.add_live("tandra.media", "file", clip);
    // The first 0.4 s are red, the next 0.4 s blue; then the video plays again.
    const std::vector<uint8_t> first = rig.shows_soon(red, start_ms);
    EXPECT_TRUE(near(Rig::at(first, 63, 35), red)) << "the picture covers the frame";
    const int64_t played = rig.now_ms;
    EXPECT_LT(played - start_ms, 400);
    rig.shows_soon(blue, played + 500);
    EXPECT_LT(rig.now_ms - played, 750) << "blue while the second colour's frames play";
    rig.shows_soon(red, played + 900);
    EXPECT_LT(rig.now_ms - played, 1150) << "red again from the start of the second pass";
}

TEST(LiveSourcesOnAir, AMediaSourcePlaysAtItsSpeedAndASpeedChangeKeepsItsPosition) {
    Rig rig([](const Source& source) { return clock::open_live_feed(source); });
    const std::string clip = (rig.folder.path() / "red then blue.mkv").string();
    write_colour_clip(clip, {clip_red, clip_blue});
    rig.add_live("tandra.media", "file", clip);
    set_source_property(rig.state, rig.source, "speed", Value(2.0));
    rig.shows_soon(red, start_ms);
    const int64_t played = rig.now_ms;
    // At twice the speed the second colour comes after 0.2 s.
    rig.shows_soon(blue, played + 250);
    EXPECT_LT(rig.now_ms - played, 380) << "at 1x it would still be red";
    // Back at 1x from 0.5 s into the video: 0.3 s later is 0.8 s, the second pass.
    set_source_property(rig.state, rig.source, "speed", Value(1.0));
    const int64_t slowed = rig.now_ms;
    rig.frame_pixels(slowed);
    rig.shows_soon(red, slowed + 350);
    EXPECT_LT(rig.now_ms - slowed, 500) << "at 2x still it would be the second pass's blue";
}

// The frame pass plays a media source's sound with its pictures: heard while its layer is on
// air, the new file's once the source names another, nothing once its layer goes.
TEST(LiveSourcesOnAir, AMediaSourcesSoundIsHeardWhileItsLayerIsThereAndFollowsItsFile) {
    Rig rig([](const Source& source) { return clock::open_live_feed(source); });
    const std::string steady_clip = (rig.folder.path() / "steady.mkv").string();
    const std::string sawtooth_clip = (rig.folder.path() / "sawtooth.mkv").string();
    write_test_media(steady_clip, {.frames = 25, .steady = true});
    write_test_media(sawtooth_clip, {.frames = 25});
    rig.add_live("tandra.media", "file", steady_clip);
    SoundListener listener(rig.source);
    // Frames 10 ms apart until a tenth of a second of sound came (feeds decode on their own
    // threads, so the frames keep asking).
    const auto hear_a_tenth = [&] {
        poll_until([&] {
            rig.now_ms += 10;
            rig.frame_pixels(rig.now_ms);
            return listener.frames() >= 4800;
        });
        return listener.samples();
    };
    const auto steady_frames = [](const std::vector<float>& heard) {
        size_t steady = 0;
        for (size_t i = 0; i + 1 < heard.size(); i += 2) {
            steady += heard[i] == steady_left && heard[i + 1] == steady_right;
        }
        return steady;
    };
    std::vector<float> heard = hear_a_tenth();
    ASSERT_GE(heard.size(), 2u * 4800);
    EXPECT_EQ(steady_frames(heard), heard.size() / 2) << "every frame of the file's sound";

    set_source_property(rig.state, rig.source, "file", Value(PropertyPath{sawtooth_clip}));
    rig.frame_pixels(++rig.now_ms);  // the old file's feed closes here
    listener.clear();
    heard = hear_a_tenth();
    ASSERT_GE(heard.size(), 2u * 4800);
    EXPECT_EQ(steady_frames(heard), 0u) << "only the new file is heard";

    edit_scene(rig.state, rig.scene,
               [](Scene& scene) { scene.layouts.begin()->second.items = {}; });
    rig.frame_pixels(++rig.now_ms);
    listener.clear();
    for (int turn = 0; turn < 20; ++turn) {
        rig.now_ms += 10;
        rig.frame_pixels(rig.now_ms);
    }
    EXPECT_EQ(listener.frames(), 0u) << "nothing is heard once the layer went";
    EXPECT_EQ(listener.others(), 0);
}

TEST(LiveSourcesOnAir, AMediaFileThatCannotBeReadShowsNothingAndSaysWhy) {
    Rig rig([](const Source& source) { return clock::open_live_feed(source); });
    const Pixel empty = Rig::at(rig.frame_pixels(start_ms), 0, 0);
    rig.add_live("tandra.media", "file", (rig.folder.path() / "missing.mkv").string());
    // The open fails on its own thread: frames go on until the source says so (a loaded machine
    // may take a while), each showing nothing.
    clock::SourceInfoTables tables;
    const auto deadline = std::chrono::steady_clock::now() + hang_limit;
    for (int frame = 0;; ++frame) {
        EXPECT_EQ(Rig::at(rig.frame_pixels(++rig.now_ms), 0, 0), empty) << "nothing drawn";
        tables = {};
        rig.renderer->record_source_info(tables);
        if ((frame >= 5 && tables.messages.contains(rig.source)) ||
            std::chrono::steady_clock::now() > deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(*rig.opened, 1) << "a failed file is not opened again every frame";
    ASSERT_TRUE(tables.messages.contains(rig.source)) << "the source says why it shows nothing";
    EXPECT_NE(tables.messages.at(rig.source).find("missing.mkv"), std::string::npos)
        << tables.messages.at(rig.source);
}

// A media file that is not there, or a path that is no file, is told by the file's name.
TEST(LiveSourcesOnAir, AMediaPathThatIsNoFileIsToldAndNeverOpened) {
    struct Case {
        std::string name;
        bool pipe;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"gone.mkv", false, "\"gone.mkv\" isn't on this computer"},
        {"feed.mkv", true, "\"feed.mkv\" isn't a file (a pipe or a device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig([](const Source& source) { return clock::open_live_feed(source); });
        const std::string path = (rig.folder.path() / c.name).string();
        if (c.pipe) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
        }
        rig.add_live("tandra.media", "file", path);
        std::string said;
        poll_until([&] {
            rig.frame_pixels(++rig.now_ms);
            clock::SourceInfoTables tables;
            rig.renderer->record_source_info(tables);
            said = tables.messages[rig.source];
            return !said.empty();
        });
        EXPECT_EQ(said, c.said);
    }
}

struct StatusCase {
    const char* type;
    std::string_view text;
    const char* name;
    friend void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }
};
class LiveSourceStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(LiveSourceStatus, ASourceWithoutAPictureToShowSaysWhy) {
    Rig rig([](const Source& source) { return clock::open_live_feed(source); });
    rig.source = add_source(rig.state, "Live source", GetParam().type);
    add_layer(rig.state, rig.scene, item_contents::Source{rig.source});
    rig.frame_pixels(++rig.now_ms);
    clock::SourceInfoTables tables;
    rig.renderer->record_source_info(tables);
    ASSERT_TRUE(tables.messages.contains(rig.source));
    EXPECT_EQ(tables.messages.at(rig.source), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LiveSourceStatus,
    ::testing::Values(
        StatusCase{"tandra.media", clock::no_media_file, "MediaWithoutAFile"},
        StatusCase{"tandra.window_capture", "No window chosen", "WindowUnchosen"},
        StatusCase{"tandra.game_capture", "Waiting for a game: start one, or bring it to the front",
                   "GameNotInFront"},
        StatusCase{"tandra.ndi", "Choose an NDI® sender in the Inspector", "NdiWithoutASender"},
        StatusCase{"tandra.spout",
                   "can't open a Spout receiver: Spout shares pictures between "
                   "Windows programs; Linux has no counterpart",
                   "SpoutOnLinux"}),
    [](const auto& info) { return std::string(info.param.name); });

// An NDI source naming a sender, on a system without the NDI runtime, names the runtime to
// install (the look-up of this process's environment decides the sentence).
TEST(LiveSourceStatus, AnNdiSenderWithoutTheRuntimeSaysWhatToInstall) {
    Rig rig([](const Source& source) { return clock::open_live_feed(source); });
    rig.source = add_source(rig.state, "Camera two", "tandra.ndi");
    set_source_property(rig.state, rig.source, "ndi_name",
                        Value(PropertyText{"  STUDIO (Cam 2) "}));
    add_layer(rig.state, rig.scene, item_contents::Source{rig.source});
    rig.frame_pixels(++rig.now_ms);
    clock::SourceInfoTables tables;
    rig.renderer->record_source_info(tables);
    ASSERT_TRUE(tables.messages.contains(rig.source));
    const render::NdiRuntimeProbe& probe = render::ndi_runtime_probe();
    ASSERT_NE(probe.found, render::NdiRuntimeFound::loaded) << "this system has no NDI runtime";
    EXPECT_EQ(tables.messages.at(rig.source), render::ndi_runtime_missing_text(probe));
}

// A stand-in NDI receiver: each frame it hands over what the test put in its slot.
struct NdiSlot {
    std::optional<render::NdiVideoFrame> frame;
    std::vector<std::string> made_for;
    // The listeners of the newest receiver.
    std::shared_ptr<render::NdiReceiverListeners> listeners;
};

class SlotReceiver final : public render::NdiReceiver {
  public:
    explicit SlotReceiver(std::shared_ptr<NdiSlot> slot) : slot_(std::move(slot)) {
        slot_->listeners = listeners_;
    }
    std::optional<render::NdiVideoFrame> newest_video() override {
        return std::exchange(slot_->frame, std::nullopt);
    }
    render::NdiReceiverStatus status() override { return {}; }
    std::shared_ptr<render::NdiReceiverListeners> sound() override { return listeners_; }

  private:
    std::shared_ptr<NdiSlot> slot_;
    std::shared_ptr<render::NdiReceiverListeners> listeners_ =
        std::make_shared<render::NdiReceiverListeners>();
};

render::NdiReceiverMaker slot_receivers(std::shared_ptr<NdiSlot> slot) {
    return [slot](std::string_view sender, render::NdiBandwidth)
               -> std::expected<std::unique_ptr<render::NdiReceiver>, std::string> {
        slot->made_for.emplace_back(sender);
        return std::make_unique<SlotReceiver>(slot);
    };
}

// 2 x 2 pixels of one colour in blue, green, red, alpha order, rows `stride` bytes apart, of
// which `bytes` are given.
render::NdiVideoFrame ndi_frame(Pixel colour, bool has_alpha, uint32_t stride = 8,
                                size_t bytes = 16) {
    auto pixels = std::make_shared<std::vector<uint8_t>>(bytes);
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        std::copy(colour.begin(), colour.end(), pixels->begin() + ptrdiff_t(i));
    }
    return {std::move(pixels), 2, 2, stride, has_alpha};
}

TEST(LiveSourcesOnAir, AnNdiSendersPictureShowsInTheProgramFrame) {
    auto slot = std::make_shared<NdiSlot>();
    Rig rig([](const Source& source) { return clock::open_live_feed(source); }, {}, nullptr,
            slot_receivers(slot));
    rig.source = add_source(rig.state, "Camera two", "tandra.ndi");
    set_source_property(rig.state, rig.source, "ndi_name", Value(PropertyText{" Cam 2 "}));
    add_layer(rig.state, rig.scene, item_contents::Source{rig.source});
    const auto message = [&]() -> std::optional<std::string> {
        clock::SourceInfoTables tables;
        rig.renderer->record_source_info(tables);
        const auto found = tables.messages.find(rig.source);
        return found == tables.messages.end() ? std::nullopt : std::optional(found->second);
    };
    rig.frame_pixels(++rig.now_ms);
    EXPECT_EQ(slot->made_for, (std::vector<std::string>{"Cam 2"}));
    EXPECT_EQ(message(), "Waiting for a picture from \"Cam 2\"");

    // A frame whose bytes do not hold its second row is dropped: nothing of it is shown.
    slot->frame = ndi_frame(blue, true, 12, 16);
    std::vector<uint8_t> pixels = rig.frame_pixels(++rig.now_ms);
    EXPECT_FALSE(near(Rig::at(pixels, 0, 0), blue)) << shown(Rig::at(pixels, 0, 0));

    // Red without alpha (its fourth bytes 0) shows opaque, in its own colours.
    slot->frame = ndi_frame({0, 0, 255, 0}, false);
    pixels = rig.frame_pixels(++rig.now_ms);
    EXPECT_TRUE(near(Rig::at(pixels, 0, 0), red)) << shown(Rig::at(pixels, 0, 0));
    EXPECT_TRUE(near(Rig::at(pixels, 1, 1), red)) << shown(Rig::at(pixels, 1, 1));
    EXPECT_FALSE(near(Rig::at(pixels, 20, 20), red)) << "laid out at its own 2 x 2 size";
    EXPECT_EQ(message(), std::nullopt);
    EXPECT_EQ(slot->made_for.size(), 1u) << "the receiver is kept while its settings stay";

    // Another sender: a receiver for it.
    set_source_property(rig.state, rig.source, "ndi_name", Value(PropertyText{"Cam 3"}));
    rig.frame_pixels(++rig.now_ms);
    EXPECT_EQ(slot->made_for, (std::vector<std::string>{"Cam 2", "Cam 3"}));
}

// The sender's sound reaches the audio engine as the source's own, the channels the source chose;
// with its sound switched off nothing of it is heard.
TEST(LiveSourcesOnAir, AnNdiSendersSoundIsTheSourcesOwnOnItsChosenChannels) {
    auto slot = std::make_shared<NdiSlot>();
    Rig rig([](const Source& source) { return clock::open_live_feed(source); }, {}, nullptr,
            slot_receivers(slot));
    rig.source = add_source(rig.state, "Camera two", "tandra.ndi");
    set_source_property(rig.state, rig.source, "ndi_name", Value(PropertyText{"Cam 2"}));
    add_layer(rig.state, rig.scene, item_contents::Source{rig.source});
    SoundListener heard(rig.source);
    // Four channels of one sample each: 0.1, 0.2, 0.3, 0.4.
    const std::vector<float> planar = {0.1f, 0.2f, 0.3f, 0.4f};
    const auto send = [&] {
        ASSERT_NE(slot->listeners, nullptr);
        render::NdiSoundRateChange same_rate;
        render::deliver_ndi_sound(*slot->listeners, {planar.data(), 48000, 4, 1, 4}, same_rate);
    };
    rig.frame_pixels(++rig.now_ms);
    send();
    EXPECT_EQ(heard.samples(), (std::vector<float>{0.1f, 0.2f})) << "the first two by default";

    heard.clear();
    set_source_property(rig.state, rig.source, "audio_channels", Value(PropertyText{"4-3"}));
    rig.frame_pixels(++rig.now_ms);
    send();
    EXPECT_EQ(heard.samples(), (std::vector<float>{0.4f, 0.3f}));

    heard.clear();
    set_source_property(rig.state, rig.source, "audio", Value(false));
    rig.frame_pixels(++rig.now_ms);
    send();
    EXPECT_TRUE(heard.samples().empty());
    EXPECT_EQ(slot->made_for.size(), 1u) << "the receiver stays through sound changes";
    EXPECT_EQ(heard.others(), 0);
}

// Odd sides: the chroma planes hold one sample more than half the luma's.
class OddSizedPictures : public ::testing::TestWithParam<OddPicture> {};

TEST_P(OddSizedPictures, ACameraShowsItsCapturedPictureAtItsOwnSize) {
    StandInCapture capture;
    Rig rig([&](const Source&) { return clock::capture_feed(capture.handle()); });
    rig.add_live("tandra.camera", "device_path", "/dev/video-stand-in");
    rig.frame_pixels(++rig.now_ms);  // the feed opens; nothing has arrived yet
    capture.deliver(exact_picture(GetParam().layout, 7, 5, green_y, green_u, green_v));
    const std::vector<uint8_t> pixels = rig.shows_soon(green, rig.now_ms);
    // Laid out at its picture's size: 7 x 5 pixels of a 36-high canvas of 36 rows.
    EXPECT_TRUE(near(Rig::at(pixels, 6, 4), green)) << shown(Rig::at(pixels, 6, 4));
    EXPECT_FALSE(near(Rig::at(pixels, 20, 20), green)) << shown(Rig::at(pixels, 20, 20));
    const std::vector<clock::CapturePicture> sizes = rig.renderer->live_picture_sizes();
    EXPECT_EQ(sizes, (std::vector<clock::CapturePicture>{{rig.source, 7, 5}}));
    const uint64_t marker = rig.renderer->source_picture_marker(rig.source);
    EXPECT_NE(marker, 0u) << "the record holds the camera's picture as its current frame";
    // A new picture from the capture replaces it.
    capture.deliver(exact_picture(GetParam().layout, 7, 5, 81, 90, 240));
    rig.shows_soon(red, rig.now_ms);
    EXPECT_NE(rig.renderer->source_picture_marker(rig.source), marker);
}

INSTANTIATE_TEST_SUITE_P(Layouts, OddSizedPictures,
                         ::testing::Values(OddPicture{PlanesLayout::Nv12, "Nv12"},
                                           OddPicture{PlanesLayout::Planar, "I420"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LiveSourcesOnAir, ACamerasFeedClosesWithItsLayerAndReopensForAnotherDevice) {
    StandInCapture capture;
    Rig rig([&](const Source&) { return clock::capture_feed(capture.handle()); });
    rig.add_live("tandra.camera", "device_path", "/dev/video-stand-in");
    capture.deliver(exact_picture(PlanesLayout::Nv12, 8, 6, green_y, green_u, green_v));
    rig.shows_soon(green, start_ms);
    EXPECT_EQ(*rig.open_now, 1);

    set_source_property(rig.state, rig.source, "device_path",
                        Value(PropertyPath{"/dev/video-other"}));
    rig.frame_pixels(++rig.now_ms);
    EXPECT_EQ(*rig.opened, 2) << "another device opens another feed";
    EXPECT_EQ(*rig.open_now, 1) << "the old device's feed is closed";

    edit_scene(rig.state, rig.scene,
               [](Scene& scene) { scene.layouts.begin()->second.items = {}; });
    const std::vector<uint8_t> gone = rig.frame_pixels(++rig.now_ms);
    EXPECT_FALSE(near(Rig::at(gone, 0, 0), green)) << "nothing drawn once the layer went";
    EXPECT_EQ(*rig.open_now, 0) << "the feed is closed with its layer";
}

// How many pictures of `source` the frame signal heard of so far.
uint64_t arrivals_of(const Uuid& source) {
    const std::optional<render::FrameArrival> arrival =
        render::frame_signal().frame_arrival(source);
    return arrival ? arrival->count : 0;
}

// A camera's picture arrives when its capture's thread hands it over: it is stamped then, once,
// before a frame takes it, and the frame that takes it stamps nothing; so too when the capture
// is one a camera's feed opened. A media source's pictures are stamped as its player hands them
// over.
TEST(LiveSourcesOnAir, LivePicturesAreStampedAsTheirFeedsThreadHandsThemOver) {
    struct Case {
        const char* feed;
        std::function<std::unique_ptr<clock::LiveFeed>(const Source&, const StandInCapture&)> open;
    };
    const Case cases[] = {
        {"a capture",
         [](const Source&, const StandInCapture& capture) {
             return clock::capture_feed(capture.handle());
         }},
        {"a camera's feed",
         [](const Source& source, const StandInCapture& capture) {
             return clock::open_camera_feed(
                 clock::camera_open_of(source, {60, 0, 0}),
                 [&capture](const clock::CameraOpen&, const CancelFlag&) -> CaptureOutcome {
                     return capture.handle();
                 });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed);
        StandInCapture capture;
        Rig rig([&](const Source& source) { return c.open(source, capture); });
        rig.add_live("tandra.camera", "device_path", "/dev/video-stand-in");
        capture.deliver_rgba(8, 6, 8 * 6 * 4, green);
        rig.shows_soon(green, start_ms);
        const uint64_t seen = arrivals_of(rig.source);
        const auto before = std::chrono::steady_clock::now();
        capture.deliver_rgba(8, 6, 8 * 6 * 4, red);
        const auto after = std::chrono::steady_clock::now();
        EXPECT_EQ(arrivals_of(rig.source), seen + 1) << "counted as it came";
        const std::optional<std::chrono::steady_clock::time_point> stamped =
            render::frame_signal().last_frame_arrival(rig.source);
        ASSERT_TRUE(stamped);
        EXPECT_GE(*stamped, before);
        EXPECT_LE(*stamped, after);
        rig.shows_soon(red, rig.now_ms);
        EXPECT_EQ(arrivals_of(rig.source), seen + 1) << "the frames that took it stamp nothing";
        EXPECT_EQ(render::frame_signal().last_frame_arrival(rig.source), stamped);
    }

    Rig rig([](const Source& source) { return clock::open_live_feed(source); });
    const std::string clip = (rig.folder.path() / "red.mkv").string();
    write_colour_clip(clip, {clip_red});
    rig.add_live("tandra.media", "file", clip);
    rig.shows_soon(red, start_ms);
    EXPECT_GE(arrivals_of(rig.source), 1u) << "the player's pictures are stamped";
}

TEST(LiveSourcesOnAir, ACapturedBlockOfPixelsShorterThanItsSizeIsDropped) {
    StandInCapture capture;
    Rig rig([&](const Source&) { return clock::capture_feed(capture.handle()); });
    rig.add_live("tandra.camera", "device_path", "/dev/video-stand-in");
    capture.deliver_rgba(4, 4, 4 * 4 * 4, green);
    rig.shows_soon(green, start_ms);
    // One byte short: dropped before anything reads it; the last picture stays.
    capture.deliver_rgba(4, 4, 4 * 4 * 4 - 1, red);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(near(Rig::at(rig.frame_pixels(++rig.now_ms), 0, 0), green));
    }
    capture.deliver_rgba(4, 4, 4 * 4 * 4, red);
    rig.shows_soon(red, rig.now_ms);
}

TEST(LiveSourcesOnAir, ACameraInUseElsewhereIsTriedAgainAfterASecondAndThenShows) {
    StandInCapture capture;
    auto tries = std::make_shared<std::atomic<int>>(0);
    Rig rig([&](const Source& source) {
        return clock::open_camera_feed(
            render::camera_device_key(source).value_or(""),
            [&capture, tries](const std::string& device, const CancelFlag&) -> CaptureOutcome {
                if (++*tries == 1) {
                    return std::unexpected(
                        MediaOpenError(open_failures::Busy{device, "in use by another app"}));
                }
                return capture.handle();
            });
    });
    rig.add_live("tandra.camera", "device_path", "/dev/video-busy");
    capture.deliver(exact_picture(PlanesLayout::Nv12, 8, 6, green_y, green_u, green_v));

    // Frames until the failed open is seen: the camera says why it shows nothing.
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (said.empty() && std::chrono::steady_clock::now() < deadline) {
        rig.frame_pixels(++rig.now_ms);
        clock::SourceInfoTables tables;
        rig.renderer->record_source_info(tables);
        said = tables.messages[rig.source];
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(said.find("in use by another app"), std::string::npos) << said;
    const int64_t failed = rig.now_ms;

    // Not tried again before its second is up.
    rig.frame_pixels(failed + 900);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(near(Rig::at(rig.frame_pixels(failed + 950), 0, 0), green));
    EXPECT_EQ(*tries, 1);
    rig.now_ms = failed + 950;
    rig.shows_soon(green, failed + 1000);
    EXPECT_EQ(*tries, 2);
}

// The user is told what to do about a device that failed to open; the log says what happened.
TEST(LiveSourcesOnAir, ACameraThatDidNotOpenSaysWhyToTheUserAndTheLog) {
    struct Case {
        MediaOpenError failure;
        std::string message;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {open_failures::TimedOut{"Desk Cam", 5.0},
         "Desk Cam isn't sending a picture. If it's a virtual camera, check that the app feeding "
         "it is running and its camera output is on.",
         "capture: \"Live source\" didn't open: \"Desk Cam\" opened but sent no picture in 5 s; "
         "trying again in 2 s\n"},
        {open_failures::Failed{"Desk Cam", "no such device"}, "no such device",
         "capture: \"Live source\" didn't open (no such device); trying again in 2 s\n"},
    };
    for (const Case& c : cases) {
        Rig rig([&](const Source& source) {
            return clock::open_camera_feed(
                render::camera_device_key(source).value_or(""),
                [&c](const std::string&, const CancelFlag&) -> CaptureOutcome {
                    return std::unexpected(c.failure);
                });
        });
        rig.add_live("tandra.camera", "device_path", "/dev/video-silent");
        ::testing::internal::CaptureStderr();
        std::string said;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (said.empty() && std::chrono::steady_clock::now() < deadline) {
            rig.frame_pixels(++rig.now_ms);
            clock::SourceInfoTables tables;
            rig.renderer->record_source_info(tables);
            said = tables.messages[rig.source];
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.message);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

TEST(LiveSourcesOnAir, ACaptureThatClosesByItselfIsOpenedAgainTwoSecondsLater) {
    StandInCapture capture;
    auto tries = std::make_shared<std::atomic<int>>(0);
    Rig rig([&](const Source& source) {
        return clock::open_camera_feed(
            render::camera_device_key(source).value_or(""),
            [&capture, tries](const std::string&, const CancelFlag&) -> CaptureOutcome {
                ++*tries;
                return capture.handle();
            });
    });
    rig.add_live("tandra.camera", "device_path", "/dev/video-unplugged");
    capture.deliver(exact_picture(PlanesLayout::Nv12, 8, 6, green_y, green_u, green_v));
    rig.shows_soon(green, start_ms);
    {
        std::scoped_lock hold(capture.shared->error_lock);
        capture.shared->error = "the device went away";
    }
    rig.frame_pixels(++rig.now_ms);
    const int64_t closed = rig.now_ms;
    clock::SourceInfoTables tables;
    rig.renderer->record_source_info(tables);
    EXPECT_EQ(tables.messages[rig.source], "the device went away");
    {
        std::scoped_lock hold(capture.shared->error_lock);
        capture.shared->error.reset();  // the device is back
    }
    capture.deliver(exact_picture(PlanesLayout::Nv12, 8, 6, 81, 90, 240));
    rig.frame_pixels(closed + 1900);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(near(Rig::at(rig.frame_pixels(closed + 1950), 0, 0), red));
    EXPECT_EQ(*tries, 1) << "not opened again before its wait is over";
    rig.now_ms = closed + 1950;
    rig.shows_soon(red, closed + 2000);
    EXPECT_EQ(*tries, 2);
}

TEST(LiveSourcesOnAir, TwoCamerasOnOneDeviceOpenItOnceAndBothShowItsPicture) {
    StandInCapture capture;
    std::vector<Uuid> opened_for;
    Rig rig([&](const Source& source) {
        opened_for.push_back(source.id);
        return clock::capture_feed(capture.handle());
    });
    const Uuid first = add_source(rig.state, "Camera", "tandra.camera");
    const Uuid second = add_source(rig.state, "Camera again", "tandra.camera");
    const Uuid owner = std::min(first, second);
    const Uuid sharer = std::max(first, second);
    for (const Uuid& camera : {first, second}) {
        set_source_property(rig.state, camera, "device_path", Value(PropertyPath{"/dev/video7"}));
    }
    const Uuid owner_layer = add_layer(rig.state, rig.scene, item_contents::Source{owner});
    add_layer(rig.state, rig.scene, item_contents::Source{sharer});
    change_layer(rig.state, rig.scene, owner_layer, [](Item& item) { item.visible = false; });

    // Before the owner has a picture, the sharer says whose it waits for.
    rig.frame_pixels(++rig.now_ms);
    clock::SourceInfoTables tables;
    rig.renderer->record_source_info(tables);
    const std::string owner_name = owner == first ? "Camera" : "Camera again";
    EXPECT_EQ(tables.messages[sharer],
              "Shares \"" + owner_name + "\"'s device; waiting for its picture");

    capture.deliver(exact_picture(PlanesLayout::Nv12, 8, 6, green_y, green_u, green_v));
    rig.shows_soon(green, rig.now_ms);  // only the sharer's layer is visible
    EXPECT_EQ(opened_for, std::vector<Uuid>{owner}) << "the device is opened by its owner only";
    capture.deliver(exact_picture(PlanesLayout::Nv12, 8, 6, 81, 90, 240));
    rig.shows_soon(red, rig.now_ms);
}

// A camera whose layer is hidden: with "deactivate_when_hidden" it lets its device go once it has
// not been shown for a second, keeping its last picture, and opens it again when shown; a shorter
// break, or the setting off or unset, keeps the device open.
TEST(CameraHidePolicy, ADeviceIsLetGoOnlyASecondAfterTheCameraWasLastShown) {
    struct Case {
        std::optional<bool> deactivate;
        bool let_go;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.deactivate ? (*c.deactivate ? "on" : "off") : "unset");
        StandInCapture capture;
        Rig rig([&](const Source&) { return clock::capture_feed(capture.handle()); });
        rig.add_live("tandra.camera", "device_path", "/dev/video-stand-in");
        if (c.deactivate) {
            set_source_property(rig.state, rig.source, "deactivate_when_hidden",
                                Value(*c.deactivate));
        }
        const auto show_layer = [&](bool visible) {
            change_layer(rig.state, rig.scene, rig.layer,
                         [visible](Item& item) { item.visible = visible; });
        };
        capture.deliver_rgba(8, 6, 8 * 6 * 4, green);
        rig.shows_soon(green, start_ms);
        const int64_t last_shown_ms = rig.now_ms;

        // Hidden for half a second, then shown again: the device stays open throughout.
        show_layer(false);
        rig.frame_pixels(last_shown_ms + 500);
        show_layer(true);
        rig.frame_pixels(last_shown_ms + 600);
        EXPECT_EQ(*rig.opened, 1);
        EXPECT_EQ(*rig.open_now, 1);

        show_layer(false);
        rig.frame_pixels(last_shown_ms + 1599);
        EXPECT_EQ(*rig.open_now, 1) << "shown less than a second ago";
        rig.frame_pixels(last_shown_ms + 1600);
        rig.frame_pixels(last_shown_ms + 5000);
        EXPECT_EQ(*rig.open_now, c.let_go ? 0 : 1);
        EXPECT_EQ(rig.renderer->live_picture_sizes(),
                  (std::vector<clock::CapturePicture>{{rig.source, 8, 6}}))
            << "the last picture stays";

        show_layer(true);
        rig.now_ms = last_shown_ms + 5001;
        capture.deliver_rgba(8, 6, 8 * 6 * 4, red);
        rig.shows_soon(red, rig.now_ms);
        EXPECT_EQ(*rig.opened, c.let_go ? 2 : 1) << "opened again when shown";
        EXPECT_EQ(*rig.open_now, 1);
    }
}

// Only the camera sharing a device is shown: the device's owner, which would let its device go
// while hidden, keeps it open for its sharer.
TEST(CameraHidePolicy, TheOwnerOfASharedDeviceKeepsItWhileItsSharerIsShown) {
    StandInCapture capture;
    Rig rig([&](const Source&) { return clock::capture_feed(capture.handle()); });
    const Uuid first = add_source(rig.state, "Camera", "tandra.camera");
    const Uuid second = add_source(rig.state, "Camera again", "tandra.camera");
    const Uuid owner = std::min(first, second);
    const Uuid sharer = std::max(first, second);
    for (const Uuid& camera : {first, second}) {
        set_source_property(rig.state, camera, "device_path", Value(PropertyPath{"/dev/video7"}));
        set_source_property(rig.state, camera, "deactivate_when_hidden", Value(true));
    }
    const Uuid owner_layer = add_layer(rig.state, rig.scene, item_contents::Source{owner});
    const Uuid sharer_layer = add_layer(rig.state, rig.scene, item_contents::Source{sharer});
    change_layer(rig.state, rig.scene, owner_layer, [](Item& item) { item.visible = false; });
    capture.deliver_rgba(8, 6, 8 * 6 * 4, green);
    rig.shows_soon(green, start_ms);
    for (int64_t later_ms = 500; later_ms <= 5000; later_ms += 500) {
        rig.frame_pixels(rig.now_ms + later_ms);
    }
    rig.now_ms += 5000;
    EXPECT_EQ(*rig.open_now, 1) << "the owner keeps its device for the sharer";
    capture.deliver_rgba(8, 6, 8 * 6 * 4, red);
    rig.shows_soon(red, rig.now_ms);
    EXPECT_EQ(*rig.opened, 1);

    // Neither shown: a second later the device is let go.
    change_layer(rig.state, rig.scene, sharer_layer, [](Item& item) { item.visible = false; });
    rig.frame_pixels(rig.now_ms + 2000);
    EXPECT_EQ(*rig.open_now, 0);
}

// A list of two clips, red then blue, played with "loop": the second after the first ends, and
// the first again after the second.
TEST(MediaPlaylistsOnAir, ATwoItemListPlaysTheSecondClipAfterTheFirstAndLoopsBack) {
    Rig rig([](const Source& source) { return clock::open_live_feed(source); });
    const std::string first = one_colour_clip(rig, "red.mkv", clip_red, 10);
    const std::string second = one_colour_clip(rig, "blue.mkv", clip_blue, 10);
    rig.add_live("tandra.media", "file", first);
    set_media_files(rig, {first, second});
    set_source_property(rig.state, rig.source, "loop", Value(true));
    rig.shows_soon(red, start_ms);
    const int64_t played = rig.now_ms;
    rig.shows_soon(blue, played + 300);
    EXPECT_LT(rig.now_ms - played, 550) << "the second item follows the first's 0.4 s";
    rig.shows_soon(red, played + 700);
    EXPECT_LT(rig.now_ms - played, 950) << "the first item again after the second";
    EXPECT_EQ(*rig.opened, 1) << "one player plays the whole list";
}

// Three clips shuffled under a known seed: each round shows every clip once, in the round's
// order, and the next round in its own.
TEST(MediaPlaylistsOnAir, AShuffledListShowsEveryItemOnceARoundInTheRoundsOrder) {
    // The first seed whose two first rounds differ, neither in the list's own order: a feed
    // playing the list in order, or the same order every round, fails.
    const auto rounds = [](uint64_t seed) {
        std::vector<uint32_t> order;
        for (uint64_t k = 0; k < 6; ++k) {
            order.push_back(*render::playlist_index(3, k, true, true, seed));
        }
        return order;
    };
    uint64_t seed = 1;
    std::vector<uint32_t> order = rounds(seed);
    while (
        std::vector<uint32_t>(order.begin(), order.begin() + 3) == std::vector<uint32_t>{0, 1, 2} ||
        std::vector<uint32_t>(order.begin(), order.begin() + 3) ==
            std::vector<uint32_t>(order.begin() + 3, order.end()) ||
        std::vector<uint32_t>(order.begin() + 3, order.end()) == std::vector<uint32_t>{0, 1, 2}) {
        order = rounds(++seed);
    }
    std::vector<std::string> files;
    Rig rig([&files, seed](const Source&) {
        return clock::open_media_feed(clock::MediaList{files, true, true, seed}, std::nullopt);
    });
    files = {one_colour_clip(rig, "red.mkv", clip_red, 10),
             one_colour_clip(rig, "green.mkv", clip_green, 10),
             one_colour_clip(rig, "blue.mkv", clip_blue, 10)};
    const std::array<Pixel, 3> colours{red, on_air_green, blue};
    for (size_t round = 0; round < 2; ++round) {
        std::vector<uint32_t> items(order.begin() + 3 * round, order.begin() + 3 * round + 3);
        std::ranges::sort(items);
        ASSERT_EQ(items, (std::vector<uint32_t>{0, 1, 2})) << "every item once in round " << round;
    }
    rig.add_live("tandra.media", "file", files[0]);
    rig.frame_pixels(start_ms);  // the play clock starts here
    for (size_t k = 0; k < order.size(); ++k) {
        const int64_t item_start = start_ms + static_cast<int64_t>(k) * 400;
        rig.shows_soon(colours[order[k]], item_start + 100);
        EXPECT_LT(rig.now_ms, item_start + 400) << "item " << k << " of the shuffled rounds";
    }
}

// Pause holds the picture and lets nothing more be heard; play goes on from where it stopped.
TEST(MediaPlaylistsOnAir, PauseHoldsThePictureAndPlayGoesOnFromThere) {
    CommandRig commands;
    Rig rig([](const Source& source) { return clock::open_live_feed(source); }, commands.inbox);
    const std::string colours = (rig.folder.path() / "colours.mkv").string();
    write_colour_clip(colours, {clip_red, clip_blue});
    rig.add_live("tandra.media", "file", colours);
    rig.shows_soon(red, start_ms);
    const int64_t played = rig.now_ms;
    commands.command(rig.source, render::MediaCommandTag::pause);
    rig.frame_pixels(played + 100);
    for (int64_t t = played + 200; t <= played + 1600; t += 100) {
        const std::vector<uint8_t> pixels = rig.frame_pixels(t);
        EXPECT_TRUE(near(Rig::at(pixels, 0, 0), red)) << "paused, " << t - played << " ms";
    }
    rig.now_ms = played + 1600;
    commands.command(rig.source, render::MediaCommandTag::play);
    rig.frame_pixels(++rig.now_ms);
    const int64_t resumed = rig.now_ms;
    rig.shows_soon(blue, resumed);
    EXPECT_GT(rig.now_ms - resumed, 150) << "the red it stopped in plays out first";
    EXPECT_LT(rig.now_ms - resumed, 400) << "from 0.1 s in, blue is 0.3 s away";
}

// The sound heard by the frame at `at_ms`, once the feed has decoded as far as `want_frames`.
size_t heard_by(Rig& rig, SoundListener& heard, int64_t at_ms, size_t want_frames) {
    rig.frame_pixels(at_ms);
    poll_until([&] {
        if (heard.frames() >= want_frames) {
            return true;
        }
        rig.frame_pixels(at_ms);
        return false;
    });
    return heard.frames();
}

// Pause lets nothing more be heard; after play the sound goes on from where it stopped, so what
// is heard stays the file's sound up to the pictures' position.
TEST(MediaPlaylistsOnAir, PauseSilencesTheSoundAndPlayGoesOnWithTheSoundWhereItStopped) {
    CommandRig commands;
    Rig rig([](const Source& source) { return clock::open_live_feed(source); }, commands.inbox);
    const std::string clip = (rig.folder.path() / "steady.mkv").string();
    write_test_media(clip, {.frames = 50, .steady = true});  // 2 s
    rig.add_live("tandra.media", "file", clip);
    SoundListener heard(rig.source);
    constexpr size_t run = 2400;  // 50 ms: more than one decoded run of sound
    rig.frame_pixels(start_ms);   // the play clock starts here
    const size_t before = heard_by(rig, heard, start_ms + 500, 24000);
    EXPECT_NEAR(static_cast<double>(before), 24000, run) << "0.5 s heard by 0.5 s";
    commands.command(rig.source, render::MediaCommandTag::pause);
    rig.frame_pixels(start_ms + 500);  // the frame that takes the command
    const size_t paused = heard.frames();
    EXPECT_NEAR(static_cast<double>(paused), 24000, run);
    for (int64_t t = start_ms + 600; t <= start_ms + 1500; t += 100) {
        rig.frame_pixels(t);
    }
    EXPECT_EQ(heard.frames(), paused) << "nothing is heard while paused";
    commands.command(rig.source, render::MediaCommandTag::play);
    rig.frame_pixels(start_ms + 1500);
    // 0.3 s after play, 0.8 s of the file has been heard: none skipped, none twice.
    const size_t after = heard_by(rig, heard, start_ms + 1800, 38400);
    EXPECT_NEAR(static_cast<double>(after), 38400, run);
}

// A shuffled list of five clips restarted while its first item shows starts over in a new order
// that does not open with that item: the picture changes at once, where the same order would show
// the same clip again from its start.
TEST(MediaPlaylistsOnAir, ARestartedShuffledListDoesNotOpenWithTheItemOnScreen) {
    CommandRig commands;
    std::vector<std::string> files;
    Rig rig(
        [&files](const Source&) {
            return clock::open_media_feed(clock::MediaList{files, true, true, 7}, std::nullopt);
        },
        commands.inbox);
    const ClipColour yellow{219, 16, 138, 10};
    const ClipColour magenta{78, 202, 230, 10};
    files = {one_colour_clip(rig, "red.mkv", clip_red, 10),
             one_colour_clip(rig, "green.mkv", clip_green, 10),
             one_colour_clip(rig, "blue.mkv", clip_blue, 10),
             one_colour_clip(rig, "yellow.mkv", yellow, 10),
             one_colour_clip(rig, "magenta.mkv", magenta, 10)};
    rig.add_live("tandra.media", "file", files[0]);
    rig.now_ms = start_ms;
    std::vector<uint8_t> pixels;
    // Until the top-left pixel shows a clip's colour (each has a bright channel) other than
    // `from`'s.
    const auto until_it_changes = [&](const std::optional<Pixel>& from) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const auto shows_another = [&] {
            const Pixel p = Rig::at(pixels, 0, 0);
            return std::max({p[0], p[1], p[2]}) > 200 && !(from && near(p, *from));
        };
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            pixels = rig.frame_pixels(++rig.now_ms);
        } while (!shows_another() && std::chrono::steady_clock::now() < deadline);
    };
    until_it_changes(std::nullopt);  // the first item's first picture
    const Pixel on_screen = Rig::at(pixels, 0, 0);
    commands.command(rig.source, render::MediaCommandTag::restart);
    const int64_t restarted = rig.now_ms;
    until_it_changes(on_screen);
    EXPECT_LT(rig.now_ms - restarted, 200) << "the clip on screen would play 0.4 s again";
}

// Restart shows the first picture again at once, not when the clip would have looped.
TEST(MediaPlaylistsOnAir, RestartShowsTheFirstPictureAgain) {
    CommandRig commands;
    Rig rig([](const Source& source) { return clock::open_live_feed(source); }, commands.inbox);
    const std::string clip = (rig.folder.path() / "colours.mkv").string();
    write_colour_clip(clip, {clip_red, clip_blue});
    rig.add_live("tandra.media", "file", clip);
    rig.shows_soon(red, start_ms);
    const int64_t played = rig.now_ms;
    rig.shows_soon(blue, played + 450);
    commands.command(rig.source, render::MediaCommandTag::restart);
    const int64_t restarted = rig.now_ms;
    rig.shows_soon(red, restarted);
    EXPECT_LT(rig.now_ms - restarted, 150) << "the loop would bring red back only at 0.8 s";
}

// A hidden layer whose source is paused out of view ("restart_when_shown" off) keeps its
// position and plays on from there when shown; left as it is, the source starts over.
struct HiddenCase {
    std::optional<bool> restart_when_shown;
    int64_t blue_after_min_ms;
    int64_t blue_after_max_ms;
    const char* name;
    friend void PrintTo(const HiddenCase& c, std::ostream* out) { *out << c.name; }
};

class HiddenMedia : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenMedia, AShownLayerPlaysOnFromWhereItWasHiddenOrStartsOver) {
    Rig rig([](const Source& source) { return clock::open_live_feed(source); });
    const std::string clip = (rig.folder.path() / "colours.mkv").string();
    write_colour_clip(clip, {clip_red, clip_blue});
    rig.add_live("tandra.media", "file", clip);
    if (GetParam().restart_when_shown) {
        set_source_property(rig.state, rig.source, "restart_when_shown",
                            Value(*GetParam().restart_when_shown));
    }
    rig.shows_soon(red, start_ms);
    const int64_t played = rig.now_ms;
    rig.frame_pixels(played + 200);
    // The first frame drawn without the layer, 0.3 s in, pauses it: 0.1 s of red is left.
    change_layer(rig.state, rig.scene, rig.layer, [](Item& item) { item.visible = false; });
    for (int64_t t = played + 300; t <= played + 1500; t += 100) {
        rig.frame_pixels(t);
    }
    EXPECT_EQ(*rig.open_now, 1) << "the player stays while hidden";
    change_layer(rig.state, rig.scene, rig.layer, [](Item& item) { item.visible = true; });
    const int64_t shown_again = played + 1600;
    const std::vector<uint8_t> first = rig.frame_pixels(shown_again);
    EXPECT_TRUE(near(Rig::at(first, 0, 0), red)) << shown(Rig::at(first, 0, 0));
    rig.now_ms = shown_again;
    rig.shows_soon(blue, shown_again);
    EXPECT_GE(rig.now_ms - shown_again, GetParam().blue_after_min_ms);
    EXPECT_LT(rig.now_ms - shown_again, GetParam().blue_after_max_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Policies, HiddenMedia,
    ::testing::Values(HiddenCase{false, 50, 250, "PausedKeepsItsPosition"},
                      HiddenCase{std::nullopt, 350, 600, "StartsOverByDefault"}),
    [](const ::testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tandra
