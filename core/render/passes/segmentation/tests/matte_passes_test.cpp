#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "matte_testing.h"

namespace tandra::render {
namespace {

using testing::Grid;
using testing::StateWords;

uint8_t scrambled(uint32_t x, uint32_t y, uint32_t k) {
    return static_cast<uint8_t>((x * 37 + y * 91 + k * 53 + x * y * 7) % 256);
}

// Values the texture holds exactly: halves, or bytes for the 8-bit masks.
Grid random_grid(uint32_t width, uint32_t height, uint32_t seed, bool bytes) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    Grid g(width, height);
    for (auto& t : g.texels) {
        for (double& v : t) {
            v = bytes ? std::round(unit(random) * 255) / 255
                      : static_cast<double>(static_cast<_Float16>(unit(random)));
        }
    }
    return g;
}

// An 8 x 8 grid over a 16 x 16 picture (one tap per cell, between four pixels); a 4 x 4 box mask
// and an 8 x 8 probe mask, so every sampled read of the passes falls on texel centres or corners.
struct FuseFixture : testing::MatteGpuFixture {
    std::shared_ptr<const SegmentNetwork> square = network_of(4, 4);
    std::shared_ptr<const SegmentNetwork> wide = network_of(8, 4);
    std::shared_ptr<const SegmentNetwork> probe = network_of(8, 8);
    std::shared_ptr<const SegmentationKit> kit;
    std::unique_ptr<MatteState> matte;

    FuseFixture(uint32_t width = 16, uint32_t height = 16, uint32_t longest = 8) {
        auto made_kit = make_segmentation_kit(device);
        EXPECT_TRUE(made_kit) << made_kit.error().message;
        kit = made_kit ? *made_kit : nullptr;
        if (!kit || !square || !wide || !probe) {
            return;
        }
        auto made = new_matte_state(device, *kit, {square, wide, probe}, width, height, longest);
        EXPECT_TRUE(made) << made.error().message;
        matte = made ? std::move(*made) : nullptr;
    }

