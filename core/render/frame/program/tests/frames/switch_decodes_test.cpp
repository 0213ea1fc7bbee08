// The program clock with the renderer's own phases switching between two scenes of pictures, as
// the scenes panel does: each picture file is decoded once, by the renderer's readers, and a
// switch back and forth decodes none again. The first cut to a scene shows its pictures.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/program/tests/frames/program_frames.h"
#include "render/frame/program/tests/frames/scratch_folder.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/images/picture_reads/read_picture.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;

constexpr uint32_t width = 64;
constexpr uint32_t height = 36;
// The test palette's colours (render::testing::write_gif).
constexpr uint8_t red = 0;
constexpr uint8_t green = 1;
constexpr uint8_t blue = 2;

// Two scenes of three pictures each, the first filling the canvas in the scene's colour; the
// program switched by new revisions, as commits make them.
class PictureScenes {
  public:
    PictureScenes() {
        ModelState state = new_collection(width, height, 30, "First");
        canvas_ = main_canvas(state)->id;
        first_ = state.program.begin()->second;
        second_ = add_scene(state, "Second");
        fill(state, first_, red, "first");
        fill(state, second_, blue, "second");
        shown_ = std::make_shared<const ModelState>(std::move(state));
    }
    ~PictureScenes() { std::filesystem::remove_all(dir_); }

    std::shared_ptr<const ModelState> shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    void switch_to(bool second) {
        std::lock_guard lock(mutex_);
        ModelState next = *shown_;
        next.program = next.program.set(canvas_, second ? second_ : first_);
        next.rev += 1;
        shown_ = std::make_shared<const ModelState>(std::move(next));
    }
    int files() const { return files_; }

  private:
    // The scene's layers: one in the scene's colour covering the canvas, then two small ones in
    // its corner.
    void fill(ModelState& state, const Uuid& scene, uint8_t colour, const std::string& name) {
        for (int i = 0; i < 3; ++i) {
            const std::string path = (dir_ / (name + std::to_string(i) + ".gif")).string();
            const uint8_t shade = i == 0 ? colour : green;
            // The first as large as the canvas, so that it covers it at its own size.
            const int w = i == 0 ? int(width) : 8;
            const int h = i == 0 ? int(height) : 8;
            EXPECT_TRUE(render::testing::write_gif(
                path, w, h, {{0, 0, w, h, std::vector<GifPixelType>(size_t(w) * h, shade), 10}}));
            const Uuid id = add_source(state, name + std::to_string(i), "tandra.image");
            set_source_property(state, id, "file", Value(PropertyPath{path}));
            const Uuid item = add_layer(state, scene, item_contents::Source{id});
            if (i != 0) {
                // A corner of the canvas only: the middle shows the scene's own colour.
                edit_scene(state, scene, [&](Scene& s) {
                    for (Item& shown : s.layouts.begin()->second.items) {
                        if (shown.id == item) {
                            Transform corner;
                            corner.scale = {0.1, 0.1};
                            shown.placement = Free{corner};
                        }
                    }
                });
            }
            ++files_;
        }
    }

    std::filesystem::path dir_ = scratch_folder("tandra-switch-decodes");
    mutable std::mutex mutex_;
    Uuid canvas_;
    Uuid first_;
    Uuid second_;
    int files_ = 0;
    std::shared_ptr<const ModelState> shown_;
};

TEST(SwitchDecodes, SwitchingBackAndForthDecodesNoPictureAgain) {
    auto scenes = std::make_shared<PictureScenes>();
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [scenes] { return scenes->shown(); });
    const clock::ProgramPhaseParts parts = frame_testing::own_parts();
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [parts] {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        return clock::make_gpu_program_renderer(quiet, clock::program_phases(parts));
    });
    handle->state->log = [](std::string_view) {};
    clock::set_cpu_frames(*handle->state, true);
    Frame frame{width, height, std::vector<uint8_t>(size_t{width} * height * 4, 0)};
    int32_t copied = 0;
    // The middle of the program in blue, green, red order.
    const auto middle_shows = [&](uint8_t colour) {
        return poll_until([&] {
            copied = frame_copy(handle.get(), feed, CopyTarget::Main, width, height,
                                frame.bgra.data(), frame.bgra.size());
            if (copied != 0) {
                return false;
            }
            const auto pixel = frame.at(width / 2, height / 2);
            return colour == red ? pixel[2] > 200 && pixel[0] < 50
                                 : pixel[0] > 200 && pixel[2] < 50;
        });
    };
    const uint64_t before = render::picture_decode_count();
    ASSERT_TRUE(middle_shows(red)) << *handle->state->error_text.strict() << " copy " << copied << " "
                                   << int(frame.at(width / 2, height / 2)[0]) << ","
                                   << int(frame.at(width / 2, height / 2)[1]) << ","
                                   << int(frame.at(width / 2, height / 2)[2]) << " corner "
                                   << int(frame.at(1, 1)[0]) << "," << int(frame.at(1, 1)[1])
                                   << "," << int(frame.at(1, 1)[2]) << "," << int(frame.at(1, 1)[3])
                                   << " decodes " << render::picture_decode_count() - before;
    for (bool second : {true, false, true, false}) {
        SCOPED_TRACE(second ? "to the second scene" : "back to the first");
        scenes->switch_to(second);
        ASSERT_TRUE(middle_shows(second ? blue : red)) << *handle->state->error_text.strict();
    }
    // Every file was read once, the second scene's on the readers or for its first cut; none of
    // them again for a later switch.
    EXPECT_EQ(render::picture_decode_count() - before, uint64_t(scenes->files()));
    free_renderer_handle(std::move(handle));
}

}  // namespace
}  // namespace tandra
