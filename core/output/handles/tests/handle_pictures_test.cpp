#include "output/handles/handle_pictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/channel.h"
#include "output/engine/encode_engine.h"
#include "output/handles/handle_end.h"
#include "output/handles/handle_start.h"
#include "tests/handle_test_support.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using engine_test::long_bound;

// An encode thread body that opens at once and passes every picture it takes on to the test.
struct PictureTaker {
    ChannelEnds<EncodePicture> seen = make_channel<EncodePicture>(16);

    EncodeParts parts() const {
        EncodeParts parts;
        parts.body = [seen = seen.sender](EncodeThreadArgs args) {
            if (!args.open_reply.try_send(OpenReply{})) {
                return;
            }
            while (auto picture = args.pictures.recv()) {
                (void)seen.try_send(std::move(*picture));
            }
        };
        parts.watch = [](std::shared_ptr<EncodeShared>, Receiver<std::monostate> stop) {
            while (stop.recv()) {
            }
        };
        parts.clock = std::make_shared<engine_test::CountingClock>();
        return parts;
    }

    EncodePicture next() {
        auto picture = seen.receiver.recv_timeout(long_bound);
        EXPECT_TRUE(picture);
        return picture ? std::move(*picture) : EncodePicture{};
    }
};

OutputHandle picture_handle(const PictureTaker& taker) {
    auto handle = start_encode_handle(EncodeSettings{}, taker.parts());
    EXPECT_TRUE(handle) << (handle ? "" : fmt_output_error(handle.error()));
    return handle ? std::move(*handle) : OutputHandle{};
}

PicturePixels picture_bytes(std::vector<uint8_t> values) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(values));
}

// A card picture is never looked into on this road; any address stands for one.
std::shared_ptr<const CardPicture> card_picture(const std::shared_ptr<int>& owner) {
    return {owner, reinterpret_cast<const CardPicture*>(owner.get())};
}

TEST(HandlePictures, AnRgbaPictureReachesTheEncodeAsItWasGiven) {
    PictureTaker taker;
    OutputHandle handle = picture_handle(taker);
    const auto made = std::chrono::steady_clock::time_point(5s);
    const PicturePixels rgba = picture_bytes({1, 2, 3, 4});
    offer_rgba_picture(handle, 17, rgba, made);
    const EncodePicture picture = taker.next();
    EXPECT_TRUE(picture.cards.empty());
    EXPECT_EQ(picture.made_at, made);
    EXPECT_EQ(picture.pixels, rgba);
    EXPECT_EQ(picture.index, 17u);
    EXPECT_FALSE(picture.nv12);
    finish_output(std::move(handle));
}

TEST(HandlePictures, AnNv12PictureIsMarkedNv12) {
    PictureTaker taker;
    OutputHandle handle = picture_handle(taker);
    const PicturePixels nv12 = picture_bytes({9, 9, 9});
    offer_nv12_picture(handle, 3, nv12, std::nullopt);
    const EncodePicture picture = taker.next();
    EXPECT_TRUE(picture.cards.empty());
    EXPECT_FALSE(picture.made_at);
    EXPECT_EQ(picture.pixels, nv12);
    EXPECT_EQ(picture.index, 3u);
    EXPECT_TRUE(picture.nv12);
    finish_output(std::move(handle));
}

TEST(HandlePictures, ACardPictureWithoutPixelsCarriesAnEmptyBuffer) {
    PictureTaker taker;
    OutputHandle handle = picture_handle(taker);
    const auto owner = std::make_shared<int>(0);
    const auto card = card_picture(owner);
    offer_card_picture(handle, 8, std::nullopt, {card}, std::nullopt);
    EncodePicture picture = taker.next();
    ASSERT_EQ(picture.cards.size(), 1u);
    EXPECT_EQ(picture.cards[0], card);
    ASSERT_TRUE(picture.pixels);
    EXPECT_TRUE(picture.pixels->empty());
    EXPECT_EQ(picture.index, 8u);
    EXPECT_TRUE(picture.nv12);

    const PicturePixels nv12 = picture_bytes({7});
    offer_card_picture(handle, 9, nv12, {card}, std::nullopt);
    picture = taker.next();
    EXPECT_EQ(picture.pixels, nv12);
    EXPECT_TRUE(picture.nv12);
    finish_output(std::move(handle));
}

TEST(HandlePictures, PicturesOfferedToAFinishedEncodeGoNowhere) {
    PictureTaker taker;
    auto handle = start_encode_handle(EncodeSettings{}, taker.parts());
    ASSERT_TRUE(handle);
    EXPECT_EQ(stop_encode(handle->encode), StopOutcome::Joined);
    offer_rgba_picture(*handle, 1, picture_bytes({1}), std::nullopt);
    EXPECT_FALSE(taker.seen.receiver.try_recv());
}

}  // namespace
}  // namespace tandra::output
