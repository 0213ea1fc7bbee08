// A camera that no scene holds, shown by a source projector alone: the renderer keeps its feed
// open and its picture moving, and the projector shows each new picture at the camera's shape,
// while the program, which does not show the camera, stays without it; shown in a window of an
// Xvfb the test starts itself, then read back once that window's surface goes.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clock/animation/is_animating.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/feeds/live_feeds.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "output/projectors/projector_registry.h"
#include "render/frame/program/tests/frames/stand_in_capture.h"
#include "media/capture/capture_handle.h"
#include "media/capture/capture_open.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/frame_signal/frame_signal.h"

#include "testing/x11_test_display.h"  // last: Xlib's macros

namespace tandra {
namespace {

using namespace tandra::testing;
using Bgr = std::array<uint8_t, 3>;

constexpr int64_t start_ms = 1'700'000'000'000;

// A picture of one colour, as a camera hands it over.
std::shared_ptr<LatestPicture> plain_picture(uint32_t width, uint32_t height, Bgr colour) {
    auto pixels = std::make_shared<std::vector<uint8_t>>();
    for (uint32_t i = 0; i < width * height; ++i) {
        pixels->insert(pixels->end(), {colour[2], colour[1], colour[0], 255});
    }
    auto latest = std::make_shared<LatestPicture>();
    latest->width = width;
    latest->height = height;
    latest->picture = source_pictures::Rgba{std::move(pixels)};
    return latest;
}

// A capture whose thread the test stands in for, handing over pictures of one colour; each is
// numbered and told to the frame notify as a capture's thread does.
struct StandInCapture {
    clip_testing::StandInCapture thread;

    std::unique_ptr<CaptureHandle> handle() const { return thread.handle(); }
    void deliver(uint32_t width, uint32_t height, Bgr colour) const {
        thread.publish(plain_picture(width, height, colour));
    }
};

// A camera whose pictures the test hands over with the time each arrived, as a capture's thread
// stamps them.
struct StampedPictures {
    std::mutex lock;
    std::shared_ptr<const LatestPicture> latest;
    clock::PictureArrivals arrivals;

    void deliver(uint32_t width, uint32_t height, Bgr colour,
                 std::chrono::steady_clock::time_point arrived) {
        clock::PictureArrivals told;
        {
            std::scoped_lock hold(lock);
            latest = plain_picture(width, height, colour);
            told = arrivals;
        }
        if (told) {
            told(arrived);
        }
    }
};

class StampedFeed final : public clock::LiveFeed {
  public:
    explicit StampedFeed(std::shared_ptr<StampedPictures> pictures)
        : pictures_(std::move(pictures)) {}
    std::shared_ptr<const LatestPicture> picture(int64_t) override {
        std::scoped_lock hold(pictures_->lock);
        return pictures_->latest;
    }
    std::optional<std::string> problem() override { return std::nullopt; }
    void tell_arrivals(clock::PictureArrivals arrivals) override {
        std::scoped_lock hold(pictures_->lock);
        pictures_->arrivals = std::move(arrivals);
    }

  private:
    std::shared_ptr<StampedPictures> pictures_;
};

struct ProjectedCamera {
    StandInCapture capture;
    ModelState state = new_collection(64, 36, 30, "Empty");
    Uuid camera = add_source(state, "Camera", "tandra.camera");
    std::shared_ptr<ProjectorRegistry> projectors = std::make_shared<ProjectorRegistry>();
    std::unique_ptr<clock::ProgramRenderer> renderer;
    int64_t now_ms = start_ms;

    // `open`: the camera's feed; none: a capture the test stands in for. `fps`: the canvas rate.
    explicit ProjectedCamera(clock::LiveFeedOpener open = {}, uint32_t fps = 30)
        : state(new_collection(64, 36, fps, "Empty")) {
        if (!open) {
            open = [this](const Source&) { return clock::capture_feed(capture.handle()); };
        }
        set_source_property(state, camera, "device_path",
                            Value(PropertyPath{"/dev/video-stand-in"}));
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        auto made = clock::make_gpu_program_renderer(
            quiet,
            clock::program_phases({render::lay_out_with_pictures, {}, {}}, {}, std::move(open)),
            projectors);
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        if (made) {
            renderer = std::move(*made);
        }
    }
    ~ProjectedCamera() { renderer.reset(); }

    // One tick as the clock runs it: the sources handed over, the program drawn, the windows and
    // projectors served, then the projector pump's pass. The program's pixels.
    std::vector<uint8_t> tick(const std::vector<clock::BoundWindow>& windows = {}) {
        if (!renderer) {
            return {};
        }
        auto model = std::make_shared<const ModelState>(state);
        const clock::TickSnapshot snapshot =
            clock::tick_snapshot_of(model, ++now_ms, clock::animation_signals());
        renderer->take_sources_in_use({});
        auto program = renderer->draw_program(snapshot, now_ms, 64, 36);
        EXPECT_TRUE(program.has_value()) << (program ? "" : program.error().message);
        (void)renderer->present_windows(snapshot, now_ms, windows);
        (void)renderer->draw_source_projectors(snapshot, now_ms);  // the pump's pass between ticks
        return program ? std::move(program->pixels) : std::vector<uint8_t>{};
    }

