#include "render/common/colours/hex_colours.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tandra::render {
namespace {

using Bytes = std::optional<std::array<uint8_t, 4>>;
constexpr Bytes none = std::nullopt;

TEST(HexColours, BothReadersOverOneTable) {
    struct Case {
        json::Value value;
        Bytes rgba;
        Bytes rgb;
    };
    const Bytes red = std::array<uint8_t, 4>{255, 0, 0, 255};
    const Case cases[] = {
        {"#ff000080", std::array<uint8_t, 4>{255, 0, 0, 128}, none},
        {"FF0000", red, red},
        {"##ff0000", red, red},
        {"ff0000", red, red},
        {"#12aB9c", std::array<uint8_t, 4>{0x12, 0xab, 0x9c, 255},
         std::array<uint8_t, 4>{0x12, 0xab, 0x9c, 255}},
        {"#fff", none, none},
        {"#ff00zz", none, none},
        {"#ff00zz80", none, none},
        {"", none, none},
        {"#", none, none},
        {" #ff0000", none, none},  // no trimming
        {"#ff0000 ", none, none},
        {"#+f0000", none, none},   // a sign is no digit
        {"#ff00000", none, none},  // seven digits
        {json::Value(16711680.0), none, none},
        {json::Value(nullptr), none, none},
        {json::Value(json::Array{json::Value("#ff0000")}), none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.is_string() ? *c.value.if_string() : std::string("not a string"));
        EXPECT_EQ(parse_hex_rgba8(c.value), c.rgba);
        EXPECT_EQ(parse_hex_rgb8(c.value), c.rgb);
    }
}

}  // namespace
}  // namespace tandra::render
