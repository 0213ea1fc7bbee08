#include "output/encoder_choice/card_encodes.h"

#include <gtest/gtest.h>

namespace tandra::output {
namespace {

EncodeCard card_named(std::string name) {
    EncodeCard card;
    card.name = std::move(name);
    card.vendor = 0x10DE;
    card.device = 0x2204;
    card.pci = "01:00.0";
    card.encoder = "h264_nvenc";
    return card;
}

TEST(CardEncodes, EachEncodeOnACardIsListedUntilItEnds) {
    EXPECT_TRUE(running_card_encodes().empty());
    CardEncodeRegistration none = register_card_encode(std::nullopt, "x264");
    EXPECT_FALSE(none.registered());
    EXPECT_TRUE(running_card_encodes().empty());

    CardEncodeRegistration first = register_card_encode(card_named("one"), "h264_nvenc");
    EXPECT_EQ(first.id(), 1u) << "ids count from 1 in a run";
    std::optional<CardEncodeRegistration> second =
        register_card_encode(card_named("one"), "h264_nvenc");
    CardEncodeRegistration third = register_card_encode(card_named("two"), "h264_vaapi");
    EXPECT_NE(second->id(), first.id());
    ASSERT_EQ(running_card_encodes().size(), 3u);
    EXPECT_EQ(running_card_encodes()[2],
              (RunningEncode{gpu::AdapterId{"two", 0x10DE, 0x2204, "01:00.0", std::nullopt},
                             "h264_vaapi"}));
    second.reset();
    const std::vector<RunningEncode> left = running_card_encodes();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].card.name, "one");
    EXPECT_EQ(left[1].card.name, "two");

    CardEncodeRegistration moved = std::move(third);
    EXPECT_FALSE(third.registered());  // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_EQ(running_card_encodes().size(), 2u);
    moved = CardEncodeRegistration();
    EXPECT_EQ(running_card_encodes().size(), 1u);
}

}  // namespace
}  // namespace tandra::output
