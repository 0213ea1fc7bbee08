#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/sources/live/live_pictures.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;

struct Producer : SlotProducer {
    uint64_t written = 0;
    uint64_t frames_written() const override { return written; }
};

struct LiveFixture {
    gpu::Device& device = shared_device();
    GpuHealth health{[](std::string_view) {}};
    TextureLimits limits;
    gpu::Owned<WGPUBindGroupLayout> layout = std::move(*create_texture_group_layout(device));
    gpu::Owned<WGPUSampler> sampler = std::move(*create_linear_sampler(device));
    LivePictureContext context{device, health, limits, layout.get(), sampler.get()};
};

TEST(LivePictures, APictureIsMadeAnewOnlyForAnotherSizeFormatOrAfterVideoFrames) {
    LiveFixture f;
    LiveRecord record;
    ASSERT_TRUE(ensure_live_picture(f.context, record, 4, 2, WGPUTextureFormat_RGBA8UnormSrgb));
    const WGPUTexture first = record.picture->texture->texture.get();
    ASSERT_TRUE(ensure_live_picture(f.context, record, 4, 2, WGPUTextureFormat_RGBA8UnormSrgb));
    EXPECT_EQ(record.picture->texture->texture.get(), first);
    record.fed_by_video = true;
    ASSERT_TRUE(ensure_live_picture(f.context, record, 4, 2, WGPUTextureFormat_RGBA8UnormSrgb));
    EXPECT_NE(record.picture->texture->texture.get(), first);
    EXPECT_FALSE(record.fed_by_video);
    const WGPUTexture second = record.picture->texture->texture.get();
    ASSERT_TRUE(ensure_live_picture(f.context, record, 4, 2, WGPUTextureFormat_RGBA8Unorm));
    EXPECT_NE(record.picture->texture->texture.get(), second);
    EXPECT_EQ(record.picture->texture->spec.label, "live source");
    // No room: false, and the record keeps its picture.
    LiveFixture tight;
    tight.limits.budget_bytes = 4;
    LivePictureContext context{tight.device, tight.health, tight.limits, tight.layout.get(),
                               tight.sampler.get()};
    EXPECT_FALSE(ensure_live_picture(context, record, 64, 64, WGPUTextureFormat_RGBA8UnormSrgb));
    EXPECT_EQ(record.picture->width, 4u);
}

TEST(LivePictures, AFinishedSlotIsCopiedOnceWhenItsProducerHasWrittenIt) {
    LiveFixture f;
    auto slot_texture = gpu::create_texture(
        f.device, "slot", 2, 2, WGPUTextureFormat_RGBA8UnormSrgb,
        WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
    ASSERT_TRUE(slot_texture) << slot_texture.error().message;
    const std::vector<uint8_t> pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(gpu::write_texture(f.device, slot_texture->get(), pixels, 8));
    auto producer = std::make_shared<Producer>();
    LiveRecord record;
    record.slots = LiveSlots{{std::make_shared<gpu::Owned<WGPUTexture>>(std::move(*slot_texture))},
                             producer, 0, 1, 2, 2, true, false};

    copy_slot_to_live(f.context, record);  // not written yet
    EXPECT_FALSE(record.picture);
    producer->written = 1;
    copy_slot_to_live(f.context, record);
    copy_slot_to_live(f.context, record);
    EXPECT_EQ(record.generation, 1u);
    EXPECT_TRUE(record.changed);
    ASSERT_TRUE(record.picture);
    record.slots->textures.clear();  // the copy keeps the slot texture alive itself
    auto back = gpu::read_texture(f.device, record.picture->texture->texture.get());
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->bytes, pixels);

    // A BGRA slot stays due: the card can't hold it as sRGB BGRA.
    LiveRecord bgra;
    bgra.slots = LiveSlots{{}, producer, 0, 1, 2, 2, false, false};
    copy_slot_to_live(f.context, bgra);
    EXPECT_FALSE(bgra.slots->copied);
    EXPECT_EQ(bgra.generation, 0u);
}

}  // namespace
}  // namespace tandra::render

#include "render/sources/live/live_queries.h"

namespace tandra::render {
namespace {

TEST(LiveQueries, TheStatusAndCurrentFrameOfASourceAreCopiesOfItsRecord) {
    LiveRecords records;
    const Uuid camera{{4}};
    EXPECT_FALSE(live_status_text(records, camera));
    EXPECT_FALSE(live_current_frame(records, camera));
    LiveRecord& record = records[camera];
    EXPECT_FALSE(live_status_text(records, camera));
    record.status = "the camera is in use by another program";
    auto bytes = std::make_shared<const std::vector<uint8_t>>(16, uint8_t{9});
    record.current = MemoryFrame{bytes, true, 2, 2};
    record.generation = 7;
    EXPECT_EQ(live_status_text(records, camera), "the camera is in use by another program");
    auto frame = live_current_frame(records, camera);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->generation, 7u);
    const auto& memory = std::get<MemoryFrame>(frame->frame);
    EXPECT_EQ(memory.bytes.get(), bytes.get());
    EXPECT_TRUE(memory.bgra);
    EXPECT_EQ(bytes.use_count(), 3);  // the record, this test and the answer
}

}  // namespace
}  // namespace tandra::render
