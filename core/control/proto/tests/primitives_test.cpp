#include "control/proto/primitives.h"

#include <gtest/gtest.h>

#include <string_view>

#include "base/hex_bytes.h"

namespace tandra::control {
namespace {

std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::vector<uint8_t> unhex(std::string_view text) { return *hex_to_bytes(text); }
Key32 key(std::string_view text) { return *hex_to_key32(text); }

TEST(RemotePrimitives, Blake2sOfAbc) {
    EXPECT_EQ(hex_lower(blake2s256(bytes("abc"))),
              "508c5e8c327c14e2e1a72ba34eeb452f37458b209ed63a294d999b4c86675982");
}

TEST(RemotePrimitives, X25519ExchangeOfBothSides) {
    const Key32 alice = key("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const Key32 bob = key("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    EXPECT_EQ(hex_lower(x25519_public(alice)),
              "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(hex_lower(x25519_public(bob)),
              "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const std::string shared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";
    EXPECT_EQ(hex_lower(*x25519(alice, x25519_public(bob))), shared);
    EXPECT_EQ(hex_lower(*x25519(bob, x25519_public(alice))), shared);
    // A point of small order gives the all-zero secret, which is refused.
    EXPECT_FALSE(x25519(alice, Key32{}));
}

TEST(RemotePrimitives, ChaChaPolySealsAndOpensTheAeadExample) {
    Key32 k{};
    for (int i = 0; i < 32; ++i) {
        k[i] = static_cast<uint8_t>(0x80 + i);
    }
    std::array<uint8_t, 12> iv{};
    std::ranges::copy(unhex("070000004041424344454647"), iv.begin());
    const std::vector<uint8_t> associated = unhex("50515253c0c1c2c3c4c5c6c7");
    const std::vector<uint8_t> plain =
        bytes("Ladies and Gentlemen of the class of '99: If I could offer you only one tip for "
              "the future, sunscreen would be it.");
    const std::vector<uint8_t> sealed = chacha_poly_seal_with_iv(k, iv, associated, plain);
    EXPECT_EQ(hex_lower(sealed),
              "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca96712"
              "82fafb69da92728b1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58"
              "fab324e4fad675945585808b4831d7bc3ff4def08e4b7a9de576d26586cec64b6116"
              "1ae10b594f09e26a7e902ecbd0600691");

    // The counter form puts four zero bytes before the little-endian counter.
    const uint64_t counter = 0x4746454443424140;
    std::ranges::copy(unhex("000000004041424344454647"), iv.begin());
    EXPECT_EQ(chacha_poly_seal(k, counter, associated, plain),
              chacha_poly_seal_with_iv(k, iv, associated, plain));
    const std::vector<uint8_t> counted = chacha_poly_seal(k, counter, associated, plain);
    EXPECT_EQ(chacha_poly_open(k, counter, associated, counted), plain);

    std::vector<uint8_t> tampered = counted;
    tampered.back() ^= 1;
    EXPECT_FALSE(chacha_poly_open(k, counter, associated, tampered));
    EXPECT_FALSE(chacha_poly_open(k, counter + 1, associated, counted));
    EXPECT_FALSE(chacha_poly_open(k, counter, {}, counted));
    EXPECT_FALSE(chacha_poly_open(k, counter, {}, std::vector<uint8_t>(15)));
}

}  // namespace
}  // namespace tandra::control
