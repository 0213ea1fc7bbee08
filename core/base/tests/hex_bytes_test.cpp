#include "base/hex_bytes.h"

#include <gtest/gtest.h>

namespace tandra {
namespace {

TEST(HexBytes, LowerHexAndBackKeepEveryByte) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<uint8_t>(i);
    }
    const std::string text = hex_lower(all);
    EXPECT_EQ(text.substr(0, 8), "00010203");
    EXPECT_EQ(text.substr(text.size() - 4), "feff");
    EXPECT_EQ(hex_to_bytes(text), all);
    EXPECT_EQ(hex_lower({}), "");
    EXPECT_EQ(hex_to_bytes("ABcd"), (std::vector<uint8_t>{0xab, 0xcd}));
}

TEST(HexBytes, RefusesWhatIsNotPairsOfDigits) {
    for (const char* text : {"a", "0g", "abc", " ab", "0x12"}) {
        EXPECT_FALSE(hex_to_bytes(text)) << text;
    }
}

TEST(HexBytes, KeyOf32BytesOnlyTrimmedOfWhiteSpace) {
    const std::string key(64, 'A');
    ASSERT_TRUE(hex_to_key32(key));
    EXPECT_EQ((*hex_to_key32(key))[31], 0xaa);
    EXPECT_TRUE(hex_to_key32("\n\t " + key + "\u00a0 "));
    EXPECT_FALSE(hex_to_key32(key.substr(1)));
    EXPECT_FALSE(hex_to_key32(key + "00"));
    EXPECT_FALSE(hex_to_key32(key.substr(0, 32) + " " + key.substr(32)));
}

}  // namespace
}  // namespace tandra
