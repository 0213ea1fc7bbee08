#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/images/picture_lookup/layer_picture_copies.h"
#include "render/passes/filter_passes/tests/pass_testing.h"

namespace tandra::render {
namespace {

Uuid layer_id(uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

// A 2 x 2 picture, a live source showing it (one left out of the shown record), a file whose
// cache entry says 0 x 2, and a record of what the look-ups were asked.
struct CopyFixture {
    testing::PassFixture f;
    GpuPicture picture = f.flat(2, 2, {200, 100, 50, 128});
    gpu::Owned<WGPUBindGroup> group = f.group_of(picture);
    GpuPicture blank = f.flat(1, 1, {0, 0, 0, 0});
    gpu::Owned<WGPUBindGroup> blank_group = f.group_of(blank);
    std::vector<std::string> asked;
    std::vector<Uuid> shown;
    PictureCaches caches;

    CopyFixture() {
        caches.placeholder = {blank_group.get(), 1, 1};
        caches.file = [this](std::string_view path) -> std::optional<SizedBindGroup> {
            asked.emplace_back(path);
            if (path == "missing.png") {
                return std::nullopt;
            }
            return SizedBindGroup{group.get(), path == "empty.png" ? 0u : 2u, 2};
        };
        caches.source = [this](const Uuid&) -> std::optional<LiveSourcePicture> {
            return LiveSourcePicture{SizedBindGroup{group.get(), 2, 2}, alpha_straight};
        };
        caches.slideshow = [this](const Uuid&, std::string_view) -> std::optional<SizedBindGroup> {
            return SizedBindGroup{group.get(), 2, 2};
        };
        caches.source_shown = [this](const Uuid& id) { shown.push_back(id); };
        caches.leave_out = true;
        caches.left_out = {layer_id(9)};
    }

    std::optional<std::vector<PictureCopy>> collect(const std::vector<LayerPictureToCopy>& list) {
        auto encoder = f.encoder();
        return premultiplied_layer_copies(f.passes, encoder.get(), caches, list, {}, {});
    }
};

TEST(PremultipliedLayerCopies, EveryLayerGetsItsCopyInListOrder) {
    CopyFixture c;
    const std::vector<LayerPictureToCopy> list = {
        {RefPath{"a.png"}, {false, {}, 1}},       {RefSource{layer_id(4)}, {false, {}, 2}},
        {RefSource{layer_id(9)}, {false, {}, 3}},  // drawn, its shown time left as it was
        {RefPath{"empty.png"}, {false, {}, 4}},   {RefPlaceholder{}, {true, layer_id(7), 5}},
    };
    const auto copies = c.collect(list);
    ASSERT_TRUE(copies.has_value());
    ASSERT_EQ(copies->size(), 5u);
    for (size_t i = 0; i < copies->size(); ++i) {
        EXPECT_EQ((*copies)[i].origin.value, i + 1) << i;
        EXPECT_NE((*copies)[i].output.bind_group(), nullptr) << i;
    }
    EXPECT_EQ((*copies)[1].origin.id, layer_id(4));
    EXPECT_TRUE((*copies)[1].origin.from_source);
    EXPECT_FALSE((*copies)[4].origin.from_source) << "the placeholder clears the flag";
    EXPECT_EQ(c.shown, (std::vector<Uuid>{layer_id(4)}));
    // A cache entry 0 wide is copied into a target 1 wide.
    ASSERT_TRUE((*copies)[3].output.texture);
    EXPECT_EQ((*copies)[3].output.texture->spec.width, 1u);
    EXPECT_EQ((*copies)[3].output.texture->spec.height, 2u);
    EXPECT_EQ((*copies)[0].output.texture->spec.width, 2u);
}

// The whole list is not ready at its first missing picture, and nothing after it is looked up.
// Nothing is missing for the look-up of a layer but is for its copy.
TEST(PremultipliedLayerCopies, TheFirstMissingPictureGivesTheWholeListUp) {
    CopyFixture c;
    const std::vector<LayerPictureToCopy> missing_file = {
        {RefPath{"a.png"}, {}},
        {RefPath{"missing.png"}, {}},
        {RefPath{"b.png"}, {}},
    };
    EXPECT_FALSE(c.collect(missing_file).has_value());
    EXPECT_EQ(c.asked, (std::vector<std::string>{"a.png", "missing.png"}));

    EXPECT_NE(picture_texture(c.caches, RefNothing{}, {}).group, nullptr);
    const std::vector<LayerPictureToCopy> nothing = {
        {RefPlaceholder{}, {}},
        {RefNothing{}, {}},
        {RefSource{layer_id(4)}, {}},
    };
    EXPECT_FALSE(c.collect(nothing).has_value());
    EXPECT_TRUE(c.shown.empty());

    // A ready slideshow picture is drawn from its result, but copied only while its file is in
    // the cache.
    const RefSlideshow uncached{layer_id(3), "missing.png"};
    EXPECT_NE(picture_texture(c.caches, uncached, {}).group, nullptr);
    EXPECT_FALSE(c.collect({{uncached, {}}}).has_value());
    EXPECT_TRUE(c.collect({{RefSlideshow{layer_id(3), "a.png"}, {}}}).has_value());

    const auto empty = c.collect({});
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace tandra::render
