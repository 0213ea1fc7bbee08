#pragma once
// Passes recorded into an encoder of the test's own, submitted and read back; pictures made in
// code; the sRGB formulas of the CPU versions.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "gpu/transfer.h"
#include "render/frame/frames/tests/frame_testing.h"
#include "render/passes/filter_passes/filter_pass.h"

namespace tandra::render::testing {

using Rgba4 = std::array<double, 4>;

inline double decode(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double encode(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(std::max(c, 0.0), 1.0 / 2.4) - 0.055;
}
inline int byte_of(double v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

struct PassFixture : RoadFixture {
    PassRenderer passes{road};

    // Straight sRGB bytes from `pixel(x, y)`.
    GpuPicture drawn(uint32_t width, uint32_t height,
                     const std::function<std::array<uint8_t, 4>(uint32_t, uint32_t)>& pixel) {
        std::vector<uint8_t> bytes;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                auto p = pixel(x, y);
                bytes.insert(bytes.end(), p.begin(), p.end());
            }
        }
        return picture(width, height, bytes);
    }

    gpu::Owned<WGPUBindGroup> group_of(const GpuPicture& picture) {
        return texture_bind_group(passes, picture.get());
    }

    // Submits what `record` put into a new encoder and reads `result()` back.
    gpu::Picture run(const std::function<void(WGPUCommandEncoder)>& record,
                     const std::function<GpuPicture()>& result) {
        auto commands = encoder();
        record(commands.get());
        const gpu::Procs& procs = road.device.procs();
        gpu::Owned buffer(procs.CommandEncoderFinish(commands.get(), nullptr),
                          procs.CommandBufferRelease);
        const WGPUCommandBuffer batch[] = {buffer.get()};
        auto submitted = road.device.submit(batch);
        EXPECT_TRUE(submitted) << submitted.error().message;
        GpuPicture picture = result();
        if (!picture) {
            ADD_FAILURE() << "no picture";
            return {};
        }
        auto back = gpu::read_texture(road.device, picture->texture.get());
        EXPECT_TRUE(back) << back.error().message;
        return back ? std::move(*back) : gpu::Picture{};
    }
};

// A pixel of an sRGB target against a linear premultiplied expectation.
inline void expect_pixel(const gpu::Picture& picture, uint32_t x, uint32_t y, const Rgba4& want,
                         int tolerance) {
    ASSERT_LT(x, picture.width);
    ASSERT_LT(y, picture.height);
    const uint8_t* got = picture.pixel(x, y);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(got[k], byte_of(encode(want[k])), tolerance)
            << "channel " << k << " at " << x << "," << y;
    }
    EXPECT_NEAR(got[3], byte_of(want[3]), tolerance) << "alpha at " << x << "," << y;
}

}  // namespace tandra::render::testing
