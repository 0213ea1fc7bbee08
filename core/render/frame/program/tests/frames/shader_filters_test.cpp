// Shader filters in the program frame: a colour or picture layer whose source has a shader
// filter shows the effect the filter's file holds, and editing the file redraws the layer with
// the new effect while the collection stays the same. On a program where nothing else moves, the
// clock keeps drawing for the filter: an effect that follows its time changes and an edit shows.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/tests/model_fixtures.h"
#include "render/images/picture_reads/tests/gif_testing.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Colours;
using frame_testing::colours_of;
using frame_testing::Frame;
namespace fs = std::filesystem;

constexpr const char* swap_red_and_blue =
    "fn effect(uv: vec2<f32>) -> vec4<f32> {\n"
    "    let c = image(uv);\n"
    "    return vec4<f32>(c.b, c.g, c.r, c.a);\n"
    "}\n";

constexpr const char* leave_as_is =
    "fn effect(uv: vec2<f32>) -> vec4<f32> {\n"
    "    return image(uv);\n"
    "}\n";

// Swaps red and blue for the second half of every second of the effect's clock.
constexpr const char* swap_every_other_half_second =
    "fn effect(uv: vec2<f32>) -> vec4<f32> {\n"
    "    let c = image(uv);\n"
    "    if (fract(ctx.time) < 0.5) {\n"
    "        return c;\n"
    "    }\n"
    "    return vec4<f32>(c.b, c.g, c.r, c.a);\n"
    "}\n";

// The shader file, in a folder of its own removed with the fixture.
class ShaderFilters : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("program_shader_filters_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        path_ = (folder_ / "effect.wgsl").string();
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Writes the text and moves the file's time on, as an editor saving it later would.
    void write(const std::string& text, int seconds_later) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
        fs::last_write_time(path_, start_ + std::chrono::seconds(seconds_later));
    }

    // A red layer whose source runs the file's effect: a colour, or a 2 x 2 picture file.
    ModelState red_layer_with_the_file(bool picture = false) {
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid id = add_source(state, "Red", picture ? "tandra.image" : "tandra.color");
        if (picture) {
            const std::string file = (folder_ / "red.gif").string();
            EXPECT_TRUE(render::testing::write_gif(file, 2, 2, {{0, 0, 2, 2, {0, 0, 0, 0}, 10}}));
            set_source_property(state, id, "file", Value(PropertyPath{file}));
        } else {
            set_source_property(state, id, "color", Value(Rgba{1, 0, 0, 1}));
            set_source_property(state, id, "size", Value(std::pair<double, double>{0.5, 0.5}));
        }
        add_layer(state, scene, item_contents::Source{id});
        edit_source(state, id, [&](Source& s) {
            Filter filter;
            filter.id = new_id();
            filter.name = "Effect";
            filter.type_id = "tandra.filter.shader";
            filter.props.values.emplace("shader", Value(PropertyEnum{"file"}));
            filter.props.values.emplace("file", Value(PropertyPath{path_}));
            s.filters.push_back(std::move(filter));
        });
        return state;
    }

    fs::path folder_;
    std::string path_;
    fs::file_time_type start_ = fs::file_time_type::clock::now();
};

bool all_of_a_layer(const Colours& seen, uint64_t Colours::*colour) {
    return seen.lit >= 40 * 40 && seen.*colour == seen.lit;
}

TEST_F(ShaderFilters, ALayerShowsTheEffectItsShaderFileHolds) {
    write(swap_red_and_blue, 0);
    struct Case {
        const char* name;
        bool picture;
        uint64_t at_least_lit;
    };
    for (const Case& c : {Case{"a colour layer", false, 40 * 40}, Case{"a picture", true, 4}}) {
        SCOPED_TRACE(c.name);
        // The file is read off the frame: the layer shows as it is until its text is in.
        const Colours seen = colours_of(frame_testing::program_frame_when(
            red_layer_with_the_file(c.picture), 160, 90, frame_testing::own_parts(),
            [&](const Frame& frame) {
                const Colours lit = colours_of(frame);
                return lit.lit >= c.at_least_lit && lit.red == 0;
            }));
        EXPECT_GE(seen.lit, c.at_least_lit);
        EXPECT_EQ(seen.red, 0u);
        EXPECT_EQ(seen.blue, seen.lit);
    }
}

