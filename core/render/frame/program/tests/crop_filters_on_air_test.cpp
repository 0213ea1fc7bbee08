// Crop filters on a display capture drawn in program frames by the clock's renderer on llvmpipe,
// from an Xvfb the test starts itself: crops alone show what the same cut in the layer's own crop
// shows, a crop that pads leaves its margin clear, and a crop beside another filter is still cut
// and filtered. The render report names the sources whose filter chains ran.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/program/feeds/screen_feed.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/tests/frames/colour_swap_filter.h"
#include "render/frame/program/tests/frames/program_pixel.h"
#include "render/frame/statistics/render_reporting.h"
#include "render/passes/filter_params/shader_filter_params.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include "testing/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace tandra {
namespace {

using namespace tandra::testing;
using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha

constexpr uint32_t frame_width = 64;
constexpr uint32_t frame_height = 36;
constexpr int64_t start_ms = 1'700'000'000'000;

constexpr Pixel plum{0x66, 0x22, 0x88, 255};   // 0x882266
constexpr Pixel teal{0x99, 0x88, 0x11, 255};   // 0x118899
constexpr Pixel slate{0x66, 0x55, 0x44, 255};  // 0x445566
constexpr Pixel moss{0x22, 0x88, 0x44, 255};   // 0x448822

bool near(const Pixel& got, const Pixel& want, int within = 8) {
    for (size_t i = 0; i < 4; ++i) {
        if (std::abs(int{got[i]} - int{want[i]}) > within) {
            return false;
        }
    }
    return true;
}

std::string shown(const Pixel& p) {
    return "bgra(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
           std::to_string(p[2]) + "," + std::to_string(p[3]) + ")";
}

// A 64 x 36 monitor at (400, 300) of the screen: columns 0-15 plum, 16-39 teal, and right of
// them slate with a band of moss over rows 0-7, so every cut shows where it starts.
struct CutDesktop : X11Desktop {
    CutDesktop() {
        if (display == nullptr) {
            return;
        }
        fill_root(0x445566);
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display, 0);
        monitor->name = XInternAtom(display, "CUT", False);
        monitor->x = 400;
        monitor->y = 300;
        monitor->width = frame_width;
        monitor->height = frame_height;
        monitor->mwidth = frame_width / 4;
        monitor->mheight = frame_height / 4;
        XRRSetMonitor(display, DefaultRootWindow(display), monitor);
        XRRFreeMonitors(monitor);
        open_window("Plum", 400, 300, 16, frame_height, 0x882266);
        open_window("Teal", 416, 300, 24, frame_height, 0x118899);
        open_window("Moss", 440, 300, 24, 8, 0x448822);
    }
};

