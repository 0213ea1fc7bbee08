// A dynamic source on the program switching to a new target: a picture target is read on the
// tick it is named, and a camera target that has no picture yet is kept running until it has
// one, so the switch comes.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clock/animation_signals.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/tests/frames/program_pixel.h"
#include "media/capture/capture_shared.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "render/passes/filter_params/shader_filter_params.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace tandra::testing;
using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha

constexpr Pixel red{0, 0, 255, 255};
constexpr Pixel blue{255, 0, 0, 255};

// A camera feed of one 4 x 4 picture in the colour its device path names ("red" or "blue").
class ColourFeed final : public clock::LiveFeed {
  public:
    explicit ColourFeed(bool is_red) {
        auto pixels = std::make_shared<std::vector<uint8_t>>();
        for (int i = 0; i < 16; ++i) {
            pixels->insert(pixels->end(),
                           {uint8_t(is_red ? 255 : 0), 0, uint8_t(is_red ? 0 : 255), 255});
        }
        auto latest = std::make_shared<LatestPicture>();
        latest->width = 4;
        latest->height = 4;
        latest->picture = source_pictures::Rgba{std::move(pixels)};
        picture_ = std::move(latest);
    }
    std::shared_ptr<const LatestPicture> picture(int64_t) override { return picture_; }
    std::optional<std::string> problem() override { return std::nullopt; }

  private:
    std::shared_ptr<const LatestPicture> picture_;
};

struct Rig {
    std::string pattern = (fs::temp_directory_path() / "tandra-dynamic-targets-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    ModelState state = new_collection(64, 36, 30, "Dynamic");
    Uuid dynamic = add_source(state, "Dynamic", "tandra.dynamic");
    std::unique_ptr<clock::ProgramRenderer> renderer;
    int64_t now_ms = 1'700'000'000'000;

    Rig() {
        add_layer(state, state.program.begin()->second, item_contents::Source{dynamic});
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        clock::LiveFeedOpener feeds = [](const Source& source) -> std::unique_ptr<clock::LiveFeed> {
            const PropertyPath* path = property_if<ValueKind::path>(source.props, "device_path");
            return std::make_unique<ColourFeed>(path != nullptr && path->text == "red");
        };
        auto made = clock::make_gpu_program_renderer(
            quiet,
            clock::program_phases({render::lay_out_with_pictures, render::filter_pass_at, {}}, {},
                                  std::move(feeds)));
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        if (made) {
            renderer = std::move(*made);
        }
    }
    ~Rig() {
        renderer.reset();
        fs::remove_all(dir);
    }

    // An image source on no scene showing a 2 x 2 picture of one colour of the test palette.
    Uuid picture_source(const std::string& file, uint8_t colour) {
        const std::string path = (dir / file).string();
        EXPECT_TRUE(render::testing::write_gif(
            path, 2, 2, {{0, 0, 2, 2, std::vector<GifPixelType>(4, colour), 10}}));
        const Uuid id = add_source(state, file, "tandra.image");
        set_source_property(state, id, "file", Value(PropertyPath{path}));
        return id;
    }

    // A camera on no scene whose feed is red or blue.
    Uuid camera(const char* colour) {
        const Uuid id = add_source(state, colour, "tandra.camera");
        set_source_property(state, id, "device_path", Value(PropertyPath{colour}));
        return id;
    }

    // The top-left pixel of a program frame drawn at `at_ms`.
    Pixel frame_at(int64_t at_ms) {
        return frame_testing::program_pixel_at(renderer.get(), state, at_ms);
    }

    // Frames a few milliseconds apart (pictures and feeds arrive on other threads) until one
    // shows `want`.
    bool shows_soon(const Pixel& want) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (frame_at(++now_ms) == want) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

// The picture is new to the renderer, so no reader can have read it ahead: the first frame
// shows it only when the switch reads it on the frame.
TEST(DynamicTargets, APictureTargetIsShownOnTheFirstFrameThatNamesIt) {
    Rig rig;
    set_node_ref(rig.state, rig.dynamic, "source", rig.picture_source("red.gif", 0));
    ASSERT_TRUE(rig.shows_soon(red));
    set_node_ref(rig.state, rig.dynamic, "source", rig.picture_source("blue.gif", 2));
    EXPECT_EQ(rig.frame_at(++rig.now_ms), blue);
}

// The frame's snapshot shows the old pick, so nothing else uses the new camera: only its wait
// keeps it running until its first picture arrives.
TEST(DynamicTargets, ACameraTargetWithoutAPictureYetIsKeptRunningUntilItIsShown) {
    Rig rig;
    set_node_ref(rig.state, rig.dynamic, "source", rig.camera("red"));
    ASSERT_TRUE(rig.shows_soon(red));
    set_node_ref(rig.state, rig.dynamic, "source", rig.camera("blue"));
    EXPECT_TRUE(rig.shows_soon(blue));
}

}  // namespace
}  // namespace tandra
