#include "control/proto/pairing_code.h"

#include <gtest/gtest.h>

#include <vector>

#include "control/proto/identities.h"

namespace tandra::control {
namespace {

using namespace std::chrono_literals;

RandomSource random_of(std::vector<uint8_t> bytes) {
    return [bytes](std::span<uint8_t> out) {
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = bytes[i % bytes.size()];
        }
    };
}

TEST(PairingCodes, EachByteModulo31InTheAlphabet) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::string code;
    };
    for (const Case& c : std::vector<Case>{
             {{31, 30, 255, 0, 22, 23, 62, 7}, "A9HAZ2AH"},
             {{8, 9, 10, 11, 12, 13, 14, 15}, "JKMNPQRS"},
         }) {
        const PairingCode made = generate_pairing_code(random_of(c.bytes), 7s);
        EXPECT_EQ(made.code, c.code);
        EXPECT_EQ(made.expires, 307s);
        EXPECT_EQ(made.wrong_attempts, 0u);
    }
    // Every byte value gives a character of the alphabet, never I, L, O, 0 or 1.
    for (int byte = 0; byte < 256; ++byte) {
        const std::string code =
            generate_pairing_code(random_of({static_cast<uint8_t>(byte)}), 0s).code;
        ASSERT_EQ(code.size(), 8u);
        EXPECT_NE(pairing_alphabet.find(code[0]), std::string_view::npos);
        EXPECT_EQ(code.find_first_of("ILO01"), std::string::npos);
    }
}

TEST(PairingCodes, ValidUntilItsLifetimeEnds) {
    PairingCodeSlot slot;
    slot.show(random_of({0}), 1000s);
    EXPECT_TRUE(slot.opening_psk(1299s));
    EXPECT_TRUE(slot.claim("aaaa-aaaa", 1299s));
    EXPECT_EQ(slot.claim("AAAAAAAA", 1299s).error(), no_code_text) << "a code pairs one device";

    slot.show(random_of({0}), 1000s);
    EXPECT_EQ(slot.claim("AAAAAAAA", 1300s).error(), no_code_text);
    slot.show(random_of({0}), 1000s);
    EXPECT_EQ(slot.opening_psk(1300s).error(), no_code_text);
    EXPECT_EQ(slot.current(0s), nullptr) << "an expired code is discarded";
}

TEST(PairingCodes, WrongEntriesCountAndTheFifthDiscardsTheCode) {
    PairingCodeSlot slot;
    slot.show(random_of({1}), 0s);  // "BBBBBBBB"
    for (int wrong = 1; wrong <= 4; ++wrong) {
        EXPECT_EQ(slot.claim("BBBBBBBC", 1s).error(), wrong_code_text) << wrong;
    }
    EXPECT_TRUE(slot.claim("bbbb bbbb", 1s)) << "four wrong codes, then the right one";

    slot.show(random_of({1}), 0s);
    for (int wrong = 1; wrong <= 4; ++wrong) {
        EXPECT_EQ(slot.claim("BBBBBBB", 1s).error(), wrong_code_text) << wrong;
    }
    EXPECT_EQ(slot.claim("", 1s).error(), too_many_wrong_codes_text);
    EXPECT_EQ(slot.claim("BBBBBBBB", 1s).error(), no_code_text);

    slot.show(random_of({1}), 0s);
    EXPECT_EQ(slot.claim("BBBBBBBC", 1s).error(), wrong_code_text);
    slot.show(random_of({1}), 0s);
    EXPECT_EQ(slot.current(1s)->wrong_attempts, 0u) << "a new code starts again";
}

TEST(PairingCodes, PairOpeningsUseTheCodeWithoutCountingWrongEntries) {
    PairingCodeSlot slot;
    EXPECT_EQ(slot.opening_psk(0s).error(), no_code_text);
    slot.show(random_of({2}), 0s);
    for (uint32_t opening = 1; opening <= max_pairing_openings; ++opening) {
        const std::expected<Key32, std::string_view> psk = slot.opening_psk(1s);
        ASSERT_TRUE(psk) << opening;
        EXPECT_EQ(*psk, pairing_psk("CCCCCCCC"));
    }
    EXPECT_EQ(slot.current(1s)->wrong_attempts, 0u);
    // Each opening lets its client try codes offline: the sixth discards the code.
    EXPECT_EQ(slot.opening_psk(1s).error(), too_many_openings_text);
    EXPECT_EQ(slot.claim("CCCCCCCC", 1s).error(), no_code_text);
}

}  // namespace
}  // namespace tandra::control
