#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webrtc/stun/attributes.h"
#include "webrtc/stun/integrity.h"
#include "webrtc/stun/message.h"
#include "webrtc/stun/message_writer.h"

namespace tandra::webrtc {
namespace message_test {
namespace {

const TransactionId id = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

std::vector<uint8_t> header(uint16_t type, uint16_t length) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(type >> 8),
                                  static_cast<uint8_t>(type),
                                  static_cast<uint8_t>(length >> 8),
                                  static_cast<uint8_t>(length),
                                  0x21,
                                  0x12,
                                  0xa4,
                                  0x42};
    bytes.insert(bytes.end(), id.begin(), id.end());
    return bytes;
}

std::vector<uint8_t> with(std::vector<uint8_t> bytes, std::vector<uint8_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

TEST(StunMessage, MalformedDatagramsAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "STUN message of 0 bytes is shorter than its 20-byte header"},
        {"short header", std::vector<uint8_t>(19, 0),
         "STUN message of 19 bytes is shorter than its 20-byte header"},
        {"top bits", header(0xC001, 0), "STUN message type has its top two bits set"},
        {"no cookie",
         [] {
             auto b = header(0x0001, 0);
             b[4] = 0;
             return b;
         }(),
         "STUN message lacks the magic cookie"},
        {"odd length", with(header(0x0001, 2), {0, 0}),
         "STUN message length 2 is not a multiple of 4"},
        {"truncated", with(header(0x0001, 8), {0x80, 0x22, 0x00, 0x01}),
         "STUN message says 8 bytes of attributes but the datagram has 4"},
        {"trailing bytes", with(header(0x0001, 0), {0, 0, 0, 0}),
         "STUN message says 0 bytes of attributes but the datagram has 4"},
        {"attribute past the end", with(header(0x0001, 8), {0x80, 0x22, 0x00, 0x08, 1, 2, 3, 4}),
         "STUN attribute 0x8022 of 8 bytes runs past the end of the message"},
        {"padding past the end", with(header(0x0001, 4), {0x80, 0x22, 0x00, 0x01}),
         "STUN attribute 0x8022 of 1 bytes runs past the end of the message"},
        {"huge attribute", with(header(0x0001, 4), {0x80, 0x22, 0xFF, 0xFF}),
         "STUN attribute 0x8022 of 65535 bytes runs past the end of the message"},
        {"after fingerprint",
         with(header(0x0001, 16),
              {0x80, 0x28, 0x00, 0x04, 1, 2, 3, 4, 0x80, 0x22, 0x00, 0x04, 1, 2, 3, 4}),
         "STUN message has an attribute after FINGERPRINT"},
    };
    for (const Case& c : cases) {
        const auto message = read_stun_message(c.bytes);
        ASSERT_FALSE(message.has_value()) << c.name;
        EXPECT_EQ(message.error().message, c.error) << c.name;
    }
}

TEST(StunMessage, TypeCarriesMethodAndClass) {
    EXPECT_EQ(stun_message_type(stun_binding, StunClass::request), 0x0001);
    EXPECT_EQ(stun_message_type(stun_binding, StunClass::indication), 0x0011);
    EXPECT_EQ(stun_message_type(stun_binding, StunClass::success), 0x0101);
    EXPECT_EQ(stun_message_type(stun_binding, StunClass::error), 0x0111);
    for (uint16_t method : {0x001, 0x003, 0x00F, 0x070, 0xF80, 0xFFF}) {
        for (auto c :
             {StunClass::request, StunClass::indication, StunClass::success, StunClass::error}) {
            const auto bytes = StunWriter(method, c, id).take();
            const auto message = read_stun_message(bytes);
            ASSERT_TRUE(message.has_value());
            EXPECT_EQ(message->method, method);
            EXPECT_EQ(message->message_class, c);
        }
    }
}