// Program frames of the collection until `step` accepts one (or 30 s have passed). After each
// frame the next is asked through a new link to the same collection, so the clock draws it again
// though no record changed.
Frame frames_until(const ModelState& state, const std::function<bool(const Frame&)>& step) {
    auto model = std::make_shared<const ModelState>(state);
    uint64_t generation = 1;
    auto feed = std::make_shared<clock::ModelClockFeed>(generation, [model] { return model; });
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [] {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        return clock::make_gpu_program_renderer(quiet,
                                                clock::program_phases(frame_testing::own_parts()));
    });
    clock::set_cpu_frames(*handle->state, true);
    Frame frame{160, 90, std::vector<uint8_t>(size_t(160) * 90 * 4, 0)};
    int32_t answer = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        answer = frame_copy(handle.get(), feed, CopyTarget::Main, frame.width, frame.height,
                            frame.bgra.data(), frame.bgra.size());
        if (answer == 0) {
            if (step(frame)) {
                break;
            }
            feed = std::make_shared<clock::ModelClockFeed>(++generation, [model] { return model; });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    free_renderer_handle(std::move(handle));
    EXPECT_EQ(answer, 0);
    return frame;
}

TEST_F(ShaderFilters, EditingTheShaderFileRedrawsTheLayerWithTheNewEffect) {
    write(swap_red_and_blue, 0);
    bool edited = false;
    const Frame last = frames_until(red_layer_with_the_file(), [&](const Frame& frame) {
        const Colours seen = colours_of(frame);
        if (!edited) {
            if (all_of_a_layer(seen, &Colours::blue)) {
                write(leave_as_is, 5);
                edited = true;
            }
            return false;
        }
        return all_of_a_layer(seen, &Colours::red);
    });
    ASSERT_TRUE(edited) << "the first effect was never shown";
    const Colours seen = colours_of(last);
    EXPECT_GE(seen.lit, 40u * 40u);
    EXPECT_EQ(seen.blue, 0u) << "the layer kept the effect the file held before";
    EXPECT_EQ(seen.red, seen.lit);
}

// Nothing but the shader filter moves in these programs, and every frame is asked through the
// same link: the clock has to keep drawing for the filter's sake.
TEST_F(ShaderFilters, AnEffectThatFollowsItsTimeKeepsChangingOnAQuietProgram) {
    write(swap_every_other_half_second, 0);
    bool seen_red = false;
    bool seen_blue = false;
    frame_testing::program_frame_when(
        red_layer_with_the_file(), 160, 90, frame_testing::own_parts(), [&](const Frame& frame) {
            const Colours seen = colours_of(frame);
            seen_red = seen_red || all_of_a_layer(seen, &Colours::red);
            seen_blue = seen_blue || all_of_a_layer(seen, &Colours::blue);
            return seen_red && seen_blue;
        });
    EXPECT_TRUE(seen_red) << "the effect never showed its first half";
    EXPECT_TRUE(seen_blue) << "the effect stood still: its second half never showed";
}

TEST_F(ShaderFilters, AnEditedShaderFileShowsOnAQuietProgram) {
    write(swap_red_and_blue, 0);
    bool edited = false;
    const Frame last = frame_testing::program_frame_when(
        red_layer_with_the_file(), 160, 90, frame_testing::own_parts(), [&](const Frame& frame) {
            const Colours seen = colours_of(frame);
            if (!edited) {
                if (all_of_a_layer(seen, &Colours::blue)) {
                    write(leave_as_is, 5);
                    edited = true;
                }
                return false;
            }
            return all_of_a_layer(seen, &Colours::red);
        });
    ASSERT_TRUE(edited) << "the first effect was never shown";
    const Colours seen = colours_of(last);
    EXPECT_EQ(seen.blue, 0u) << "the edit never reached the screen";
    EXPECT_EQ(seen.red, seen.lit);
}

}  // namespace
}  // namespace tandra
