// The main canvas's pictures of a delivered frame offered to the NDI outputs: each output takes
// the first picture of its own size and length, and a frame only NDI took still counts as an
// output frame.

#include "clock/delivery/ndi_picture_send.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clock_fakes.h"
#include "clock/delivery/frame_delivery.h"
#include "output/ndi_picture_output.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;

class KeptNdiPictures final : public output::NdiPictureOutput {
  public:
    KeptNdiPictures(uint32_t w, uint32_t h) : w_(w), h_(h) {}
    uint32_t width() const override { return w_; }
    uint32_t height() const override { return h_; }
    bool send_picture(std::shared_ptr<const std::vector<uint8_t>> picture, bool nv12) override {
        sent.push_back({std::move(picture), nv12});
        return !stopped;
    }
    struct Sent {
        SharedPicture picture;
        bool nv12 = false;
    };
    std::vector<Sent> sent;
    bool stopped = false;

  private:
    uint32_t w_;
    uint32_t h_;
};

SharedPicture picture_of(uint64_t length, uint8_t value = 0) {
    return std::make_shared<const std::vector<uint8_t>>(length, value);
}

TEST(NdiPictureSend, APictureFitsAnOutputOfItsSizeInEitherForm) {
    struct Case {
        std::string name;
        NdiOffer offer;
        uint32_t width;
        uint32_t height;
        bool fits;
    };
    const std::vector<Case> cases{
        {"BGRA of the output's size", {picture_of(64 * 36 * 4), {64, 36}}, 64, 36, true},
        {"NV12 of the output's even size", {picture_of(64 * 36 * 3 / 2), {64, 36}}, 64, 36, true},
        {"NV12 length for odd sides", {picture_of(63 * 35 * 3 / 2), {63, 35}}, 63, 35, false},
        {"BGRA of odd sides", {picture_of(63 * 35 * 4), {63, 35}}, 63, 35, true},
        {"another size", {picture_of(32 * 18 * 4), {32, 18}}, 64, 36, false},
        {"a length of neither form", {picture_of(64 * 36 * 4 - 1), {64, 36}}, 64, 36, false},
        {"no picture", {nullptr, {64, 36}}, 64, 36, false},
        {"an output of no size", {picture_of(0), {0, 0}}, 0, 0, false},
        // 65536 x 65536 x 4 is 0 in 32 bits: an empty picture must not pass for it.
        {"a length that wraps in 32 bits", {picture_of(0), {65536, 65536}}, 65536, 65536, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ndi_picture_fits(c.offer, c.width, c.height), c.fits) << c.name;
    }
}

struct NdiRig {
    NdiRig() { rig.link(0, 0); }
    std::shared_ptr<KeptNdiPictures> add_output(uint32_t w, uint32_t h) {
        auto out = std::make_shared<KeptNdiPictures>(w, h);
        rig.shared.ndi_pictures.lenient()->push_back(out);
        return out;
    }
    // A frame with the main drawing at 64 x 36 (BGRA) and a further NV12 picture at 32 x 18.
    PendingFrame frame() {
        PendingFrame f;
        f.snapshot = rig.feed->snapshot;
        DrawnFrame main;
        main.width = 64;
        main.height = 36;
        main.stride = 64 * 4;
        main.pixels.assign(64 * 36 * 4, 1);
        f.main = PendingMain{.slot = {.ticket = {}, .frame = std::move(main), .failed = false},
                             .encode_size = {64, 36},
                             .mailbox_wanted = false,
                             .preview_size = {},
                             .mailbox_flag = false};
        DrawnFrame extra;
        extra.width = 32;
        extra.height = 18;
        extra.stride = 32 * 4;
        extra.pixels.assign(32 * 18 * 4, 2);
        extra.encode_picture = picture_of(32 * 18 * 3 / 2, 3);
        f.extra_pictures.push_back(
            {{32, 18}, {.ticket = {}, .frame = std::move(extra), .failed = false}});
        return f;
    }
    bool deliver() {
        PendingFrame f = frame();
        return deliver_frame(rig.shared, f, {}, rig.deadline()).has_value();
    }
    uint64_t output_frames() { return rig.shared.stats.lenient()->output_frames; }

    ClockRig rig;
};

TEST(NdiPictureSend, EachOutputIsSentThePictureOfItsSizeAndTheFrameCountsAsAnOutputFrame) {
    NdiRig r;
    auto full = r.add_output(64, 36);
    auto small = r.add_output(32, 18);
    auto other = r.add_output(16, 9);
    ASSERT_TRUE(r.deliver());
    ASSERT_EQ(full->sent.size(), 1u);
    EXPECT_EQ(full->sent[0].picture->size(), 64u * 36 * 4);
    EXPECT_FALSE(full->sent[0].nv12);
    ASSERT_EQ(small->sent.size(), 1u);
    EXPECT_EQ(small->sent[0].picture->front(), 3);  // the further picture's NV12 form
    EXPECT_TRUE(small->sent[0].nv12);
    EXPECT_TRUE(other->sent.empty());
    EXPECT_EQ(r.output_frames(), 1u);
}

TEST(NdiPictureSend, PicturesNoOutputTookAreNoOutputFrame) {
    NdiRig r;
    auto other = r.add_output(16, 9);
    ASSERT_TRUE(r.deliver());
    EXPECT_TRUE(other->sent.empty());
    EXPECT_EQ(r.output_frames(), 0u);
    auto stopped = r.add_output(64, 36);
    stopped->stopped = true;
    ASSERT_TRUE(r.deliver());
    EXPECT_EQ(stopped->sent.size(), 1u);
    EXPECT_EQ(r.output_frames(), 0u);
}

}  // namespace
}  // namespace tandra::clock
