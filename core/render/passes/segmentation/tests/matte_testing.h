#pragma once
// The matte tests' card-side helpers: grids written to and read from 16-bit float and 8-bit
// textures, the matte's state words in and out, a recording submitted, and tiny networks of
// chosen picture sizes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "matte_reference.h"
#include "render/card/textures/texture_maker.h"
#include "render/passes/filter_passes/tests/pass_testing.h"
#include "render/passes/segmentation/matte_state.h"
#include "segment/onnx_model.h"
#include "segment/tests/onnx_bytes.h"

namespace tandra::render::testing {

// A two-class network of `width` x `height` pictures that calls red a person and blue the
// background: each class's logit is 8 x its colour - 4, through a softmax across the two.
inline std::string red_person_model(int64_t width, int64_t height) {
    using namespace tandra::segmentation::onnx_bytes;
    return model(graph_node(node("Conv", {"picture", "w", "b"}, {"logits"})) +
                 graph_node(node("Softmax", {"logits"}, {"person"}, {attr_int("axis", 1)})) +
                 graph_weight(float_weight("w", {2, 3, 1, 1}, {0, 0, 8, 8, 0, 0})) +
                 graph_weight(float_weight("b", {2}, {-4, -4})) +
                 graph_input("picture", {1, 3, height, width}) +
                 graph_output("person", {1, 2, height, width}));
}

struct MatteGpuFixture : PassFixture {
    gpu::Device& device = road.device;

    std::shared_ptr<const SegmentNetwork> network_of(int64_t width, int64_t height) {
        using namespace tandra::segmentation::onnx_bytes;
        const std::string file = red_person_model(width, height);
        auto read = segmentation::read_onnx_model(as_bytes(file));
        EXPECT_TRUE(read) << read.error().message;
        if (!read) {
            return nullptr;
        }
        auto plan = segmentation::build_segment_plan(*read);
        EXPECT_TRUE(plan) << plan.error().message;
        if (!plan) {
            return nullptr;
        }
        auto made = make_segment_network(device, *plan);
        EXPECT_TRUE(made) << made.error().message;
        return made ? *made : nullptr;
    }

    GpuPicture texture_of(const Grid& grid, uint32_t format) {
        TextureSpec spec{"matte test",
                         grid.width,
                         grid.height,
                         1,
                         1,
                         1,
                         format,
                         WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst |
                             WGPUTextureUsage_TextureBinding | WGPUTextureUsage_StorageBinding};
        auto made = make_texture_directly(device, spec);
        EXPECT_TRUE(made) << made.error().message;
        if (!made) {
            return nullptr;
        }
        std::vector<uint8_t> bytes;
        for (const Texel& t : grid.texels) {
            for (double v : t) {
                if (format == WGPUTextureFormat_RGBA16Float) {
                    const _Float16 h = static_cast<_Float16>(v);
                    uint8_t two[2];
                    std::memcpy(two, &h, 2);
                    bytes.insert(bytes.end(), two, two + 2);
                } else {
                    bytes.push_back(
                        static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)));
                }
            }
        }
        const uint32_t row = grid.width * (format == WGPUTextureFormat_RGBA16Float ? 8 : 4);
        auto written = gpu::write_texture(device, (*made)->texture.get(), bytes, row);
        EXPECT_TRUE(written) << written.error().message;
        return *made;
    }

    Grid read_grid(const GpuPicture& picture) {
        Grid out;
        auto back = gpu::read_texture(device, picture->texture.get());
        EXPECT_TRUE(back) << back.error().message;
        if (!back) {
            return out;
        }
        out = Grid(back->width, back->height);
        for (uint32_t y = 0; y < back->height; ++y) {
            for (uint32_t x = 0; x < back->width; ++x) {
                const uint8_t* p = back->pixel(x, y);
                for (int k = 0; k < 4; ++k) {
                    if (back->bytes_per_pixel == 8) {
                        _Float16 h;
                        std::memcpy(&h, p + 2 * k, 2);
                        out.at(x, y)[k] = static_cast<double>(h);
                    } else {
                        out.at(x, y)[k] = p[k] / 255.0;
                    }
                }
            }
        }
        return out;
    }

    // Straight sRGB bytes as the card samples them: linear colour, alpha as it is.
    static Grid linear_of(uint32_t width, uint32_t height,
                          const std::function<std::array<uint8_t, 4>(uint32_t, uint32_t)>& pixel) {
        Grid out(width, height);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const auto p = pixel(x, y);
                out.at(x, y) = {decode(p[0] / 255.0), decode(p[1] / 255.0), decode(p[2] / 255.0),
                                p[3] / 255.0};
            }
        }
        return out;
    }

    StateWords read_state(const MatteState& matte) {
        StateWords out;
        auto bytes = read_gpu_buffer(device, matte.state.get(), 80);
        EXPECT_TRUE(bytes) << bytes.error().message;
        if (bytes) {
            std::memcpy(out.w.data(), bytes->data(), 80);
        }
        return out;
    }

    void write_state(const MatteState& matte, const StateWords& words) {
        auto written =
            gpu::write_buffer(device, matte.state.get(), 0,
                              std::span(reinterpret_cast<const uint8_t*>(words.w.data()), 80));
        EXPECT_TRUE(written) << written.error().message;
    }

    void submit(const std::function<void(WGPUCommandEncoder)>& record) {
        auto commands = encoder();
        record(commands.get());
        const gpu::Procs& procs = device.procs();
        gpu::Owned buffer(procs.CommandEncoderFinish(commands.get(), nullptr),
                          procs.CommandBufferRelease);
        const WGPUCommandBuffer batch[] = {buffer.get()};
        auto submitted = device.submit(batch);
        EXPECT_TRUE(submitted) << submitted.error().message;
    }
};

// Every texel and channel within `tolerance` (plus a share of the value's size), the first few
// misses named.
inline void expect_grid_near(const Grid& got, const Grid& want, double tolerance,
                             const std::string& what) {
    ASSERT_EQ(got.width, want.width) << what;
    ASSERT_EQ(got.height, want.height) << what;
    size_t wrong = 0;
    for (uint32_t y = 0; y < want.height; ++y) {
        for (uint32_t x = 0; x < want.width; ++x) {
            for (int k = 0; k < 4; ++k) {
                const double g = got.at(int(x), int(y))[k];
                const double w = want.at(int(x), int(y))[k];
                if (!(std::abs(g - w) <= tolerance * (1 + std::abs(w))) && wrong++ < 5) {
                    ADD_FAILURE() << what << ": channel " << k << " at " << x << "," << y << " is "
                                  << g << ", not " << w;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0u) << what;
}

}  // namespace tandra::render::testing
