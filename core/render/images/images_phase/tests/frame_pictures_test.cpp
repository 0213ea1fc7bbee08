#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/records/values/name.h"
#include "model/records/values/property_value.h"
#include "model/state/model_queries.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/frame/frames/tests/frame_testing.h"
#include "render/images/images_phase/frame_pictures.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// One picture layer over the whole canvas, drawn once the still-pictures store holds its file.
struct PicturePhases : FramePhases {
    FrameRoad& road;
    StillPictures& stills;
    std::string file;
    Uuid source;
    bool shown_now = true;  // whether the frame's scene shows the source

    PicturePhases(FrameRoad& road, StillPictures& stills, std::string file, Uuid source)
        : road(road), stills(stills), file(std::move(file)), source(source) {}

    void prepare_pictures(const ModelState& snapshot, const PicturesFrame& frame) override {
        PictureViews views;
        views.scene_view = [this](const ModelState&, const Uuid&, const Uuid&, int64_t) {
            return shown_now ? std::vector<Uuid>{source} : std::vector<Uuid>{};
        };
        views.scene_shown_now = [](const ModelState&, const Uuid&) { return SourceSet{}; };
        PictureSources sources;
        sources.pick_image_file = [](const Source& s) -> std::optional<std::string> {
            return property_if<ValueKind::path>(s.props, "file")->text;
        };
        prepare_still_pictures(stills,
                               {road.device, road.health, road.limits,
                                {road.pipelines.tex.get(), road.pipelines.linear.get()}},
                               snapshot, frame, views, std::move(sources));
    }

    std::optional<CanvasLayout> lay_out_canvas(const ModelState&, const Uuid&, const Uuid&,
                                               int64_t) override {
        CanvasLayout layout;
        const auto& stills_now = stills.phase().stores.stills;
        if (const auto found = stills_now.find(file); found != stills_now.end()) {
            PlacedLayer layer;
            layer.corners = {LayoutPoint{0, 0}, LayoutPoint{16.0 / 9, 0},
                             LayoutPoint{16.0 / 9, 1}, LayoutPoint{0, 1}};
            layout.scene.layers = {layer};
            layout.entries = {{0, 0, {}}};
            layout.pictures = {{found->second->bind_group.get(), 2}};
        }
        return layout;
    }
};

Source image_source(const Uuid& id, const std::string& file) {
    Source source;
    source.id = id;
    source.name = *parse_name("Picture");
    source.type_id = "tandra.image";
    source.props.values.insert_or_assign("file", Value(PropertyPath{file}));
    return source;
}

struct PictureFixture : testing::RoadFixture {
    std::string pattern = (fs::temp_directory_path() / "tandra-frame-pictures-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    std::string file = (dir / "green.gif").string();
    Uuid source{{9}};
    StillPictures stills{road.device.limits().maxTextureDimension2D, uint64_t{1} << 30};
    PicturePhases phases{road, stills, file, source};
    FramePassState state;
    ModelState snapshot = new_collection(64, 36, 30, "Scene");
    Uuid scene = snapshot.scenes.begin()->first;

    PictureFixture() {
        EXPECT_TRUE(testing::write_gif(file, 2, 2, {{0, 0, 2, 2, {1, 1, 1, 1}, 10}}));
        snapshot.sources.insert_or_assign(
            source, std::make_shared<const Source>(image_source(source, file)));
    }
    ~PictureFixture() { fs::remove_all(dir); }

    // The green of the frame's top-left pixel.
    int green() {
        FrameOutputRequest preview;
        preview.has_target_size = true;
        preview.target_width = 64;
        preview.target_height = 36;
        auto outputs = render_test_frame(road, state, phases, snapshot, scene, 64, 36, preview);
        EXPECT_TRUE(outputs && outputs->preview);
        return outputs && outputs->preview ? (*outputs->preview)[1] : -1;
    }
};

TEST(FramePictures, APictureTheFrameShowsIsReadOnThatFrameAndDrawn) {
    PictureFixture f;
    EXPECT_NEAR(f.green(), 255, 1);
}

TEST(FramePictures, APictureOutOfViewComesFromTheReadersAndIsDrawnOnALaterFrame) {
    PictureFixture f;
    f.phases.shown_now = false;
    EXPECT_EQ(f.green(), 0);  // asked of the readers, not read on the frame
    poll_until([&] {
        f.stills.readers().wait_for_answer(200ms);
        f.green();
        return f.stills.phase().stores.stills.contains(f.file);
    });
    EXPECT_NEAR(f.green(), 255, 1);
}

}  // namespace
}  // namespace tandra::render
