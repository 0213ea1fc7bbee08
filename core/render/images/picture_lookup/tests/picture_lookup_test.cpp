#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/images/picture_lookup/picture_lookup.h"
#include "render/passes/filter_passes/tests/pass_testing.h"

namespace tandra::render {
namespace {

// Distinct handles for the look-ups that never reach the card.
int storage[16];
WGPUBindGroup handle(int i) {
    return reinterpret_cast<WGPUBindGroup>(&storage[i]);
}

Uuid id_of(uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

struct Recorded {
    std::vector<Uuid> used;
    std::vector<Uuid> shown;
};

PictureCaches caches_with(Recorded& recorded) {
    PictureCaches caches;
    caches.placeholder = {handle(0), 1, 1};
    caches.file = [](std::string_view path) -> std::optional<SizedBindGroup> {
        if (path == "a.png" || path == "flat.jpg") {
            return SizedBindGroup{handle(path == "a.png" ? 1 : 2), 4, 2};
        }
        return std::nullopt;
    };
    caches.without_alpha = [](std::string_view path) { return path == "flat.jpg"; };
    caches.text = [](std::string_view key) -> std::optional<SizedBindGroup> {
        if (key == "hello") {
            return SizedBindGroup{handle(3), 8, 2};
        }
        return std::nullopt;
    };
    caches.effects = [](const Uuid& id) -> std::optional<EffectsResultPicture> {
        if (id == id_of(1)) {
            return EffectsResultPicture{true, {handle(4), 4, 4}, AlphaPicture{{handle(5), 4, 4}, 2},
                                        id_of(9)};
        }
        if (id == id_of(2)) {
            return EffectsResultPicture{false, {}, AlphaPicture{{handle(6), 4, 4}, 0}, {}};
        }
        if (id == id_of(3)) {
            return EffectsResultPicture{false, {}, std::nullopt, {}};
        }
        return std::nullopt;
    };
    caches.source = [](const Uuid& id) -> std::optional<LiveSourcePicture> {
        if (id == id_of(4) || id == id_of(5)) {
            return LiveSourcePicture{SizedBindGroup{handle(7), 4, 4}, 2};
        }
        if (id == id_of(6)) {
            return LiveSourcePicture{std::nullopt, 0};
        }
        return std::nullopt;
    };
    caches.slideshow = [](const Uuid& id, std::string_view) -> std::optional<SizedBindGroup> {
        if (id == id_of(7)) {
            return SizedBindGroup{handle(8), 4, 4};
        }
        return std::nullopt;
    };
    caches.wall_cell = [](const Uuid& wall, uint32_t cell) -> std::optional<SizedBindGroup> {
        if (wall == id_of(8) && cell == 2) {
            return SizedBindGroup{handle(9), 4, 4};
        }
        return std::nullopt;
    };
    caches.effects_input_used = [&recorded](const Uuid& id) { recorded.used.push_back(id); };
    caches.source_shown = [&recorded](const Uuid& id) { recorded.shown.push_back(id); };
    caches.leave_out = true;
    caches.left_out = {id_of(5)};
    return caches;
}

TEST(PictureTexture, FindsEachKindOfReferenceWithItsAlpha) {
    struct Row {
        const char* name;
        PictureRef ref;
        FoundTexture want;
    };
    const std::vector<Row> rows = {
        {"the placeholder", RefPlaceholder{}, {handle(0), alpha_straight}},
        {"no picture shows the placeholder", RefNothing{}, {handle(0), alpha_straight}},
        {"a picture file", RefPath{"a.png"}, {handle(1), alpha_straight}},
        {"a picture file without alpha", RefPath{"flat.jpg"}, {handle(2), alpha_opaque}},
        {"a file not loaded", RefPath{"b.png"}, {}},
        {"a picture drawn this frame", RefDrawn{id_of(1)}, {handle(10), alpha_premultiplied}},
        {"one not drawn", RefDrawn{id_of(2)}, {}},
        {"a text raster", RefText{"hello"}, {handle(3), alpha_straight}},
        {"no such text", RefText{"bye"}, {}},
        {"a ready effects result", RefEffects{id_of(1)}, {handle(4), alpha_premultiplied}},
        {"an effects result not ready shows its input", RefEffects{id_of(2)},
         {handle(6), alpha_straight}},
        {"an effects result whose input is missing", RefEffects{id_of(3)}, {}},
        {"a live source's frame", RefSource{id_of(4)}, {handle(7), alpha_opaque}},
        {"a live source without a frame", RefSource{id_of(6)}, {}},
        {"a ready slideshow picture", RefSlideshow{id_of(7), "a.png"},
         {handle(8), alpha_premultiplied}},
        {"a slideshow falls back to the file, always straight", RefSlideshow{id_of(1), "flat.jpg"},
         {handle(2), alpha_straight}},
        {"a clip-wall cell", RefWallCell{id_of(8), 2}, {handle(9), alpha_opaque}},
        {"no such cell", RefWallCell{id_of(8), 3}, {}},
    };
    const DrawnPictures frame = {{id_of(1), {handle(10), 4, 4}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recorded recorded;
        const FoundTexture found = picture_texture(caches_with(recorded), row.ref, frame);
        EXPECT_EQ(found.group, row.want.group);
        EXPECT_EQ(found.alpha, row.want.alpha);
    }
}

TEST(PictureTexture, RecordsUseAndShownTimes) {
    Recorded recorded;
    const PictureCaches caches = caches_with(recorded);
    (void)picture_texture(caches, RefEffects{id_of(1)}, {});
    (void)picture_texture(caches, RefEffects{id_of(2)}, {});  // not ready: no use recorded
    (void)picture_texture(caches, RefSource{id_of(4)}, {});
    (void)picture_texture(caches, RefSource{id_of(5)}, {});  // left out: drawn, not recorded
    (void)picture_texture(caches, RefSource{id_of(6)}, {});  // shown even without a frame
    EXPECT_EQ(recorded.used, (std::vector<Uuid>{id_of(9)}));
    EXPECT_EQ(recorded.shown, (std::vector<Uuid>{id_of(4), id_of(6)}));
    EXPECT_TRUE(picture_texture(caches, RefSource{id_of(5)}, {}).group != nullptr);
}

constexpr uint32_t side = 4;

std::array<uint8_t, 4> straight_pixel(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(60 * x), 200, static_cast<uint8_t>(40 * y),
            static_cast<uint8_t>(x == 0 ? 0 : 50 * x + 40 * y)};
}

TEST(PremultipliedPictureCopy, CopiesComePremultipliedWithTheirOrigin) {
    testing::PassFixture f;
    GpuPicture picture = f.drawn(side, side, straight_pixel);
    auto group = f.group_of(picture);
    GpuPicture blank = f.flat(1, 1, {0, 0, 0, 0});
    auto blank_group = f.group_of(blank);
    PictureCaches caches;
    caches.placeholder = {blank_group.get(), 1, 1};
    caches.file = [&](std::string_view path) -> std::optional<SizedBindGroup> {
        if (path == "empty.png") {
            return SizedBindGroup{group.get(), 0, 0};
        }
        return SizedBindGroup{group.get(), side, side};
    };
    caches.without_alpha = [](std::string_view path) { return path == "flat.jpg"; };
    caches.text = [&](std::string_view) -> std::optional<SizedBindGroup> {
        return SizedBindGroup{group.get(), side, side};
    };
    caches.effects = [&](const Uuid&) -> std::optional<EffectsResultPicture> {
        return EffectsResultPicture{true, {blank_group.get(), 1, 1},
                                    AlphaPicture{{group.get(), side, side}, alpha_straight}, {}};
    };
    caches.source = [&](const Uuid&) -> std::optional<LiveSourcePicture> {
        return LiveSourcePicture{SizedBindGroup{group.get(), side, side}, alpha_opaque};
    };
    const DrawnPictures for_sources = {{id_of(1), {group.get(), side, side}}};
    const DrawnPictures others = {{id_of(2), {group.get(), side, side}}};
    const PictureOrigin given{true, id_of(40), 77};

    struct Row {
        const char* name;
        PictureRef ref;
        int alpha;  // how the copy reads the picture
        uint32_t size;
        bool from_source;
        Uuid id;
    };
    const std::vector<Row> rows = {
        {"a straight picture file", RefPath{"a.png"}, 0, side, true, id_of(40)},
        {"an opaque picture file", RefPath{"flat.jpg"}, 2, side, true, id_of(40)},
        {"an entry of size 0", RefPath{"empty.png"}, 0, 1, true, id_of(40)},
        {"a picture drawn for a source", RefDrawn{id_of(1)}, 1, side, true, id_of(1)},
        {"another drawn picture", RefDrawn{id_of(2)}, 1, side, false, id_of(40)},
        {"a text raster", RefText{"x"}, 0, side, false, id_of(40)},
        {"the input of an effects result, not the result", RefEffects{id_of(3)}, 0, side, true,
         id_of(3)},
        {"a live source", RefSource{id_of(5)}, 2, side, true, id_of(5)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<PictureCopy> copy;
        auto back = f.run(
            [&](WGPUCommandEncoder encoder) {
                copy = premultiplied_picture_copy(f.passes, encoder, caches, row.ref, given,
                                                  for_sources, others);
            },
            [&] { return copy ? copy->output.texture : nullptr; });
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->origin.from_source, row.from_source);
        EXPECT_EQ(copy->origin.id, row.id);
        EXPECT_EQ(copy->origin.value, 77u);
        ASSERT_EQ(back.width, row.size);
        for (uint32_t y = 0; y < row.size; ++y) {
            for (uint32_t x = 0; x < row.size; ++x) {
                auto p = straight_pixel(x, y);
                double a = row.alpha == 2 ? 1 : p[3] / 255.0;
                testing::Rgba4 want{};
                for (int k = 0; k < 3; ++k) {
                    double c = testing::decode(p[k] / 255.0);
                    if (row.alpha == 1) {
                        c = a > 0 ? std::min(c / a, 1.0) : 0;  // read as premultiplied
                    }
                    want[k] = c * a;
                }
                want[3] = a;
                if (row.size == 1) {
                    continue;  // one pixel sampling the middle of the picture
                }
                testing::expect_pixel(back, x, y, want, 1);
            }
        }
    }
}

TEST(PremultipliedPictureCopy, NoPictureIsMissingButThePlaceholderIsCopied) {
    testing::PassFixture f;
    GpuPicture blank = f.flat(1, 1, {0, 0, 0, 0});
    auto blank_group = f.group_of(blank);
    PictureCaches caches;
    caches.placeholder = {blank_group.get(), 1, 1};
    auto encoder = f.encoder();
    EXPECT_FALSE(premultiplied_picture_copy(f.passes, encoder.get(), caches, RefNothing{}, {}, {},
                                            {}));
    EXPECT_FALSE(premultiplied_picture_copy(f.passes, encoder.get(), caches, RefDrawn{id_of(1)},
                                            {}, {}, {}));
    EXPECT_FALSE(premultiplied_picture_copy(f.passes, encoder.get(), caches, RefPath{"x"}, {}, {},
                                            {}));
    auto placeholder =
        premultiplied_picture_copy(f.passes, encoder.get(), caches, RefPlaceholder{}, {}, {}, {});
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->output.width, 1u);
}

}  // namespace
}  // namespace tandra::render
