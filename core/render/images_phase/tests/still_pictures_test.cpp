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
#include "model/records/name.h"
#include "model/records/property_value.h"
#include "render/images_phase/still_pictures.h"
#include "render/shaders/bindings.h"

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
    StillPictures stills({device, health, limits, {layout.get(), sampler.get()}}, uint64_t{1} << 30,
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

    stills.prepare(model, sources, moment);
    const PictureStores& stores = stills.phase().stores;
    EXPECT_TRUE(stores.stills.contains(shown));   // needed now: read on the frame
    EXPECT_FALSE(stores.stills.contains(later));  // asked of the readers
    for (int i = 0; i < 50 && !stores.stills.contains(later); ++i) {
        stills.readers().wait_for_answer(200ms);  // between frames, never inside one
        stills.prepare(model, sources, moment);
    }
    EXPECT_TRUE(stores.stills.contains(later));
    EXPECT_EQ(stores.still_sizes.at(later), (std::pair<uint32_t, uint32_t>{6, 4}));
    EXPECT_FALSE(stills.phase().loading.reads_pending);
    EXPECT_TRUE(lines.empty());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tandra::render
