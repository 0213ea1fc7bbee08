#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <optional>
#include <string>

#include "chat/image_store.h"
#include "chat/pictures/badge_pictures.h"

namespace tandra::chat {
namespace {

std::array<uint8_t, 4> badge_pixel(const ChatImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = &image.frames[0].pixels[(size_t{y} * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

constexpr const char* kick_names[] = {"og",         "vip",        "bot",        "staff",
                                      "founder",    "sidekick",   "verified",   "moderator",
                                      "sub_gifter", "subscriber", "broadcaster"};
constexpr const char* orbisk_names[] = {"broadcaster", "staff-quorel", "staff-mirel", "staff-tolve",
                                        "staff",       "moderator",    "vip",         "gifter",
                                        "plenk",       "colab",        "bot"};

TEST(BadgePictures, EveryBadgeAddressTheChatMakesResolvesInTheStore) {
    std::atomic<uint64_t> generation{0};
    ChatImageStore images(generation, {});
    std::vector<std::string> addresses;
    for (const char* name : kick_names) {
        const std::optional<std::string> address = kick_badge_address(name);
        ASSERT_TRUE(address) << name;
        addresses.push_back(*address);
    }
    for (const char* name : orbisk_names) {
        addresses.push_back(*orbisk_badge_address(name));
    }
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(images.failed(address));
        const auto picture = images.get(address);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, builtin_picture_side);
        EXPECT_EQ(picture->height, builtin_picture_side);
        EXPECT_EQ(badge_pixel(*picture, 0, 0)[3], 0) << "outside the rounded tile";
        EXPECT_EQ(badge_pixel(*picture, 96, 10)[3], 255) << "inside the tile";
        EXPECT_EQ(images.peek(address), picture) << "kept once drawn";
    }
    EXPECT_EQ(addresses[0], "tandra-badge:kick/og");
    EXPECT_EQ(addresses.back(), "tandra-badge:orbisk/bot");
}

TEST(BadgePictures, NamesOutsideTheirSetAreNoPicture) {
    std::atomic<uint64_t> generation{0};
    ChatImageStore images(generation, {});
    for (const char* address :
         {"tandra-badge:kick/Moderator", "tandra-badge:kick/", "tandra-badge:kick/plenk",
          "tandra-badge:orbisk/community-bot", "tandra-badge:orbisk/og", "tandra-badge:twitch/vip",
          "tandra-badge:kick/vip/", "tandra-badge:moderator"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(builtin_picture(address).has_value());
        EXPECT_EQ(images.get(address), nullptr);
        EXPECT_TRUE(images.failed(address));
    }
    EXPECT_FALSE(kick_badge_address("Vip").has_value());
    EXPECT_FALSE(orbisk_badge_address("community-bot").has_value());
}

TEST(BadgePictures, TheSignIsWhiteOnTheBadgesColour) {
    // verified: a white tick over a blue tile.
    const auto verified = builtin_badge_picture("tandra-badge:kick/verified");
    ASSERT_TRUE(verified.has_value());
    EXPECT_EQ(badge_pixel(*verified, 82, 134), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(badge_pixel(*verified, 30, 150), (std::array<uint8_t, 4>{0x1c, 0x7e, 0xd6, 255}));
    EXPECT_NE(builtin_picture("tandra-badge:kick/vip"), builtin_picture("tandra-badge:orbisk/vip"));
}

}  // namespace
}  // namespace tandra::chat
