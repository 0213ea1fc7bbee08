#include "clock/delivery/encode_group.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tandra::clock {
namespace {

class FakeEncoder final : public EncoderPort {
  public:
    TextureRequest texture_request() override {
        ++requests_asked;
        return request;
    }
    void send_frame(EncoderFrame frame) override { frames.push_back(std::move(frame)); }
    void send_textures(std::vector<SharedTexture> textures, GridInstant pts,
                       uint64_t index) override {
        frames.push_back({std::move(textures), pts, nullptr, index, true});
        ++texture_repeats;
    }

    TextureRequest request;
    int requests_asked = 0;
    int texture_repeats = 0;
    std::vector<EncoderFrame> frames;
};

SharedPicture bytes(size_t n, uint8_t value = 1) {
    return std::make_shared<const std::vector<uint8_t>>(n, value);
}

struct GroupRig {
    explicit GroupRig(uint32_t width = 63, uint32_t height = 35, uint64_t divisor = 1) {
        EncodeGroup group;
        group.encoder = encoder;
        group.width = width;
        group.height = height;
        group.divisor = divisor;
        *slot.lenient() = group;
    }
    EncodeGroup group() { return **slot.lenient(); }
    // A frame with a fresh picture of the group's size.
    bool feed(uint64_t frame_no, uint64_t marker, bool animating = false) {
        snapshot.program_marker = marker;
        snapshot.animating = animating;
        const EncodeGroup g = group();
        std::vector<PictureOffer> offers{
            {{}, {g.width, g.height}, bytes(expected_picture_length(g))}};
        return feed_encode_group(slot, snapshot, frame_no, {}, offers, spot);
    }