    void run_passes(const MatteParams& params, WGPUTextureView picture, WGPUTextureView crop,
                    std::vector<MatteDispatch> dispatches) {
        auto written = write_matte_params(device, *matte, params);
        ASSERT_TRUE(written) << written.error().message;
        submit([&](WGPUCommandEncoder encoder) {
            record_matte_passes(device, *kit, *matte, encoder, picture, crop, dispatches);
        });
    }
};

TEST(MattePasses, TheFuseMatchesItsFormulaOnTheCard) {
    FuseFixture f;
    ASSERT_TRUE(f.matte);
    ASSERT_EQ(f.matte->work, (SegmentationSize{8, 8}));
    const auto pixel = [](uint32_t x, uint32_t y) {
        return std::array<uint8_t, 4>{scrambled(x, y, 0), scrambled(x, y, 1), scrambled(x, y, 2),
                                      static_cast<uint8_t>(x % 5 == 0 ? 0 : scrambled(x, y, 3))};
    };
    const GpuPicture picture = f.drawn(16, 16, pixel);
    const Grid picture_grid = testing::MatteGpuFixture::linear_of(16, 16, pixel);
    const Grid prev = random_grid(8, 8, 1, false);
    const Grid crop = random_grid(4, 4, 2, true);
    Grid probe = random_grid(8, 8, 3, true);
    probe.at(0u, 7u)[3] = 0.9;  // someone outside the box
    f.matte->planes[0] = f.texture_of(prev, WGPUTextureFormat_RGBA16Float);
    const GpuPicture crop_mask = f.texture_of(crop, WGPUTextureFormat_RGBA8Unorm);
    f.matte->probe_mask = f.texture_of(probe, WGPUTextureFormat_RGBA8Unorm);

    struct Row {
        std::string name;
        uint32_t flags;
        uint32_t alpha;
        MatteSettings settings;
    };
    MatteSettings still;
    still.motion = 0.5f;  // a slow blend
    still.trust = 0.25f;
    const uint32_t box = matte_has_prev | matte_crop_ran;
    const std::vector<Row> rows = {
        {"a first run: the probe as it is", matte_probe_ran | matte_temporal, 1, {}},
        {"a later whole run blends with the last",
         matte_probe_ran | matte_has_prev | matte_temporal,
         1,
         {}},
        {"a slow blend", matte_probe_ran | matte_has_prev | matte_temporal, 1, still},
        {"without the blend over time", matte_probe_ran | matte_has_prev, 1, {}},
        {"the box alone: nothing outside it", box | matte_temporal, 1, {}},
        {"the box and the probe, which counts who is outside", box | matte_probe_ran, 1, {}},
        {"the box and the probe shown outside", box | matte_probe_ran | matte_show_outside, 1, {}},
        {"straight alpha", matte_probe_ran | matte_has_prev | matte_temporal, 0, {}},
        {"no alpha", matte_probe_ran, 2, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StateWords state{initial_matte_state_words()};
        state.set_roi({0.25, 0.25, 0.75, 0.75});
        f.write_state(*f.matte, state);
        const MatteParams params =
            matte_params(row.settings, f.matte->work, {16, 16}, row.flags, 4, row.alpha);
        f.run_passes(params, picture->view.get(), crop_mask->view.get(), {{MattePass::fuse, 1, 1}});
        const Grid want = testing::matte_fuse(params, state, picture_grid, prev, crop, probe);
        testing::expect_grid_near(f.read_grid(f.matte->planes[1]), want, 2e-3, "the plane");
        EXPECT_EQ(f.read_state(*f.matte).w, state.w);
        EXPECT_EQ(state.w[StateWords::o_count] > 0,
                  (row.flags & box) == box && (row.flags & matte_probe_ran) != 0);
    }
}

// A picture at the grid's own size and one of five pixels a cell (three taps a side).
TEST(MattePasses, TheGuideAveragesThePictureOverEachCell) {
    for (const uint32_t side : {8u, 40u}) {
        SCOPED_TRACE(side);
        FuseFixture f(side, side, 8);
        ASSERT_TRUE(f.matte);
        const auto pixel = [](uint32_t x, uint32_t y) {
            return std::array<uint8_t, 4>{scrambled(x, y, 0), scrambled(y, x, 1), 120, 255};
        };
        const GpuPicture picture = f.drawn(side, side, pixel);
        const Grid probe = random_grid(8, 8, 5, true);
        f.matte->probe_mask = f.texture_of(probe, WGPUTextureFormat_RGBA8Unorm);
        StateWords state{initial_matte_state_words()};
        const MatteParams params =
            matte_params({}, f.matte->work, {side, side}, matte_probe_ran, 4, 1);
        f.run_passes(params, picture->view.get(), picture->view.get(), {{MattePass::fuse, 1, 1}});
        const Grid want = testing::matte_fuse(
            params, state, testing::MatteGpuFixture::linear_of(side, side, pixel), Grid(8, 8),
            Grid(4, 4), probe);
        testing::expect_grid_near(f.read_grid(f.matte->planes[1]), want, 3e-3, "the plane");
    }
}

// A person block of cells, and how `stats` and `roi` move the box from what they gather.
TEST(MattePasses, StatsAndRoiMoveTheBoxAsTheirFormulasSay) {
    struct Row {
        std::string name;
        std::function<double(uint32_t, uint32_t)> matte;
        std::array<double, 4> roi;
        uint32_t lost;
        std::array<uint32_t, 5> outside;  // o_min_x, o_min_y, o_max_x, o_max_y, o_count
        MatteSettings settings;
        bool seen;
    };
    const std::array<uint32_t, 5> nobody_outside = {0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0};
    MatteSettings loose;
    loose.margin = 0.5f;
    loose.shrink = 1;
    const auto block = [](uint32_t x, uint32_t y) {
        return x >= 10 && x <= 17 && y >= 4 && y <= 20 ? 0.9 : 0.05;
    };
    const auto none = [](uint32_t, uint32_t) { return 0.0; };
    const std::vector<Row> rows = {
        {"a person in the box", block, {0, 0, 1, 1}, 3, nobody_outside, {}, true},
        {"a person, wider margins and a full shrink",
         block,
         {0.1, 0.1, 0.9, 0.9},
         0,
         nobody_outside,
         loose,
         true},
        {"sixteen cells are someone",
         [](uint32_t x, uint32_t y) { return x < 4 && y < 4 ? 0.9 : 0.0; },
         {0.2, 0.3, 0.6, 0.7},
         0,
         nobody_outside,
         {},
         true},
        {"fifteen are too few: the first miss keeps the box",
         [](uint32_t x, uint32_t y) { return x < 3 && y < 5 ? 0.9 : 0.0; },
         {0.2, 0.3, 0.6, 0.7},
         0,
         nobody_outside,
         {},
         false},
        {"a second miss in a row lets the box go",
         none,
         {0.2, 0.3, 0.6, 0.7},
         1,
         nobody_outside,
         {},
         false},
        {"mostly unsure cells are nobody",
         [](uint32_t x, uint32_t) { return x < 20 ? 0.6 : 0.0; },
         {0.2, 0.3, 0.6, 0.7},
         0,
         nobody_outside,
         {},
         false},
        {"someone seen only outside the box",
         none,
         {0.4, 0.4, 0.6, 0.6},
         0,
         {2, 3, 6, 9, 40},
         {},
         true},
        {"too few outside: under one cell in a hundred",
         none,
         {0.4, 0.4, 0.6, 0.6},
         0,
         {2, 3, 6, 9, 7},
         {},
         false},
        {"a person inside and someone outside",
         block,
         {0.2, 0.1, 0.6, 0.9},
         0,
         {25, 1, 29, 3, 40},
         {},
         true},
    };
    FuseFixture f(320, 240, 32);
    ASSERT_TRUE(f.matte);
    ASSERT_EQ(f.matte->work, (SegmentationSize{32, 24}));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Grid plane(32, 24);
        for (uint32_t y = 0; y < 24; ++y) {
            for (uint32_t x = 0; x < 32; ++x) {
                plane.at(x, y)[3] = static_cast<double>(static_cast<_Float16>(row.matte(x, y)));
            }
        }
        f.matte->planes[1] = f.texture_of(plane, WGPUTextureFormat_RGBA16Float);
        StateWords state{initial_matte_state_words()};
        state.set_roi(row.roi);
        state.w[StateWords::lost] = row.lost;
        std::copy(row.outside.begin(), row.outside.end(), state.w.begin() + StateWords::o_min_x);
        f.write_state(*f.matte, state);
        const MatteParams params = matte_params(row.settings, f.matte->work, {320, 240}, 0, 40, 1);
        f.run_passes(params, f.matte->probe_mask->view.get(), f.matte->probe_mask->view.get(),
                     {{MattePass::stats, 2, 2}, {MattePass::roi, 1, 1}});
        testing::matte_stats(params, state, plane);
        testing::matte_roi(params, state);
        const StateWords got = f.read_state(*f.matte);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(got.roi(k), state.roi(k), 1e-5) << "edge " << k;
        }
        EXPECT_TRUE(std::equal(got.w.begin() + 4, got.w.end(), state.w.begin() + 4))
            << "the counters return to their start and `lost` counts the misses";
        EXPECT_EQ(got.w[StateWords::lost] == 0, row.seen);
    }
}

