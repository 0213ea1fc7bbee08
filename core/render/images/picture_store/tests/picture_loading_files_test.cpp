#include <gtest/gtest.h>

#include <png.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/builtin_pipelines.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/images/picture_reads/picture_readers.h"
#include "render/images/picture_store/picture_loading.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

void write_png(const std::string& path, uint32_t w, uint32_t h, std::array<uint8_t, 4> colour) {
    std::vector<uint8_t> rgba;
    for (uint32_t i = 0; i < w * h; ++i) {
        rgba.insert(rgba.end(), colour.begin(), colour.end());
    }
    // Written beside and renamed over, so the watch never sees half a file.
    const std::string part = path + ".part";
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, part.c_str(), 0, rgba.data(), 0, nullptr));
    fs::rename(part, path);
}

// The stored picture's top-left pixel, drawn through the B, G, R, X pass.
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

TEST(PictureLoadingFiles, APictureFileIsReadInTheBackgroundAndAgainWhenItIsRewritten) {
    std::string pattern = (fs::temp_directory_path() / "tandra-pictures-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    const std::string path = (dir / "logo.png").string();
    write_png(path, 5, 3, {255, 0, 0, 255});

    gpu::Device& device = shared_device();
    GpuHealth health{[](std::string_view) {}};
    TextureLimits limits;
    auto layout = std::move(*create_texture_group_layout(device));
    auto sampler = std::move(*create_linear_sampler(device));
    PictureCard card{device, health, limits, {layout.get(), sampler.get()}};
    PictureStores stores;
    PictureLoading loading;
    loading.picture_budget = uint64_t{1} << 30;
    PictureReaders readers({device.limits().maxTextureDimension2D});
    // The watch the renderer uses: bounded polling of each file's state.
    std::unique_ptr<FileWatch> watch = make_polling_file_watch();
    PictureLoadPorts ports = picture_load_ports(readers, watch.get());
    // The test, not the frame, waits a little for the readers between frames.
    ports.take_results = [&] { return readers.take_results(200ms); };
    std::vector<std::string> lines;
    ports.say = [&](std::string_view line) { lines.emplace_back(line); };

    const PicturePaths all{path}, none;
    const FramePictureSets sets{all, none, none, none, none};
    auto frames_until = [&](auto done) {
        return poll_until([&] {
            if (done()) {
                return true;
            }
            load_frame_pictures(card, stores, loading, sets, {0, StillClock::now(), false, {}},
                                ports);
            return done();
        });
    };
    ASSERT_TRUE(frames_until([&] { return stores.stills.contains(path); }));
    EXPECT_EQ(shown_colour(device, *stores.stills.at(path)), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_TRUE(loading.auto_keys.contains(path));

    write_png(path, 5, 3, {0, 0, 255, 255});
    ASSERT_TRUE(frames_until([&] {
        return shown_colour(device, *stores.stills.at(path))[2] == 255;
    }));
    EXPECT_EQ(lines, std::vector<std::string>{"picture: \"" + path +
                                              "\" changed on disk: reading it again\n"});
    fs::remove_all(dir);
}

// A picture one pixel wider than the card's largest texture is shown, made smaller to fit (its
// shape kept), and the renderer says so.
TEST(PictureLoadingFiles, APictureWiderThanTheCardTakesIsShownMadeSmallerToFit) {
    std::string pattern = (fs::temp_directory_path() / "tandra-pictures-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    const std::string path = (dir / "panorama.png").string();
    gpu::Device& device = shared_device();
    const uint32_t side = device.limits().maxTextureDimension2D;
    write_png(path, side + 1, 2, {0, 255, 0, 255});

    std::vector<std::string> printed;
    GpuHealth health{[&](std::string_view line) { printed.emplace_back(line); }};
    TextureLimits limits;
    auto layout = std::move(*create_texture_group_layout(device));
    auto sampler = std::move(*create_linear_sampler(device));
    PictureCard card{device, health, limits, {layout.get(), sampler.get()}};
    PictureStores stores;
    PictureLoading loading;
    loading.picture_budget = uint64_t{1} << 30;
    PictureReaders readers({side});
    PictureLoadPorts ports = picture_load_ports(readers, nullptr);
    ports.take_results = [&] { return readers.take_results(200ms); };
    ports.say = [](std::string_view) {};

    const PicturePaths all{path}, none;
    const FramePictureSets sets{all, none, none, none, none};
    // Until the still is stored (a read that never comes would end the test after 30 s).
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!stores.stills.contains(path) && std::chrono::steady_clock::now() < deadline) {
        load_frame_pictures(card, stores, loading, sets, {0, StillClock::now(), false, {}}, ports);
    }
    ASSERT_TRUE(stores.stills.contains(path)) << "the picture was never shown";
    const PictureTexture& still = *stores.stills.at(path);
    ASSERT_TRUE(still.texture);
    EXPECT_EQ(still.texture->spec.width, side);
    EXPECT_EQ(still.texture->spec.height, 2u);
    EXPECT_EQ(shown_colour(device, still), (std::array<uint8_t, 3>{0, 255, 0}));
    const std::string notice = fmt::format(
        "{} ({} x 2) is bigger than the graphics card's largest picture ({} x {}); it's made "
        "smaller to fit",
        path, side + 1, side, side);
    EXPECT_EQ(health.last_gpu_message(), notice);
    EXPECT_EQ(printed, std::vector<std::string>{"\ngraphics: " + notice + "\n"});
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tandra::render