    std::shared_ptr<FakeEncoder> encoder = std::make_shared<FakeEncoder>();
    GroupSlot slot{"recording"};
    TickSnapshot snapshot{};
    int spot_draws = 0;
    SpotDrawer spot = [this](uint32_t w, uint32_t h, bool nv12) -> Result<SharedPicture> {
        ++spot_draws;
        return bytes(uint64_t{w} * h * (nv12 ? 3 : 8) / 2, 9);
    };
};

TEST(EncodeGroup, ADivisorOfTwoFromFrameElevenTakesEveryOtherFrameAndSkippedFramesStayOffGrid) {
    GroupRig rig(63, 35, 2);
    std::vector<uint64_t> taken;
    std::vector<uint64_t> indexes;
    for (uint64_t frame : {11u, 12u, 13u, 16u, 17u}) {
        const EncodeGroup before = rig.group();
        if (rig.feed(frame, frame)) {
            taken.push_back(frame);
            indexes.push_back(rig.encoder->frames.back().index);
        } else {
            EXPECT_EQ(rig.group().next_index, before.next_index) << frame;
            EXPECT_EQ(rig.group().last_frame, before.last_frame) << frame;
        }
    }
    EXPECT_EQ(taken, (std::vector<uint64_t>{11, 13, 17}));
    EXPECT_EQ(indexes, (std::vector<uint64_t>{0, 1, 3}));
    rig.snapshot.program_marker = 99;
    EXPECT_FALSE(group_takes_frame(rig.slot, rig.snapshot, 18));
    EXPECT_EQ(group_takes_frame(rig.slot, rig.snapshot, 19), (FrameSize{63, 35}));
}

TEST(EncodeGroup, ARebaseStartsTheCountAtTheNextFedFrameWithoutAGapInIndexes) {
    GroupRig rig(63, 35, 3);
    {
        auto g = rig.slot.lenient();
        (*g)->first_frame = 2;
        (*g)->next_index = 40;
        (*g)->rebase = true;
    }
    ASSERT_TRUE(rig.feed(7, 1));
    ASSERT_TRUE(rig.feed(10, 2));
    ASSERT_EQ(rig.encoder->frames.size(), 2u);
    EXPECT_EQ(rig.encoder->frames[0].index, 40u);
    EXPECT_EQ(rig.encoder->frames[1].index, 41u);
    EXPECT_EQ(rig.group().first_frame, 7u);
}

TEST(EncodeGroup, AStillPictureIsRepeatedAndNotAskedForAgain) {
    GroupRig rig;
    ASSERT_TRUE(rig.feed(1, 5));
    rig.snapshot.program_marker = 5;
    EXPECT_FALSE(group_takes_frame(rig.slot, rig.snapshot, 2));
    rig.snapshot.animating = true;
    EXPECT_EQ(group_takes_frame(rig.slot, rig.snapshot, 2), (FrameSize{63, 35}));
    rig.snapshot.animating = false;
    ASSERT_TRUE(feed_encode_group(rig.slot, rig.snapshot, 2, {}, {}, rig.spot));
    EXPECT_EQ(rig.spot_draws, 0);
    EXPECT_EQ(rig.encoder->frames[1].picture, rig.encoder->frames[0].picture);
    EXPECT_EQ(rig.encoder->frames[1].index, 1u);
}

TEST(EncodeGroup, AnOfferOfTheRightSizeWithTheWrongLengthIsIgnored) {
    GroupRig rig;
    rig.snapshot.program_marker = 3;
    const std::vector<PictureOffer> offers{{{}, {63, 35}, bytes(63 * 35 * 3 / 2)}};
    ASSERT_TRUE(feed_encode_group(rig.slot, rig.snapshot, 1, {}, offers, rig.spot));
    EXPECT_EQ(rig.spot_draws, 1);
    EXPECT_EQ(rig.encoder->frames[0].picture->size(), 63u * 35 * 4);
    EXPECT_FALSE(rig.encoder->frames[0].nv12);
    // Nothing to repeat under a new marker and nothing drawn: the frame is not sent.
    rig.snapshot.program_marker = 4;
    EXPECT_FALSE(feed_encode_group(rig.slot, rig.snapshot, 2, {}, offers, {}));
    EXPECT_EQ(rig.group().next_index, 1u);
}

TEST(EncodeGroup, AnOddSideTakesBgraAndNeverAsksForTextures) {
    GroupRig rig(63, 36);
    rig.encoder->request = {textures_alone_mode, {{63, 36}}};
    ASSERT_TRUE(rig.feed(1, 1));
    EXPECT_EQ(rig.encoder->requests_asked, 0);
    EXPECT_EQ(rig.encoder->frames[0].picture->size(), 63u * 36 * 4);
    EXPECT_TRUE(rig.encoder->frames[0].textures.empty());
}

TEST(EncodeGroup, TexturesAloneAreSentWithAnEmptyPictureAndRepeatedWhileStill) {
    GroupRig rig(64, 36);
    rig.encoder->request = {textures_alone_mode, {{64, 36}, {32, 18}}};
    auto handle = std::make_shared<int>(1);
    const std::vector<PictureOffer> offers{
        {{{32, 18, handle}, {64, 36, handle}}, {64, 36}, nullptr}};
    rig.snapshot.program_marker = 8;
    ASSERT_TRUE(feed_encode_group(rig.slot, rig.snapshot, 1, {}, offers, rig.spot));
    ASSERT_EQ(rig.encoder->frames.size(), 1u);
    EXPECT_FALSE(rig.encoder->frames[0].picture);
    ASSERT_EQ(rig.encoder->frames[0].textures.size(), 2u);
    EXPECT_EQ(rig.encoder->frames[0].textures[0].width, 64u);
    EXPECT_EQ(rig.encoder->frames[0].textures[1].width, 32u);
    EXPECT_TRUE(rig.encoder->frames[0].nv12);
    EXPECT_FALSE(group_takes_frame(rig.slot, rig.snapshot, 2));
    ASSERT_TRUE(feed_encode_group(rig.slot, rig.snapshot, 2, {}, {}, rig.spot));
    EXPECT_EQ(rig.encoder->texture_repeats, 1);
    EXPECT_EQ(rig.spot_draws, 0);
}

TEST(EncodeGroup, AHugeSizeNeverMatchesAPictureWhoseLengthWrappedInThirtyTwoBits) {
    GroupRig rig(65536, 16385);  // BGRA: 2^32 + 2^18 bytes, 2^18 in 32 bits
    EXPECT_EQ(expected_picture_length(rig.group()), 65536ull * 16385 * 4);
    const std::vector<PictureOffer> offers{{{}, {65536, 16385}, bytes(uint64_t{1} << 18)}};
    EXPECT_FALSE(feed_encode_group(rig.slot, rig.snapshot, 1, {}, offers, {}));
    EXPECT_TRUE(rig.encoder->frames.empty());
}

TEST(EncodeGroup, ADivisorOfZeroTakesEveryFrameInsteadOfDividingByZero) {
    GroupRig rig(63, 35, 0);
    ASSERT_TRUE(rig.feed(5, 1));
    ASSERT_TRUE(rig.feed(6, 2));
    EXPECT_EQ(rig.encoder->frames[1].index, 1u);
}

TEST(EncodeGroup, ABrokenSlotFailsAsGroupWhateverTheSlot) {
    GroupRig rig;
    try {
        auto held = rig.slot.strict();
        throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
    try {
        (void)group_takes_frame(rig.slot, rig.snapshot, 1);
        FAIL() << "a broken slot was used";
    } catch (const BrokenLock& broken) {
        EXPECT_EQ(std::string(broken.what()).rfind("group:", 0), 0u) << broken.what();
    }
}

}  // namespace
}  // namespace tandra::clock