TEST(StunMessage, EveryAttributeKindRoundTrips) {
    const auto v4 = SocketAddress::ipv4({10, 0, 0, 7}, 5000);
    const auto v6 = SocketAddress::ipv6({0xfe, 0x80, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 9);
    StunWriter writer(stun_binding, StunClass::error, id);
    writer.text(stun_attribute::username, "abc:de")
        .u32(stun_attribute::priority, 0x7e0000ff)
        .flag(stun_attribute::use_candidate)
        .u64(stun_attribute::ice_controlling, 0x0102030405060708ull)
        .u64(stun_attribute::ice_controlled, 42)
        .xor_mapped_address(v4)
        .attribute(0x7777, std::vector<uint8_t>{9, 8, 7})
        .error_code(StunErrorCode{487, "Role Conflict"})
        .message_integrity(short_term_key("secret"))
        .fingerprint();
    const auto bytes = std::move(writer).take();
    EXPECT_EQ(bytes.size() % 4, 0u);
    EXPECT_TRUE(looks_like_stun(bytes));
    const auto message = read_stun_message(bytes);
    ASSERT_TRUE(message.has_value()) << message.error().message;
    EXPECT_EQ(message->transaction_id, id);
    EXPECT_EQ(message->message_class, StunClass::error);
    const auto* username = message->find(stun_attribute::username);
    EXPECT_EQ(std::string(username->value.begin(), username->value.end()), "abc:de");
    EXPECT_EQ(read_u32_value(message->find(stun_attribute::priority)->value), 0x7e0000ffu);
    EXPECT_TRUE(message->find(stun_attribute::use_candidate)->value.empty());
    EXPECT_EQ(read_u64_value(message->find(stun_attribute::ice_controlling)->value),
              0x0102030405060708ull);
    EXPECT_EQ(read_u64_value(message->find(stun_attribute::ice_controlled)->value), 42u);
    EXPECT_EQ(read_xor_mapped_address(message->find(stun_attribute::xor_mapped_address)->value, id),
              v4);
    EXPECT_EQ(message->find(0x7777)->value, (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(read_error_code(message->find(stun_attribute::error_code)->value),
              (StunErrorCode{487, "Role Conflict"}));
    EXPECT_TRUE(check_message_integrity(bytes, *message, short_term_key("secret")));
    EXPECT_TRUE(check_fingerprint(bytes, *message));

    const auto v6_value = xor_mapped_address_value(v6, id);
    EXPECT_EQ(read_xor_mapped_address(v6_value, id), v6);
}

TEST(StunMessage, AttributesAfterIntegrityOtherThanFingerprintAreIgnored) {
    auto bytes = StunWriter(stun_binding, StunClass::request, id)
                     .message_integrity(short_term_key("k"))
                     .take();
    bytes.insert(bytes.end(), {0x80, 0x22, 0x00, 0x04, 'a', 'b', 'c', 'd'});
    bytes[3] = static_cast<uint8_t>(bytes.size() - 20);
    const auto message = read_stun_message(bytes);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->find(stun_attribute::software), nullptr);
    EXPECT_TRUE(check_message_integrity(bytes, *message, short_term_key("k")));
}

TEST(StunAttributes, MalformedValuesAreRefused) {
    EXPECT_FALSE(read_xor_mapped_address(std::vector<uint8_t>{0, 1, 0}, id));
    EXPECT_FALSE(read_xor_mapped_address(std::vector<uint8_t>{0, 3, 0, 0, 1, 2, 3, 4}, id));
    EXPECT_FALSE(read_xor_mapped_address(std::vector<uint8_t>{0, 1, 0, 0, 1, 2, 3}, id));
    EXPECT_FALSE(read_xor_mapped_address(std::vector<uint8_t>{0, 2, 0, 0, 1, 2, 3, 4}, id));
    EXPECT_FALSE(read_u32_value(std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(read_u64_value(std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_FALSE(read_error_code(std::vector<uint8_t>{0, 0, 4}));
    EXPECT_FALSE(read_error_code(std::vector<uint8_t>{0, 0, 2, 0}));
    EXPECT_FALSE(read_error_code(std::vector<uint8_t>{0, 0, 4, 100}));
}

TEST(StunIntegrity, MissingOrMisSizedChecksAreRefused) {
    const auto plain = StunWriter(stun_binding, StunClass::request, id).take();
    const auto message = read_stun_message(plain);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(check_message_integrity(plain, *message, short_term_key("k")).error().message,
              "STUN message has no MESSAGE-INTEGRITY");
    EXPECT_EQ(check_fingerprint(plain, *message).error().message,
              "STUN message has no FINGERPRINT");

    const auto short_mi =
        StunWriter(stun_binding, StunClass::request, id)
            .attribute(stun_attribute::message_integrity, std::vector<uint8_t>(16, 0))
            .take();
    const auto bad = read_stun_message(short_mi);
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(check_message_integrity(short_mi, *bad, short_term_key("k")).error().message,
              "STUN MESSAGE-INTEGRITY is not 20 bytes");
}

TEST(StunMessage, LooksLikeStunOnlyForStunFirstBytes) {
    auto bytes = StunWriter(stun_binding, StunClass::request, id).take();
    EXPECT_TRUE(looks_like_stun(bytes));
    bytes[0] = 0x80;  // RTP
    EXPECT_FALSE(looks_like_stun(bytes));
    bytes[0] = 22;  // DTLS handshake
    EXPECT_FALSE(looks_like_stun(bytes));
    EXPECT_FALSE(looks_like_stun(std::vector<uint8_t>(10, 0)));
}

}  // namespace
}  // namespace message_test
}  // namespace tandra::webrtc
