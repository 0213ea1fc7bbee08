#include <gtest/gtest.h>

#include <png.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "model/records/values/name.h"
#include "model/records/values/property_value.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/builtin_pipelines.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/images/images_phase/still_pictures.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

void write_png(const std::string& path, uint32_t w, uint32_t h) {
    const std::vector<uint8_t> rgba(size_t{w} * h * 4, 255);
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
}

Source image_source(const Uuid& id, const std::string& file) {
    Source source;
    source.id = id;
    source.name = *parse_name("Picture " + std::to_string(id.bytes[0]));
    source.type_id = "tandra.image";
    source.props.values.insert_or_assign("file", Value(PropertyPath{file}));
    return source;
}

TEST(StillPictures, PicturesOffScreenArriveFromTheReadersAndOnesInViewAreReadOnTheFrame) {
    std::string pattern = (fs::temp_directory_path() / "tandra-stills-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    const std::string later = (dir / "later.png").string(), shown = (dir / "shown.png").string();
    write_png(later, 6, 4);
    write_png(shown, 3, 3);

    gpu::Device& device = shared_device();
    GpuHealth health{[](std::string_view) {}};
    TextureLimits limits;
    auto layout = std::move(*create_texture_group_layout(device));
    auto sampler = std::move(*create_linear_sampler(device));
    std::vector<std::string> lines;
    const PictureCard card{device, health, limits, {layout.get(), sampler.get()}};
    StillPictures stills(device.limits().maxTextureDimension2D, uint64_t{1} << 30,
                         [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_TRUE(stills.watching());

    ModelState model = new_collection(1920, 1080, 30, "Scene");
    const Uuid off{{1}}, on{{2}};
    for (const auto& [id, file] : {std::pair(off, later), std::pair(on, shown)}) {
        model.sources.insert_or_assign(id, std::make_shared<const Source>(image_source(id, file)));
    }
    PictureSources sources;
    sources.in_view = [&](const Uuid& id) { return id == on; };
    sources.pick_image_file = [](const Source& s) -> std::optional<std::string> {
        return property_if<ValueKind::path>(s.props, "file")->text;
    };
    const FrameMoment moment{1000, StillClock::now(), false, {}};

    stills.prepare(card, model, sources, moment);
    const PictureStores& stores = stills.phase().stores;
    EXPECT_TRUE(stores.stills.contains(shown));   // needed now: read on the frame
    EXPECT_FALSE(stores.stills.contains(later));  // asked of the readers
    poll_until([&] {
        stills.readers().wait_for_answer(200ms);  // between frames, never inside one
        stills.prepare(card, model, sources, moment);
        return stores.stills.contains(later);
    });
    EXPECT_TRUE(stores.stills.contains(later));
    EXPECT_EQ(stores.still_sizes.at(later), (std::pair<uint32_t, uint32_t>{6, 4}));
    EXPECT_FALSE(stills.phase().loading.reads_pending);
    EXPECT_TRUE(lines.empty());
    fs::remove_all(dir);
}

// The still's top-left pixel as the B, G, R, X pass draws it, in RGB order.
std::array<uint8_t, 3> shown_colour(gpu::Device& device, const PictureTexture& still) {
    static const BuiltinPipelines pipelines = std::move(*make_builtin_pipelines(device));
    auto group = create_texture_group(device, pipelines.tex.get(), still.texture->view.get(),
                                      pipelines.linear.get());
    auto target = gpu::create_texture(device, "probe", still.width, still.height,
                                      WGPUTextureFormat_RGBA8Unorm,
                                      WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc);
    const WGPUBindGroup groups[] = {group->get()};
    EXPECT_TRUE(draw_full_screen(device, pipelines.fs_bgrx.get(), groups, target->get()));
    auto read = gpu::read_texture(device, target->get());
    const uint8_t* p = read->pixel(0, 0);
    return {p[2], p[1], p[0]};
}

TEST(StillPictures, AnAnimatedGifOnAirPlaysItsFramesWithTheFrameClock) {
    std::string pattern = (fs::temp_directory_path() / "tandra-gifs-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    const std::string path = (dir / "spin.gif").string();
    ASSERT_TRUE(testing::write_gif(path, 2, 2,
                                   {{0, 0, 2, 2, {0, 0, 0, 0}, 10}, {0, 0, 2, 2, {2, 2, 2, 2}, 10}}));

    gpu::Device& device = shared_device();
    GpuHealth health{[](std::string_view) {}};
    TextureLimits limits;
    auto layout = std::move(*create_texture_group_layout(device));
    auto sampler = std::move(*create_linear_sampler(device));
    std::vector<std::string> lines;
    const PictureCard card{device, health, limits, {layout.get(), sampler.get()}};
    StillPictures stills(device.limits().maxTextureDimension2D, uint64_t{1} << 30,
                         [&](std::string_view line) { lines.emplace_back(line); });
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    const Uuid id{{3}};
    model.sources.insert_or_assign(id, std::make_shared<const Source>(image_source(id, path)));
    PictureSources sources;
    sources.in_view = [&](const Uuid& source) { return source == id; };
    sources.pick_image_file = [](const Source& s) -> std::optional<std::string> {
        return property_if<ValueKind::path>(s.props, "file")->text;
    };
    auto frame = [&](int64_t at) {
        stills.prepare(card, model, sources, {at, StillClock::now(), false, {}});
    };
    frame(1000);  // the first frame read on the frame, the animation asked in the background
    const PictureStores& stores = stills.phase().stores;
    ASSERT_TRUE(stores.stills.contains(path));
    EXPECT_EQ(shown_colour(device, *stores.stills.at(path)), (std::array<uint8_t, 3>{255, 0, 0}));
    ASSERT_TRUE(stills.animation_reads().wait_for_answer(hang_limit));
    frame(1010);
    EXPECT_EQ(lines, std::vector<std::string>{"picture: \"" + path +
                                              "\" is animated: 2 frames, 0.20 s a loop, 2x2; it "
                                              "plays while it's on air\n"});
    frame(1120);  // 110 ms played: the second frame
    EXPECT_EQ(shown_colour(device, *stores.stills.at(path)), (std::array<uint8_t, 3>{0, 0, 255}));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tandra::render