// A person on cells x 200 to 299, y 50 to 287 of the 512 x 288 grid of a 960 x 540 picture.
TEST(MattePasses, TheBoxClosesInOnAPersonRunByRun) {
    FuseFixture f(960, 540, 512);
    ASSERT_TRUE(f.matte);
    ASSERT_EQ(f.matte->work, (SegmentationSize{512, 288}));
    Grid plane(512, 288);
    for (uint32_t y = 50; y < 288; ++y) {
        for (uint32_t x = 200; x < 300; ++x) {
            plane.at(x, y)[3] = 1;
        }
    }
    f.matte->planes[1] = f.texture_of(plane, WGPUTextureFormat_RGBA16Float);
    const MatteParams params = matte_params({}, f.matte->work, {960, 540}, 0, 256, 1);
    const std::vector<MatteBox> want = {
        {0.0513f, 0, 0.9417f, 1}, {0.0871f, 0, 0.9009f, 1}, {0.1123f, 0, 0.8723f, 1}};
    for (const MatteBox& box : want) {
        f.run_passes(params, f.matte->probe_mask->view.get(), f.matte->probe_mask->view.get(),
                     {{MattePass::stats, 32, 18}, {MattePass::roi, 1, 1}});
        const StateWords got = f.read_state(*f.matte);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(got.roi(k), box[k], 1e-4) << "edge " << k;
        }
    }
}

