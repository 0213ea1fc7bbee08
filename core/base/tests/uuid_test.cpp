#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "base/uuid.h"

namespace tandra {
namespace {

constexpr std::string_view canonical = "67e55044-10b1-426f-9247-bb680e5fe0c8";

TEST(ParseUuid, ReadsTheFourStandardSpellingsInEitherCase) {
    const Uuid expected{{0x67, 0xe5, 0x50, 0x44, 0x10, 0xb1, 0x42, 0x6f, 0x92, 0x47, 0xbb, 0x68,
                         0x0e, 0x5f, 0xe0, 0xc8}};
    for (std::string_view text : {
             "67e55044-10b1-426f-9247-bb680e5fe0c8",
             "67E55044-10B1-426F-9247-BB680E5FE0C8",
             "67e5504410b1426f9247bb680e5fe0c8",
             "67E5504410B1426F9247BB680E5FE0C8",
             "{67e55044-10b1-426f-9247-bb680e5fe0c8}",
             "{67E55044-10B1-426f-9247-bb680e5fe0c8}",
             "urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8",
             "URN:UUID:67E55044-10B1-426F-9247-BB680E5FE0C8",
             "Urn:Uuid:67e55044-10b1-426f-9247-bb680e5fe0c8",
         }) {
        auto id = parse_uuid(text);
        ASSERT_TRUE(id.has_value()) << text << ": " << id.error().message;
        EXPECT_EQ(*id, expected) << text;
        EXPECT_EQ(parse_uuid_opt(text), expected) << text;
    }
}

TEST(ParseUuid, GivesTheReasonATextIsNoUuid) {
    const struct {
        std::string_view text;
        std::string_view reason;
    } cases[] = {
        {"", "invalid length: found 0"},
        {"abc", "invalid length: found 3"},
        {"67e5504410b1426f9247bb680e5fe0c", "invalid length: found 31"},
        {"67e5504410b1426f9247bb680e5fe0c8a", "invalid length: found 33"},
        {"67e55044-10b1-426f-9247-bb680e5fe0cg", "invalid character: found `g` at 36"},
        {"67e55044 10b1-426f-9247-bb680e5fe0c8", "invalid character: found ` ` at 9"},
        {"{67e55044-10b1-426f-9247-bb680e5fe0cg}", "invalid character: found `g` at 37"},
        {"urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0cX", "invalid character: found `X` at 45"},
        {"67e55044-10b1-426f-9247-bb680e5f\xc3\xa9", "invalid character: found `\xc3\xa9` at 33"},
        {"{67e55044-10b1-426f-9247-bb680e5fe0c8", "invalid character: found `{` at 1"},
        {"67e55044-10b1-426f-9247", "invalid group count: expected 5, found 4"},
        {"67e55044-10b1-426f-9247-bb68-0e5fe0c8", "invalid group count: expected 5, found 6"},
        {"67e5504410b1426f-9247bb680e5fe0c8", "invalid group count: expected 5, found 2"},
        {"{67e5504410b1426f9247bb680e5fe0c8}", "invalid group count: expected 5, found 1"},
        {"67e5504-410b1-426f-9247-bb680e5fe0c8",
         "invalid group length in group 1: expected 8, found 7"},
        {"67e55044-10b14-26f-9247-bb680e5fe0c8",
         "invalid group length in group 2: expected 4, found 5"},
        {"67e55044-10b1-426f-924-7bb680e5fe0c8",
         "invalid group length in group 4: expected 4, found 3"},
        {"67e55044-10b1-426f-9247-bb680e5fe0c8a",
         "invalid group length in group 5: expected 12, found 13"},
        {"{67e55044-10b1-426f-9247-bb680e5fe0c}",
         "invalid group length in group 5: expected 12, found 11"},
        {"\xff", "non-UTF8 input"},
    };
    for (const auto& c : cases) {
        auto id = parse_uuid(c.text);
        ASSERT_FALSE(id.has_value()) << c.text;
        EXPECT_EQ(id.error().message, "UUID parsing failed: " + std::string(c.reason)) << c.text;
        EXPECT_EQ(parse_uuid_opt(c.text), std::nullopt) << c.text;
    }
}

TEST(UuidText, IsLowerCaseAndHyphenated) {
    const Uuid id = *parse_uuid("67E5504410B1426F9247BB680E5FE0C8");
    EXPECT_EQ(uuid_text(id), canonical);
    std::string out = "id=";
    append_uuid(out, id);
    EXPECT_EQ(out, "id=" + std::string(canonical));
    EXPECT_EQ(uuid_text(Uuid{}), "00000000-0000-0000-0000-000000000000");
}

TEST(Uuid, OrdersAsItsTextAndKnowsTheNilId) {
    const Uuid low = *parse_uuid("00000000-0000-0000-0000-0000000000ff");
    const Uuid high = *parse_uuid("01000000-0000-0000-0000-000000000000");
    EXPECT_LT(low, high);
    EXPECT_LT(uuid_text(low), uuid_text(high));
    EXPECT_TRUE(Uuid{}.is_nil());
    EXPECT_FALSE(low.is_nil());
}

TEST(UuidFromBytes, TakesExactlySixteenBytes) {
    std::array<uint8_t, 17> bytes{};
    bytes[15] = 0xab;
    auto id = uuid_from_bytes(std::span(bytes).first(16));
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(uuid_text(*id), "00000000-0000-0000-0000-0000000000ab");
    EXPECT_EQ(uuid_from_bytes(bytes).error().message,
              "UUID parsing failed: invalid length: expected 16 bytes, found 17");
    EXPECT_EQ(uuid_from_bytes({}).error().message,
              "UUID parsing failed: invalid length: expected 16 bytes, found 0");
}

}  // namespace
}  // namespace tandra
