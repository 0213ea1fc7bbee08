#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "matte_testing.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

using testing::Grid;
using testing::StateWords;

struct RunFixture : testing::MatteGpuFixture {
    std::shared_ptr<const SegmentNetwork> square = network_of(4, 4);
    std::shared_ptr<const SegmentNetwork> wide = network_of(8, 4);
    // At the grid's size, so the whole-picture mask is read at its texel centres.
    std::shared_ptr<const SegmentNetwork> probe;
    std::shared_ptr<const SegmentationKit> kit;
    std::unique_ptr<MatteState> matte;

    // Pictures of `side` x `side`, on a grid of the same size.
    explicit RunFixture(uint32_t side = 16) : probe(network_of(side, side)) {
        auto made_kit = make_segmentation_kit(device);
        EXPECT_TRUE(made_kit) << made_kit.error().message;
        kit = made_kit ? *made_kit : nullptr;
        if (!kit || !square || !wide || !probe) {
            return;
        }
        auto made = new_matte_state(device, *kit, networks(), side, side, 512);
        EXPECT_TRUE(made) << made.error().message;
        matte = made ? std::move(*made) : nullptr;
    }

    MatteNetworks networks() const { return {square, wide, probe}; }

    Result<void> run(const GpuPicture& picture, const MatteSettings& settings) {
        Result<void> ran;
        submit([&](WGPUCommandEncoder encoder) {
            ran = run_segmentation(*matte, device, encoder, *kit, networks(), picture->view.get(),
                                   1, settings);
        });
        return ran;
    }
};

std::array<uint8_t, 4> red_or_blue(bool red) {
    return red ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 255, 255};
}

// The picture averaged over network pixel (x, y) of cells `cx` x `cy` from (x0, y0), one tap
// per two pixels of a `side`-pixel square picture, 1 to 6 a side: the network's input, linear.
testing::Texel box_average(const Grid& picture, double x0, double y0, double cx, double cy,
                           uint32_t x, uint32_t y) {
    const int nx = int(std::clamp(std::ceil(cx * picture.width / 2), 1.0, 6.0));
    const int ny = int(std::clamp(std::ceil(cy * picture.height / 2), 1.0, 6.0));
    testing::Texel sum{};
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const testing::Texel t =
                picture.sample(x0 + (x + (i + 0.5) / nx) * cx, y0 + (y + (j + 0.5) / ny) * cy);
            for (int k = 0; k < 4; ++k) {
                sum[k] += t[k] / (nx * ny);
            }
        }
    }
    return sum;
}

// Four network pixels a side over a 16 x 16 picture of distinct opaque colours.
TEST(SegmentRegion, TheNetworkSeesTheBoxItsStateHolds) {
    RunFixture f;
    ASSERT_TRUE(f.square);
    const auto pixel = [](uint32_t x, uint32_t y) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(15 * x), static_cast<uint8_t>(15 * y),
                                      static_cast<uint8_t>((x * y * 9) % 256), 255};
    };
    const GpuPicture picture = f.drawn(16, 16, pixel);
    const Grid linear = testing::MatteGpuFixture::linear_of(16, 16, pixel);
    struct Row {
        std::string name;
        std::array<float, 4> state;
        bool region;
        std::array<double, 4> seen;
    };
    const std::vector<Row> rows = {
        {"the region", {0.25f, 0.5f, 0.75f, 1}, true, {0.25, 0.5, 0.75, 1}},
        {"the whole picture, whatever the state holds",
         {0.25f, 0.5f, 0.75f, 1},
         false,
         {0, 0, 1, 1}},
        {"a region of the whole picture", {0, 0, 1, 1}, true, {0, 0, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto state = gpu::create_buffer(f.device, "region", 80,
                                        WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst);
        ASSERT_TRUE(state) << state.error().message;
        ASSERT_TRUE(
            gpu::write_buffer(f.device, state->get(), 0,
                              std::span(reinterpret_cast<const uint8_t*>(row.state.data()), 16)));
        auto mask = make_segment_mask(f.device, *f.square);
        ASSERT_TRUE(mask) << mask.error().message;
        f.submit([&](WGPUCommandEncoder encoder) {
            f.square->record_region(encoder, picture->view.get(), 2, state->get(), row.region,
                                    (*mask)->view.get());
        });
        auto values = read_segment_values(f.device, *f.square);
        ASSERT_TRUE(values) << values.error().message;
        const Grid given = f.read_grid(*mask);
        // One tap per two picture pixels: every tap falls between four pixels.
        const double cx = (row.seen[2] - row.seen[0]) / 4;
        const double cy = (row.seen[3] - row.seen[1]) / 4;
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 4; ++x) {
                const testing::Texel sum =
                    box_average(linear, row.seen[0], row.seen[1], cx, cy, x, y);
                for (uint32_t c = 0; c < 3; ++c) {
                    const double want = testing::srgb_encode(sum[c]);
                    const float got = (*values)[c * 16 + y * 4 + x];
                    EXPECT_NEAR(got, want, 2e-3) << "channel " << c << " at " << x << "," << y;
                    // The mask keeps the picture the network saw beside the person.
                    EXPECT_NEAR(given.at(int(x), int(y))[c], got, 0.5 / 255 + 1e-6);
                }
            }
        }
    }
}