TEST(MattePasses, TheGuidedFilterMatchesItsFormulaOnTheCard) {
    struct Row {
        std::string name;
        std::function<testing::Texel(uint32_t, uint32_t)> cell;
        uint32_t radius;
        float eps;
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    Grid noise(12, 10);
    for (auto& t : noise.texels) {
        for (double& v : t) {
            v = unit(random);
        }
    }
    const std::vector<Row> rows = {
        {"colours and a matte at random", [&](uint32_t x, uint32_t y) { return noise.at(x, y); }, 2,
         0.002f},
        {"a radius of 0 acts as 1", [&](uint32_t x, uint32_t y) { return noise.at(x, y); }, 0,
         0.002f},
        {"a radius of 20 acts as 8", [&](uint32_t x, uint32_t y) { return noise.at(x, y); }, 20,
         0.002f},
        {"a matte that follows the red",
         [](uint32_t x, uint32_t y) {
             const double r = (x * 7 + y * 3) % 11 / 10.0;
             return testing::Texel{r, 0.4, 0.1 * (y % 3), 0.2 + 0.6 * r};
         },
         3, 0.002f},
        {"one flat colour: the window's mean matte",
         [](uint32_t x, uint32_t y) {
             return testing::Texel{0.3, 0.5, 0.7, (x + y) % 2 ? 0.9 : 0.1};
         },
         1, 0.002f},
        {"flat and almost unregularised: singular",
         [](uint32_t x, uint32_t) {
             return testing::Texel{0.3, 0.5, 0.7, x < 6 ? 1.0 : 0.0};
         },
         2, 0},
    };
    FuseFixture f(12, 10, 12);
    ASSERT_TRUE(f.matte);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Grid plane(12, 10);
        for (uint32_t y = 0; y < 10; ++y) {
            for (uint32_t x = 0; x < 12; ++x) {
                for (int k = 0; k < 4; ++k) {
                    plane.at(x, y)[k] =
                        static_cast<double>(static_cast<_Float16>(row.cell(x, y)[k]));
                }
            }
        }
        f.matte->planes[1] = f.texture_of(plane, WGPUTextureFormat_RGBA16Float);
        MatteSettings settings;
        settings.radius = row.radius;
        settings.eps = row.eps;
        const MatteParams params = matte_params(settings, f.matte->work, {12, 10}, 0, 4, 1);
        f.run_passes(params, f.matte->probe_mask->view.get(), f.matte->probe_mask->view.get(),
                     {{MattePass::coef_a, 2, 2}, {MattePass::coef_b, 2, 2}});
        const Grid windows = f.read_grid(f.matte->windows);
        testing::expect_grid_near(windows, testing::matte_coef_a(params, plane), 2e-3, "windows");
        testing::expect_grid_near(f.read_grid(f.matte->coefficients),
                                  testing::matte_coef_b(params, windows), 1e-3, "coefficients");
    }
}

}  // namespace
}  // namespace tandra::render
