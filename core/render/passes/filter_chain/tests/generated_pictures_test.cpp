#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gpu/transfer.h"
#include "render/card/shaders/generated_looks_program.h"
#include "render/frame/frames/tests/frame_testing.h"
#include "render/passes/filter_chain/generated_pictures.h"

namespace tandra::render {
namespace {

std::vector<uint8_t> bytes_of(const AuroraLook& look) {
    std::vector<uint8_t> out(sizeof(look));
    std::memcpy(out.data(), &look, sizeof(look));
    return out;
}

// An aurora without bands draws a transparent picture of its size; the same block draws
// nothing again; while not shown only the still block decides.
TEST(GeneratedPictures, AnAuroraIsDrawnOnceAndRedrawnWhenItsBlockChanges) {
    testing::RoadFixture f;
    const GeneratedKit kit{f.road.pipelines.filter_params.get(), f.road.pipelines.tex.get(),
                           f.road.pipelines.linear.get()};
    const GeneratedKind aurora{"aurora", "aurora params", "aurora:", f.road.pipelines.aurora.get()};
    AuroraLook look;
    look.head = {0, 2, 0.5f, 0};
    look.look = {0.2f, 1, 2, 0};
    const std::vector<uint8_t> still = bytes_of(look);
    look.motion[0] = {0.5f, 1, 1, 0};  // the animation moved on
    const std::vector<uint8_t> moving = bytes_of(look);

    GeneratedTextures textures;
    UuidSet used;
    const Uuid id{{4}};
    auto encoder = f.encoder();
    auto input = make_generated_input(f.road.device, encoder.get(), textures, used, id, kit, aurora,
                                      {8, 4}, still, still, true);
    ASSERT_TRUE(input) << input.error().message;
    EXPECT_EQ(input->key, generated_key("aurora:", {8, 4}, parameter_block_hash(still)));
    EXPECT_EQ(input->alpha_mode, 1u);
    EXPECT_TRUE(used.contains(id));
    const GpuPicture first = textures.at(id).target;
    EXPECT_EQ(first->spec.label, "aurora");

    const gpu::Procs& procs = f.road.device.procs();
    WGPUCommandBuffer commands = procs.CommandEncoderFinish(encoder.get(), nullptr);
    ASSERT_TRUE(f.road.device.submit({&commands, 1}));
    procs.CommandBufferRelease(commands);
    auto read = gpu::read_texture(f.road.device, first->texture.get());
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_EQ(read->width, 8u);
    for (uint8_t byte : read->bytes)
        EXPECT_EQ(byte, 0);

    auto next = f.encoder();
    ASSERT_TRUE(make_generated_input(f.road.device, next.get(), textures, used, id, kit, aurora,
                                     {8, 4}, still, still, true));
    EXPECT_EQ(textures.at(id).target, first);  // same block: kept
    ASSERT_TRUE(make_generated_input(f.road.device, next.get(), textures, used, id, kit, aurora,
                                     {8, 4}, moving, still, false));
    EXPECT_EQ(textures.at(id).target, first);  // not shown: the still block is unchanged
    auto shown = make_generated_input(f.road.device, next.get(), textures, used, id, kit, aurora,
                                      {8, 4}, moving, still, true);
    ASSERT_TRUE(shown);
    EXPECT_NE(textures.at(id).target, first);
    EXPECT_NE(shown->key, input->key);
    EXPECT_TRUE(f.road.device.take_uncaptured_errors().empty());
}

}  // namespace
}  // namespace tandra::render