    // The projector pump's pass alone, between ticks, on the collection as it is now. Whether it
    // drew without a failure.
    bool pump_pass() {
        if (!renderer) {
            return false;
        }
        auto model = std::make_shared<const ModelState>(state);
        const clock::TickSnapshot snapshot =
            clock::tick_snapshot_of(model, now_ms, clock::animation_signals());
        return !renderer->draw_source_projectors(snapshot, now_ms).has_value();
    }

    // Ticks until the projector holds a picture of `width` x `height`, every pixel `colour`.
    bool shows(uint32_t id, uint32_t width, uint32_t height, Bgr colour) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<uint8_t> program = tick();
            const bool on_air =
                program.size() >= 4 && Bgr{program[0], program[1], program[2]} == colour;
            EXPECT_FALSE(on_air) << "the program does not show the camera";
            if (const std::optional<ProjectorEntry> entry = projectors->entry(id);
                entry && entry->pixels && entry->picture_width == width &&
                entry->picture_height == height && all(*entry->pixels, colour)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    static bool all(const std::vector<uint8_t>& pixels, Bgr colour) {
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            if (Bgr{pixels[i], pixels[i + 1], pixels[i + 2]} != colour) {
                return false;
            }
        }
        return true;
    }
};

TEST(ProjectedCamera, ACameraOnlyAProjectorShowsKeepsItsPictureMoving) {
    ProjectedCamera rig;
    ASSERT_TRUE(rig.renderer);
    const uint32_t id = rig.projectors->open(ProjectorKind::source, rig.camera, nullptr, nullptr);
    ASSERT_TRUE(rig.projectors->resize(id, 32, 32));
    rig.tick();  // the camera's feed opens for the projector; nothing has arrived yet
    rig.capture.deliver(8, 6, {0, 255, 0});
    // The camera's 4 : 3 in a square window: 32 x 24.
    EXPECT_TRUE(rig.shows(id, 32, 24, {0, 255, 0})) << "the first picture";
    rig.capture.deliver(8, 6, {0, 0, 255});
    EXPECT_TRUE(rig.shows(id, 32, 24, {0, 0, 255})) << "the next picture replaces it";
    // Closed, the camera is no longer kept running for it.
    rig.projectors->close(id);
    rig.tick();
    EXPECT_TRUE(rig.renderer->live_picture_sizes().empty());
}

// On a slow canvas a camera hands over pictures faster than the ticks come: the pump's pass
// between two ticks takes the newest one up itself and shows it on the source projector, once;
// a pass with nothing new draws nothing again.
TEST(ProjectedCamera, APictureThatCameBetweenTicksReachesTheProjectorBeforeTheNextTick) {
    ProjectedCamera rig({}, 5);
    ASSERT_TRUE(rig.renderer);
    const uint32_t id = rig.projectors->open(ProjectorKind::source, rig.camera, nullptr, nullptr);
    ASSERT_TRUE(rig.projectors->resize(id, 32, 32));
    rig.tick();  // the camera's feed opens for the projector
    rig.capture.deliver(8, 6, {0, 255, 0});
    ASSERT_TRUE(rig.shows(id, 32, 24, {0, 255, 0}));
    std::optional<ProjectorEntry> entry = rig.projectors->entry(id);
    ASSERT_TRUE(entry);
    uint64_t frames = entry->frames;
    uint64_t samples = entry->latency.samples;

    // No tick from here on: only the pump's passes.
    for (const Bgr colour : {Bgr{0, 0, 255}, Bgr{255, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "blue, green, red: " << int(colour[0]) << ", "
                                          << int(colour[1]) << ", " << int(colour[2]));
        rig.capture.deliver(8, 6, colour);
        const uint64_t before = rig.renderer->source_picture_marker(rig.camera);
        ASSERT_TRUE(rig.pump_pass());
        EXPECT_NE(rig.renderer->source_picture_marker(rig.camera), before)
            << "the source's picture was brought up to date";
        entry = rig.projectors->entry(id);
        ASSERT_TRUE(entry && entry->pixels);
        EXPECT_EQ(entry->picture_width, 32u);
        EXPECT_EQ(entry->picture_height, 24u);
        EXPECT_TRUE(ProjectedCamera::all(*entry->pixels, colour)) << "the new picture, at once";
        EXPECT_EQ(entry->frames, frames + 1) << "drawn once";
        EXPECT_EQ(entry->latency.samples, samples + 1) << "counted once by the pump";

        // The same picture again: nothing new to draw.
        ASSERT_TRUE(rig.pump_pass());
        ASSERT_TRUE(rig.pump_pass());
        entry = rig.projectors->entry(id);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->frames, frames + 1) << "an unchanged picture is not drawn again";
        EXPECT_EQ(entry->latency.samples, samples + 1);
        frames = entry->frames;
        samples = entry->latency.samples;
    }
    // The next tick finds the picture the pump already showed: the projector is not drawn again.
    const std::vector<uint8_t> program = rig.tick();
    ASSERT_GE(program.size(), 4u);
    EXPECT_NE((Bgr{program[0], program[1], program[2]}), (Bgr{255, 0, 0}))
        << "the program does not show the camera";
    EXPECT_EQ(rig.projectors->entry(id)->frames, frames);
    rig.projectors->close(id);
    rig.tick();
}

// A picture's arrival is the time its feed stamped it with as it came, not the tick that took it:
// the source projector's pump and main-preview statistics count its age from then, once each.
TEST(ProjectedCamera, APicturesAgeCountsFromTheArrivalItsFeedStamped) {
    auto pictures = std::make_shared<StampedPictures>();
    ProjectedCamera rig(
        [pictures](const Source&) { return std::make_unique<StampedFeed>(pictures); });
    ASSERT_TRUE(rig.renderer);
    const uint32_t id = rig.projectors->open(ProjectorKind::source, rig.camera, nullptr, nullptr);
    ASSERT_TRUE(rig.projectors->resize(id, 32, 32));
    rig.tick();  // the feed opens for the projector
    using std::chrono::steady_clock;
    struct Arrival {
        Bgr colour;
        std::chrono::seconds ago;
    };
    uint64_t samples = 0;
    for (const Arrival& picture : {Arrival{{0, 255, 0}, std::chrono::seconds(10)},
                                   Arrival{{0, 0, 255}, std::chrono::seconds(4)}}) {
        const steady_clock::time_point before = steady_clock::now();
        const steady_clock::time_point arrived = before - picture.ago;
        pictures->deliver(8, 6, picture.colour, arrived);
        EXPECT_EQ(render::frame_signal().last_frame_arrival(rig.camera), arrived)
            << "stamped as it came";
        ASSERT_TRUE(rig.shows(id, 32, 24, picture.colour));
        const steady_clock::time_point after = steady_clock::now();
        EXPECT_EQ(render::frame_signal().last_frame_arrival(rig.camera), arrived)
            << "the ticks that took it keep its stamp";
        ++samples;
        // The sample added lies between the picture's ages before and after it was shown.
        const auto age_us = [&](steady_clock::time_point at) {
            return static_cast<uint64_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(at - arrived).count());
        };
        const std::optional<ProjectorEntry> entry = rig.projectors->entry(id);
        ASSERT_TRUE(entry);
        for (const auto& [set, stat] :
             {std::pair{"pump", entry->latency}, std::pair{"main preview", entry->main_preview}}) {
            SCOPED_TRACE(set);
            EXPECT_EQ(stat.samples, samples) << "each picture counts once";
            const uint64_t added = samples == 1 ? stat.sum_us : stat.sum_us - stat.max_us;
            EXPECT_GE(added, age_us(before));
            EXPECT_LE(added, age_us(after));
        }
    }
    rig.projectors->close(id);
    rig.tick();
}

// A projector window that loses its surface (the front end paints the pulled pictures itself
// from then on) gets a picture to pull although the camera sends nothing new.
TEST(ProjectedCamera, AWindowThatLosesItsSurfaceGetsAPictureToPull) {
    // The renderer's device is made for presenting on this display.
    const tandra::testing::X11PresentDisplay x11;
    Display* display = x11.display();
    ASSERT_NE(display, nullptr) << x11.missing();
    {
        tandra::testing::X11TestWindow window(display, 32, 32);
        ProjectedCamera rig;
        ASSERT_TRUE(rig.renderer);
        const uint32_t id =
            rig.projectors->open(ProjectorKind::source, rig.camera, nullptr, nullptr);
        ASSERT_TRUE(rig.projectors->resize(id, 32, 32));
        clock::BoundWindow bound;
        bound.surface = 1000 + id;
        bound.display = display;
        bound.window = window.id();
        bound.width = 32;
        bound.height = 32;
        bound.generation = 1;
        rig.tick({bound});
        rig.capture.deliver(8, 6, {0, 255, 0});
        // Shown on the surface: green in the middle, the 4 rows above the picture black.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (window.pixel(16, 16) != 0x00FF00u && std::chrono::steady_clock::now() < deadline) {
            rig.tick({bound});
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(window.pixel(16, 16), 0x00FF00u);
        EXPECT_EQ(window.pixel(16, 3), 0x000000u);
        EXPECT_FALSE(rig.projectors->entry(id)->pixels) << "nothing to pull while on the surface";

        // The surface goes; the camera's picture stays the same.
        EXPECT_TRUE(rig.shows(id, 32, 24, {0, 255, 0}));
        rig.projectors->close(id);
        rig.tick();
    }
}

}  // namespace
}  // namespace tandra
