#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gpu/transfer.h"
#include "gpu_testing.h"

namespace tandra::gpu {
namespace {

Owned<WGPUTexture> texture_of(Device& device, uint32_t width, uint32_t height,
                              uint32_t format = WGPUTextureFormat_RGBA8Unorm) {
    auto texture = create_texture(device, "test", width, height, format,
                                  WGPUTextureUsage_CopyDst | WGPUTextureUsage_CopySrc);
    EXPECT_TRUE(texture.has_value()) << texture.error().message;
    return texture ? std::move(*texture) : Owned<WGPUTexture>();
}

TEST(GpuTransfer, WritesShorterThanTheyClaimAreRefused) {
    Device& device = testing::shared_device();
    Owned<WGPUTexture> texture = texture_of(device, 5, 3);
    ASSERT_TRUE(texture);
    struct Case {
        size_t size;
        uint32_t bytes_per_row;
        std::string error;
    };
    const Case cases[] = {
        {60, 19, "texture write: rows of 19 bytes are shorter than 5 pixels of 4 bytes"},
        {59, 20, "texture write: 59 bytes given, 3 rows of 20 bytes need 60"},
        // The last row needs only 20 bytes, but every row is taken as a whole stride.
        {84, 32, "texture write: 84 bytes given, 3 rows of 32 bytes need 96"},
        {0, 0xFFFFFFFF,
         "texture write: 0 bytes given, 3 rows of 4294967295 bytes need 12884901885"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data(c.size);
        auto written = write_texture(device, texture.get(), data, c.bytes_per_row);
        ASSERT_FALSE(written.has_value()) << c.error;
        EXPECT_EQ(written.error().message, c.error);
    }
    EXPECT_TRUE(device.take_uncaptured_errors().empty());
}

TEST(GpuTransfer, BufferWritesPastTheEndAreRefused) {
    Device& device = testing::shared_device();
    auto buffer = create_buffer(device, "test", 16, WGPUBufferUsage_CopyDst);
    ASSERT_TRUE(buffer.has_value()) << buffer.error().message;
    std::vector<uint8_t> data(8);
    EXPECT_TRUE(write_buffer(device, buffer->get(), 8, data).has_value());
    auto past = write_buffer(device, buffer->get(), 12, data);
    ASSERT_FALSE(past.has_value());
    EXPECT_EQ(past.error().message,
              "buffer write: 8 bytes at offset 12 pass the end of a buffer of 16 bytes");
    auto wrapped = write_buffer(device, buffer->get(), UINT64_MAX - 3, data);
    ASSERT_FALSE(wrapped.has_value());
    EXPECT_EQ(wrapped.error().message,
              "buffer write: 8 bytes at offset 18446744073709551612 pass the end of a buffer of 16 "
              "bytes");
}

// Rows written 32 bytes apart come back 20 bytes apart: the copy's 256-byte rows are undone.
TEST(GpuTransfer, ATextureComesBackAsItWasWritten) {
    Device& device = testing::shared_device();
    Owned<WGPUTexture> texture = texture_of(device, 5, 3);
    ASSERT_TRUE(texture);
    std::vector<uint8_t> data(3 * 32, 0xEE);
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 5 * 4; ++x) {
            data[y * 32 + x] = static_cast<uint8_t>(y * 50 + x);
        }
    }
    auto written = write_texture(device, texture.get(), data, 32);
    ASSERT_TRUE(written.has_value()) << written.error().message;
    auto picture = read_texture(device, texture.get());
    ASSERT_TRUE(picture.has_value()) << picture.error().message;
    EXPECT_EQ(picture->width, 5u);
    EXPECT_EQ(picture->height, 3u);
    EXPECT_EQ(picture->bytes_per_pixel, 4u);
    std::vector<uint8_t> expected;
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 5 * 4; ++x) {
            expected.push_back(static_cast<uint8_t>(y * 50 + x));
        }
    }
    EXPECT_EQ(picture->bytes, expected);
}

TEST(GpuTransfer, OneAndTwoByteFormatsComeBackTight) {
    Device& device = testing::shared_device();
    for (uint32_t format : {uint32_t{WGPUTextureFormat_R8Unorm},
                            uint32_t{WGPUTextureFormat_RG8Unorm}}) {
        Owned<WGPUTexture> texture = texture_of(device, 3, 2, format);
        ASSERT_TRUE(texture);
        uint32_t row = 3 * bytes_per_pixel(format);
        std::vector<uint8_t> data(2 * row);
        for (size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<uint8_t>(7 * i + 1);
        }
        ASSERT_TRUE(write_texture(device, texture.get(), data, row).has_value());
        auto picture = read_texture(device, texture.get());
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        EXPECT_EQ(picture->bytes, data) << "format " << format;
    }
}

}  // namespace
}  // namespace tandra::gpu