struct Frame {
    std::vector<uint8_t> pixels;
    Pixel at(uint32_t x, uint32_t y) const {
        if (pixels.empty()) {
            return {};
        }
        const size_t i = (size_t{y} * frame_width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
};

Filter filter_of(std::string type_id, std::vector<std::pair<std::string, Value>> values = {}) {
    Filter filter;
    filter.id = new_id();
    filter.name = "Filter";
    filter.type_id = std::move(type_id);
    for (auto& [key, value] : values) {
        filter.props.values.emplace(key, std::move(value));
    }
    return filter;
}

Filter crop(std::vector<std::pair<std::string, Value>> values) {
    return filter_of("tandra.filter.crop", std::move(values));
}

// The capture of the monitor as the scene's one layer, with `filters` and the layer's `cut`.
struct Rig {
    ModelState state = new_collection(frame_width, frame_height, 30, "Screen");
    Uuid scene = state.program.begin()->second;
    Uuid source;
    std::unique_ptr<clock::ProgramRenderer> renderer;
    int64_t now_ms = start_ms;

    Rig(const CutDesktop& desktop, std::vector<Filter> filters, CropPx cut) {
        clock::ProgramPhaseParts parts{
            render::lay_out_with_pictures, filter_testing::swap_red_and_blue, {}};
        const clock::ScreenDesktop screen{capture::DesktopKind::x11, desktop.server.name()};
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        auto made = clock::make_gpu_program_renderer(
            quiet, clock::program_phases(parts, {}, [screen](const Source& shown) {
                return clock::open_screen_feed(shown, screen);
            }));
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        if (made) {
            renderer = std::move(*made);
        }
        source = add_source(state, "Capture", "tandra.display_capture");
        set_source_property(state, source, "display", Value(PropertyText{"CUT"}));
        edit_source(state, source, [&](Source& s) { s.filters = std::move(filters); });
        const Uuid item = add_layer(state, scene, item_contents::Source{source});
        edit_layer(state, item, [&](Item& i) { i.crop = cut; });
    }
    ~Rig() { renderer.reset(); }

    // Frames 10 ms of model time apart (the capture delivers on its own thread) until `done`
    // accepts one, for at most 30 s; the last frame.
    Frame frame_when(const std::function<bool(const Frame&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        Frame frame;
        while (std::chrono::steady_clock::now() < deadline) {
            now_ms += 10;
            frame.pixels = frame_testing::drawn_program_pixels(renderer.get(), state, now_ms,
                                                               frame_width, frame_height);
            if (frame.pixels.size() >= size_t{frame_width} * frame_height * 4 && done(frame)) {
                return frame;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "no frame showed the capture as awaited; at (0, 0): "
                      << shown(frame.at(0, 0));
        return frame;
    }

    // The labelled times of the frames drawn since the renderer was made.
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        if (auto* reporting = dynamic_cast<render::RenderReporting*>(renderer.get())) {
            for (const auto& [label, ms] : reporting->take_render_report().scene_draw_times) {
                out.push_back(label);
            }
        }
        return out;
    }
};

bool lists(const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// The monitor cut to columns 10-49 and rows 4-29, as it shows at the frame's top left.
bool shows_the_cut(const Frame& frame) {
    return near(frame.at(0, 10), plum) && near(frame.at(6, 10), teal) &&
           near(frame.at(30, 2), moss) && near(frame.at(30, 6), slate);
}

struct CutCase {
    const char* name;
    std::vector<Filter> filters;
    CropPx layer_cut;
};

TEST(CropFiltersOnAir, CropsAloneShowWhatTheSameCutInTheLayersOwnCropShows) {
    CutDesktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    const CropPx cut{10, 4, 14, 6};
    const CutCase cases[] = {
        {"one crop from every side",
         {crop({{"left", Value(10.0)},
                {"top", Value(4.0)},
                {"right", Value(14.0)},
                {"bottom", Value(6.0)}})},
         {}},
        {"two crops, each cutting what the one before left",
         {crop({{"left", Value(6.0)}}), crop({{"left", Value(4.0)},
                                              {"top", Value(4.0)},
                                              {"right", Value(14.0)},
                                              {"bottom", Value(6.0)}})},
         {}},
        {"a crop to an absolute size",
         {crop({{"absolute", Value(true)},
                {"left", Value(10.0)},
                {"top", Value(4.0)},
                {"width", Value(40.0)},
                {"height", Value(26.0)}})},
         {}},
        {"a crop and the layer's own crop after it",
         {crop({{"left", Value(10.0)}, {"right", Value(4.0)}})},
         {0, 4, 10, 6}},
        {"a crop beside a filter that draws nothing on the picture",
         {filter_of("tandra.filter.gain"), crop({{"left", Value(10.0)},
                                                 {"top", Value(4.0)},
                                                 {"right", Value(14.0)},
                                                 {"bottom", Value(6.0)}})},
         {}},
    };
    // The same cut typed into the layer's crop fields.
    Rig by_layer(desktop, {}, cut);
    const Frame want = by_layer.frame_when(shows_the_cut);
    // Nothing beyond the cut's 40 x 26 pixels.
    const Pixel outside = want.at(frame_width - 1, frame_height - 1);
    EXPECT_FALSE(near(want.at(40, 10), slate)) << shown(want.at(40, 10));
    EXPECT_EQ(want.at(40, 10), outside);
    EXPECT_EQ(want.at(10, 26), outside);
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(desktop, c.filters, c.layer_cut);
        const Frame got = rig.frame_when(shows_the_cut);
        for (uint32_t y = 0; y < frame_height; ++y) {
            for (uint32_t x = 0; x < frame_width; ++x) {
                ASSERT_EQ(got.at(x, y), want.at(x, y))
                    << "at " << x << ", " << y << ": " << shown(got.at(x, y)) << " not "
                    << shown(want.at(x, y));
            }
        }
        // Its layer cut its own picture: no filter chain ran for it.
        EXPECT_FALSE(lists(rig.labels(), "filters: Capture"));
    }
}

TEST(CropFiltersOnAir, ACropThatPadsLeavesItsMarginClear) {
    CutDesktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    // 8 columns of room on the left and 4 rows on top, 8 columns and 10 rows cut: 64 x 30.
    Rig rig(desktop,
            {crop({{"left", Value(-8.0)},
                   {"top", Value(-4.0)},
                   {"right", Value(8.0)},
                   {"bottom", Value(10.0)}})},
            {});
    const Frame frame = rig.frame_when([](const Frame& f) {
        return near(f.at(8, 20), plum) && near(f.at(24, 20), teal) && near(f.at(48, 5), moss);
    });
    // Below the layer's 30 rows.
    const Pixel outside = frame.at(20, frame_height - 1);
    EXPECT_FALSE(near(outside, slate)) << shown(outside);
    const std::array<std::array<uint32_t, 2>, 4> margin{{{0, 20}, {7, 20}, {20, 0}, {20, 3}}};
    for (const auto& [x, y] : margin) {
        EXPECT_EQ(frame.at(x, y), outside)
            << "at " << x << ", " << y << ": " << shown(frame.at(x, y));
    }
    EXPECT_TRUE(near(frame.at(23, 4), plum)) << shown(frame.at(23, 4));
    EXPECT_TRUE(near(frame.at(47, 29), teal)) << shown(frame.at(47, 29));
    EXPECT_TRUE(near(frame.at(63, 11), moss)) << shown(frame.at(63, 11));
    EXPECT_TRUE(near(frame.at(63, 12), slate)) << shown(frame.at(63, 12));
    EXPECT_EQ(frame.at(63, 34), outside) << shown(frame.at(63, 34));
    EXPECT_TRUE(lists(rig.labels(), "filters: Capture"));
}

TEST(CropFiltersOnAir, ACropBesideAnotherFilterIsCutAndFiltered) {
    CutDesktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    Rig by_layer(desktop, {}, {10, 4, 14, 6});
    const Frame cut = by_layer.frame_when(shows_the_cut);
    // The rig's colour correction swaps red and blue.
    Rig rig(desktop,
            {crop({{"left", Value(10.0)},
                   {"top", Value(4.0)},
                   {"right", Value(14.0)},
                   {"bottom", Value(6.0)}}),
             filter_of("tandra.filter.color_correction")},
            {});
    const auto swapped = [](Pixel p) { return Pixel{p[2], p[1], p[0], p[3]}; };
    const Frame frame = rig.frame_when([&](const Frame& f) {
        return near(f.at(0, 10), swapped(plum)) && near(f.at(30, 2), swapped(moss));
    });
    for (uint32_t y = 0; y < frame_height; ++y) {
        for (uint32_t x = 0; x < frame_width; ++x) {
            ASSERT_TRUE(near(frame.at(x, y), swapped(cut.at(x, y)), 2))
                << "at " << x << ", " << y << ": " << shown(frame.at(x, y)) << " not "
                << shown(swapped(cut.at(x, y)));
        }
    }
    EXPECT_TRUE(lists(rig.labels(), "filters: Capture"));
}

}  // namespace
}  // namespace tandra
