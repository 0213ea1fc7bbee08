// An image source's picture made ready at once, on the card: each road into the still-pictures
// store is taken once, and a picture already there is never read again.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/renderer_services/renderer_services.h"
#include "render/card/shaders/bindings.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;

ReadPicture picture_of(uint32_t width, uint32_t height) {
    ReadPicture read;
    read.decoded.width = width;
    read.decoded.height = height;
    read.decoded.pixels.assign(size_t{width} * height * 4, 200);
    read.decoded.opaque = false;
    return read;
}

struct Fixture {
    gpu::Device& device = shared_device();
    GpuHealth health{[](std::string_view) {}};
    TextureLimits limits;
    gpu::Owned<WGPUBindGroupLayout> layout = std::move(*create_texture_group_layout(device));
    gpu::Owned<WGPUSampler> sampler = std::move(*create_linear_sampler(device));
    PictureCard card{device, health, limits, {layout.get(), sampler.get()}};
    PictureStores stores;
    PictureLoading loading;
    std::vector<std::string> decoded;  // the files read on this thread
    std::optional<ReadPicture> file_holds = picture_of(3, 2);

    ImagePictureKit kit() {
        return {card,
                stores,
                loading,
                [this](const std::string& path, uint32_t) {
                    decoded.push_back(path);
                    return file_holds;
                },
                {}};
    }

    // A 3 x 2 picture on its way onto the card, none of its rows written yet.
    void upload_waiting(const std::string& path) {
        auto texture = std::make_shared<GpuTexture>();
        texture->spec.width = 3;
        texture->spec.height = 2;
        texture->texture = std::move(
            *gpu::create_texture(device, path, 3, 2, WGPUTextureFormat_RGBA8UnormSrgb,
                                 WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding));
        texture->view =
            gpu::Owned(device.procs().TextureCreateView(texture->texture.get(), nullptr),
                       device.procs().TextureViewRelease);
        loading.uploads.push_back(
            PictureUpload{path, std::move(texture), 3, 2, 0, picture_of(3, 2)});
    }
};

TEST(ImagePicture, EachRoadIsTakenOnceAndAPictureThereIsNotReadAgain) {
    enum class Held { nothing, pushed, uploading };
    struct Case {
        const char* name;
        std::string type;
        Held held;
        bool readable;
        size_t decodes;  // over two calls
        bool stored;
    };
    const Case cases[] = {
        {"read on this thread once", "tandra.image", Held::nothing, true, 1, true},
        {"a pushed still put back", "tandra.image", Held::pushed, true, 0, true},
        {"a waiting upload finished", "tandra.image", Held::uploading, true, 0, true},
        // Nothing is left behind, so the next call tries again.
        {"a file that can't be read", "tandra.image", Held::nothing, false, 2, false},
        {"a type that only begins with it", "tandra.image2", Held::nothing, true, 0, false},
        {"a prefix of it", "tandra.imag", Held::nothing, true, 0, false},
    };
    const std::string path = "/pictures/logo.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        if (!c.readable) {
            f.file_holds.reset();
        }
        if (c.held == Held::pushed) {
            auto still = std::make_shared<PictureTexture>();
            still->width = 3;
            still->height = 2;
            f.stores.pushed[path] = PushedStill{still, true, std::nullopt};
        } else if (c.held == Held::uploading) {
            f.upload_waiting(path);
        }
        ImagePictureKit kit = f.kit();
        ensure_image_picture(kit, c.type, path);
        ensure_image_picture(kit, c.type, path);
        EXPECT_EQ(f.decoded.size(), c.decodes);
        EXPECT_EQ(f.stores.stills.contains(path), c.stored);
        EXPECT_TRUE(f.loading.uploads.empty() || c.held != Held::uploading);
        if (c.stored) {
            EXPECT_EQ(f.stores.still_sizes.at(path), (std::pair<uint32_t, uint32_t>{3, 2}));
            EXPECT_TRUE(f.stores.failed_reads.empty());
        }
    }
}

TEST(ImagePicture, ASourceWithoutAFileReadsNothing) {
    Fixture f;
    ImagePictureKit kit = f.kit();
    ensure_image_picture(kit, "tandra.image", std::nullopt);
    EXPECT_TRUE(f.decoded.empty());
    EXPECT_TRUE(f.stores.stills.empty());
}

TEST(ImagePicture, AReadWithFewerPixelsThanItsSizeIsLeftOut) {
    Fixture f;
    f.file_holds->decoded.pixels.resize(3 * 4);  // one row of two
    ImagePictureKit kit = f.kit();
    ensure_image_picture(kit, "tandra.image", "/pictures/short.png");
    EXPECT_TRUE(f.stores.stills.empty());
}

}  // namespace
}  // namespace tandra::render