bool mapped(gpu::Device& device, const MattePeekSlot& slot) {
    return poll_until([&] {
        device.poll();
        return slot.status && slot.status->load() != peek_pending;
    });
}

// Two runs: each writes the plane the other reads, and the second blends with the first.
TEST(MatteRuns, EachRunWritesTheOtherPlaneAndMarksItNewer) {
    RunFixture f;
    ASSERT_TRUE(f.matte);
    ASSERT_EQ(f.matte->work, (SegmentationSize{16, 16}));
    const auto left = [](uint32_t x, uint32_t y) { return red_or_blue(x < 5 && y < 6); };
    const auto right = [](uint32_t x, uint32_t y) { return red_or_blue(x >= 6 && y > 3); };
    const MatteSettings settings;

    ASSERT_TRUE(f.run(f.drawn(16, 16, left), settings));
    EXPECT_EQ(f.matte->course.plane, 1u);
    EXPECT_EQ(f.matte->course.runs, 1u);
    const Grid first_mask = f.read_grid(f.matte->probe_mask);
    const Grid first = f.read_grid(f.matte->planes[1]);
    MatteParams params =
        matte_params(settings, {16, 16}, {16, 16}, matte_probe_ran | matte_temporal, 4, 1);
    StateWords state{initial_matte_state_words()};
    const Grid picture_one = testing::MatteGpuFixture::linear_of(16, 16, left);
    testing::expect_grid_near(
        first,
        testing::matte_fuse(params, state, picture_one, Grid(16, 16), Grid(4, 4), first_mask), 2e-3,
        "the first run's matte: the whole-picture mask as it is");
    testing::expect_grid_near(f.read_grid(f.matte->coefficients),
                              testing::matte_coef_b(params, testing::matte_coef_a(params, first)),
                              3e-3, "the first run's coefficients");
    // The box followed the person from the plane just written.
    testing::matte_stats(params, state, first);
    testing::matte_roi(params, state);
    const StateWords after_first = f.read_state(*f.matte);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(after_first.roi(k), state.roi(k), 1e-5) << "edge " << k;
    }
    EXPECT_LT(after_first.roi(2), 0.9f) << "the box closed in on the person";

    ASSERT_TRUE(f.run(f.drawn(16, 16, right), settings));
    EXPECT_EQ(f.matte->course.plane, 0u);
    EXPECT_EQ(f.matte->course.runs, 2u);
    const Grid second_mask = f.read_grid(f.matte->probe_mask);
    // The CPU's box still covers the whole picture (its read-back lags), so this is a whole run.
    params.flags |= matte_has_prev;
    const Grid picture_two = testing::MatteGpuFixture::linear_of(16, 16, right);
    testing::expect_grid_near(
        f.read_grid(f.matte->planes[0]),
        testing::matte_fuse(params, state, picture_two, first, Grid(4, 4), second_mask), 2e-3,
        "the second run's matte, blended with the first");
    testing::expect_grid_near(f.read_grid(f.matte->planes[1]), first, 0,
                              "the older matte is kept as it was");
    EXPECT_TRUE(f.device.take_uncaptured_errors().empty());
}

