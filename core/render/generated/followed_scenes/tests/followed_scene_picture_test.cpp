// A followed scene drawn apart is drawn as the program draws a nested scene: a layer whose
// source has filters shows the filtered picture the program's services make of it, the scene's
// own filters run over the whole, and the records those pictures are kept in follow what the
// scene shows.

#include "render/generated/followed_scenes/followed_scene_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "render/card/shaders/bindings.h"
#include "render/frame/frames/deliver_frame.h"
#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

using Bound = std::shared_ptr<const gpu::Owned<WGPUBindGroup>>;

Bound bound(RoadFixture& f, const GpuPicture& p) {
    return std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(*create_texture_group(
        f.road.device, f.road.pipelines.tex.get(), p->view.get(), f.road.pipelines.linear.get())));
}

// Stands in for the program's filtered pictures: a layer of an item named here shows blue, a
// scene with filters comes out green.
class ProgramStandIn final : public SceneServices {
  public:
    explicit ProgramStandIn(RoadFixture& f)
        : blue_(f.flat(2, 2, {0, 0, 255, 255})),
          green_(f.flat(4, 4, {0, 255, 0, 255})),
          blue_group_(bound(f, blue_)) {}

    std::vector<Uuid> filtered_items;

    std::optional<ItemLayerPicture> item_picture(WGPUCommandEncoder, ItemLayerRecord& record,
                                                 const SceneGroup&, const ItemSpan& span,
                                                 uint64_t layer) override {
        if (std::ranges::find(filtered_items, span.item) == filtered_items.end()) {
            return std::nullopt;
        }
        record.layers.resize(span.end - span.first);
        record.layers[layer - span.first] = ItemLayerPicture{"blue", blue_, blue_group_, false};
        return record.layers[layer - span.first];
    }
    std::optional<GpuPicture> filter_scene_picture(WGPUCommandEncoder, const SceneGroup& group,
                                                   const GpuPicture&, double) override {
        if (group.filters.empty()) {
            return std::nullopt;
        }
        return green_;
    }

  private:
    GpuPicture blue_;
    GpuPicture green_;
    Bound blue_group_;
};

struct Followed {
    RoadFixture f;
    GpuPicture red = f.flat(2, 2, {255, 0, 0, 255});
    Bound red_group = bound(f, red);
    Uuid canvas{{1}};
    Uuid scene{{2}};

    // The scene: one red layer over all of its 16:9 canvas for each item.
    SceneGroups groups(const std::vector<Uuid>& items, bool filtered_scene) const {
        SceneGroups out;
        out.top.scene = scene;
        out.top.layout.width = 1920;
        out.top.layout.height = 1080;
        out.plain = true;  // as the canvas layout hands a scene over
        for (const Uuid& item : items) {
            const uint64_t index = out.top.layout.layers.size();
            PlacedLayer layer;
            layer.corners = {LayoutPoint{0, 0}, {16.0 / 9, 0}, {16.0 / 9, 1}, {0, 1}};
            out.top.layout.layers.push_back(layer);
            out.top.pictures.push_back({red_group->get(), 2});
            out.top.item_spans.push_back({item, index, index + 1, {}, ""});
        }
        if (filtered_scene) {
            out.top.filters = {{"tandra.filter.color_correction", true}};
        }
        return out;
    }

    // The picture's middle pixel (RGBA) and its size.
    struct Drawn {
        std::array<uint8_t, 4> middle{};
        uint32_t width = 0;
        uint32_t height = 0;
    };
    std::optional<Drawn> draw(FollowedScenePictures& pictures, SceneGroups g,
                              SceneServices& services) {
        CoverRecords covers;
        auto encoder = f.encoder();
        auto picture =
            pictures.draw(f.road, covers, encoder.get(), std::move(g), canvas, &services);
        if (!picture) {
            ADD_FAILURE() << picture.error().text;
            return std::nullopt;
        }
        const uint32_t w = (*picture)->spec.width, h = (*picture)->spec.height;
        FrameOutputRequest request;
        request.rgba = true;
        auto outputs = deliver_frame_and_wait(f.road, std::move(encoder), *picture, {}, w, h,
                                              request, FrameClock::now());
        if (!outputs || !outputs->rgba) {
            ADD_FAILURE() << (outputs ? "no pixels" : outputs.error().text);
            return std::nullopt;
        }
        const size_t at = (size_t(h / 2) * w + w / 2) * 4;
        const std::vector<uint8_t>& px = *outputs->rgba;
        return Drawn{{px[at], px[at + 1], px[at + 2], px[at + 3]}, w, h};
    }
};

TEST(FollowedScenePicture, TheSceneIsDrawnThroughItsLayersFilteredPicturesAndItsOwnFilters) {
    struct Row {
        const char* name;
        bool item_filtered;   // the layer's source has filters
        bool scene_filtered;  // the scene has filters of its own
        std::array<uint8_t, 4> middle;
    };
    const Row rows[] = {
        {"no filters", false, false, {255, 0, 0, 255}},
        {"a layer whose source has filters", true, false, {0, 0, 255, 255}},
        {"a scene with filters of its own", false, true, {0, 255, 0, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Followed s;
        ProgramStandIn services(s.f);
        const Uuid item{{3}};
        if (row.item_filtered) {
            services.filtered_items.push_back(item);
        }
        FollowedScenePictures pictures;
        const auto drawn = s.draw(pictures, s.groups({item}, row.scene_filtered), services);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->middle, row.middle);
        // Small: the ambient thumbnail of a 16:9 scene.
        EXPECT_EQ(drawn->width, 128u);
        EXPECT_EQ(drawn->height, 72u);
    }
}

TEST(FollowedScenePicture, TheRecordsKeptFollowTheItemsTheSceneShows) {
    Followed s;
    ProgramStandIn services(s.f);
    const Uuid first{{3}}, second{{4}};
    services.filtered_items = {first, second};
    FollowedScenePictures pictures;
    EXPECT_EQ(pictures.records(s.scene), nullptr);
    ASSERT_TRUE(s.draw(pictures, s.groups({first}, false), services));
    ASSERT_NE(pictures.records(s.scene), nullptr);
    EXPECT_TRUE(pictures.records(s.scene)->contains({s.canvas, first}));
    // The first item is taken off the scene and another put on.
    ASSERT_TRUE(s.draw(pictures, s.groups({second}, false), services));
    EXPECT_FALSE(pictures.records(s.scene)->contains({s.canvas, first}));
    EXPECT_TRUE(pictures.records(s.scene)->contains({s.canvas, second}));
    pictures.keep_scenes([&](const Uuid& scene) { return !(scene == s.scene); });
    EXPECT_EQ(pictures.records(s.scene), nullptr);
}

}  // namespace
}  // namespace tandra::render
