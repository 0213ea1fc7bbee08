#include <gtest/gtest.h>

#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/passes/stingers/stinger_pictures.h"
#include "render/passes/stingers/stinger_services.h"

namespace tandra::render {
namespace {

StingerFrame frame(uint32_t w, uint32_t h, uint8_t value) {
    return {0, w, h, std::vector<uint8_t>(size_t{w} * h * 4, value)};
}

TEST(StingerPictures, FramesAreWrittenInPlaceUntilTheirSizeChanges) {
    gpu::Device& device = gpu::testing::shared_device();
    GpuHealth health;
    StingerPictures pictures(device, health);
    ASSERT_TRUE(pictures.upload("s.webm", frame(2, 1, 10)));
    const GpuPicture first = *pictures.picture("s.webm");
    EXPECT_EQ(first->spec.label, "stinger");
    ASSERT_TRUE(pictures.upload("s.webm", frame(2, 1, 200)));
    EXPECT_EQ(pictures.picture("s.webm")->get(), first.get());  // the same texture
    auto back = gpu::read_texture(device, first->texture.get());
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->bytes, std::vector<uint8_t>(8, 200));

    // A frame with fewer pixels than its size is skipped; the picture stays.
    StingerFrame short_frame = frame(2, 1, 50);
    short_frame.pixels.resize(7);
    EXPECT_FALSE(pictures.upload("s.webm", short_frame));
    EXPECT_EQ(pictures.picture("s.webm")->get(), first.get());

    ASSERT_TRUE(pictures.upload("s.webm", frame(3, 2, 90)));
    EXPECT_NE(pictures.picture("s.webm")->get(), first.get());
    EXPECT_EQ((*pictures.picture("s.webm"))->spec.width, 3u);
    pictures.drop("s.webm");
    EXPECT_FALSE(pictures.picture("s.webm"));
    EXPECT_TRUE(device.take_uncaptured_errors().empty());
}

}  // namespace
}  // namespace tandra::render

namespace tandra::render {
namespace {

struct Wipes final : TransitionServices {
    int asked = 0;
    std::optional<GpuPicture> decoded_picture(std::string_view) override {
        ++asked;
        return std::nullopt;
    }
};

TEST(StingerPictures, TheTransitionDrawFindsAStingersFrameByItsVideoPath) {
    gpu::Device& device = gpu::testing::shared_device();
    GpuHealth health;
    StingerPictures pictures(device, health);
    ASSERT_TRUE(pictures.upload("sting.webm", frame(2, 2, 30)));
    Wipes rest;
    StingerTransitionServices services(pictures, &rest);
    ASSERT_TRUE(services.stinger_frame("sting.webm"));
    EXPECT_EQ((*services.stinger_frame("sting.webm"))->spec.width, 2u);
    EXPECT_FALSE(services.stinger_frame("other.webm"));
    EXPECT_FALSE(services.decoded_picture("wipe.png"));
    EXPECT_EQ(rest.asked, 1);  // the rest is asked of the services given
    StingerTransitionServices alone(pictures);
    EXPECT_FALSE(alone.decoded_picture("wipe.png"));
}

}  // namespace
}  // namespace tandra::render