// Once the box read back from the card is small, a run looks only at the box: the square
// network sees the box the card holds, and the matte inside it comes from that network's mask.
TEST(MatteRuns, ASmallBoxReadBackTurnsTheNextRunToTheBox) {
    RunFixture f(32);
    ASSERT_TRUE(f.matte);
    const auto person = [](uint32_t x, uint32_t y) { return red_or_blue(x < 6 && y < 6); };
    const GpuPicture picture = f.drawn(32, 32, person);
    MatteSettings settings;
    settings.temporal = false;  // the matte is the masks as they are
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(f.run(picture, settings));
        EXPECT_EQ(f.matte->course.box, whole_matte_box) << "the box read back lags";
        ASSERT_TRUE(mapped(f.device, f.matte->peeks[0]));
    }
    const StateWords before = f.read_state(*f.matte);  // the box the card holds now
    const Grid previous = f.read_grid(f.matte->planes[0]);
    ASSERT_TRUE(f.run(picture, settings));
    const MatteBox box = f.matte->course.box;
    ASSERT_LE((box[2] - box[0]) * (box[3] - box[1]), 0.7f) << "the box of the first run came back";
    EXPECT_EQ(f.matte->course.plane, 1u);

    // The square network saw the box: its mask holds the picture over it.
    const Grid crop = f.read_grid(f.matte->square_mask);

    const Grid linear = testing::MatteGpuFixture::linear_of(32, 32, person);
    const double x0 = before.roi(0), y0 = before.roi(1);
    const double cx = (before.roi(2) - x0) / 4, cy = (before.roi(3) - y0) / 4;
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const testing::Texel t = box_average(linear, x0, y0, cx, cy, x, y);
            for (int c = 0; c < 3; ++c) {
                // The card weighs 8-bit texels with weights of its own rounding.
                EXPECT_NEAR(crop.at(int(x), int(y))[c], testing::srgb_encode(t[c]), 6e-3)
                    << "channel " << c << " at " << x << "," << y;
            }
        }
    }
    StateWords state = before;
    const MatteParams params =
        matte_params(settings, {32, 32}, {32, 32}, matte_has_prev | matte_crop_ran, 4, 1);
    testing::expect_grid_near(
        f.read_grid(f.matte->planes[1]),
        testing::matte_fuse(params, state, linear, previous, crop, Grid(32, 32)), 6e-3,
        "inside the box the box network's mask, outside nothing");
}

TEST(MattePeeks, TheBoxIsReadBackWithoutWaitingAndOnlyABelievableOneIsTaken) {
    RunFixture f;
    ASSERT_TRUE(f.matte);
    MatteState& matte = *f.matte;
    StateWords state{initial_matte_state_words()};
    state.set_roi({0.2, 0.3, 0.6, 0.7});
    f.write_state(matte, state);

    take_matte_peeks(f.device, matte);
    ASSERT_TRUE(matte.peeks[0].status);
    EXPECT_FALSE(matte.peeks[1].status);
    EXPECT_EQ(matte.course.box, whole_matte_box) << "nothing answered yet";
    ASSERT_TRUE(mapped(f.device, matte.peeks[0]));
    EXPECT_EQ(matte.peeks[0].status->load(), peek_mapped);

    // The answer is taken, its slot freed and used again at once.
    state.set_roi({0.2, 0.2, 0.2, 0.6});  // empty: not believed
    f.write_state(matte, state);
    take_matte_peeks(f.device, matte);
    EXPECT_EQ(matte.course.box, (MatteBox{0.2f, 0.3f, 0.6f, 0.7f}));
    ASSERT_TRUE(matte.peeks[0].status);
    EXPECT_FALSE(matte.peeks[1].status);
    ASSERT_TRUE(mapped(f.device, matte.peeks[0]));
    take_matte_peeks(f.device, matte);
    EXPECT_EQ(matte.course.box, (MatteBox{0.2f, 0.3f, 0.6f, 0.7f}));

    // With both slots waiting nothing new is asked for.
    ASSERT_TRUE(mapped(f.device, matte.peeks[0]));
    take_matte_peeks(f.device, matte);
    const auto waiting = std::make_shared<std::atomic<uint32_t>>(peek_pending);
    const auto other = std::make_shared<std::atomic<uint32_t>>(peek_pending);
    matte.peeks[0].status = waiting;
    matte.peeks[1].status = other;
    take_matte_peeks(f.device, matte);
    EXPECT_EQ(matte.peeks[0].status, waiting);
    EXPECT_EQ(matte.peeks[1].status, other);
}

TEST(MattePeeks, WithoutTrackingNothingIsReadBackAndTheWholePictureStays) {
    RunFixture f;
    ASSERT_TRUE(f.matte);
    MatteSettings settings;
    settings.track = false;
    const GpuPicture picture =
        f.drawn(16, 16, [](uint32_t x, uint32_t) { return red_or_blue(x < 4); });
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(f.run(picture, settings));
        f.device.poll();
    }
    EXPECT_FALSE(f.matte->peeks[0].status);
    EXPECT_FALSE(f.matte->peeks[1].status);
    EXPECT_EQ(f.matte->course.box, whole_matte_box);
    const StateWords state = f.read_state(*f.matte);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(state.roi(k), whole_matte_box[k]);
    }
}

}  // namespace
}  // namespace tandra::render
