// The RFC 5769 sample messages: read, checked and, where the RFC's padding is zeros, rewritten.
#include <gtest/gtest.h>

#include <string>

#include "tests/rfc5769_vectors.h"
#include "webrtc/stun/attributes.h"
#include "webrtc/stun/integrity.h"
#include "webrtc/stun/message.h"
#include "webrtc/stun/message_writer.h"

namespace tandra::webrtc {
namespace rfc5769_test {
namespace {

const TransactionId sample_id = {0xb7, 0xe7, 0xa7, 0x01, 0xbc, 0x34,
                                 0xd6, 0x86, 0xfa, 0x87, 0xdf, 0xae};

std::string text_of(const StunAttribute* attribute) {
    return attribute == nullptr ? std::string("(none)")
                                : std::string(attribute->value.begin(), attribute->value.end());
}

TEST(Rfc5769, SampleRequestReadsAndBothChecksPass) {
    const auto message = read_stun_message(vectors::sample_request);
    ASSERT_TRUE(message.has_value()) << message.error().message;
    EXPECT_EQ(message->method, stun_binding);
    EXPECT_EQ(message->message_class, StunClass::request);
    EXPECT_EQ(message->transaction_id, sample_id);
    ASSERT_EQ(message->attributes.size(), 6u);
    EXPECT_EQ(text_of(message->find(stun_attribute::software)), "STUN test client");
    EXPECT_EQ(text_of(message->find(stun_attribute::username)), "evtj:h6vY");
    EXPECT_EQ(read_u32_value(message->find(stun_attribute::priority)->value), 0x6e0001ffu);
    EXPECT_EQ(read_u64_value(message->find(stun_attribute::ice_controlled)->value),
              0x932ff9b151263b36ull);
    EXPECT_TRUE(check_message_integrity(vectors::sample_request, *message,
                                        short_term_key(vectors::short_term_password)));
    EXPECT_TRUE(check_fingerprint(vectors::sample_request, *message));
}

TEST(Rfc5769, SampleResponsesGiveTheMappedAddresses) {
    struct Case {
        const std::vector<uint8_t>* bytes;
        std::string address;
    };
    for (const Case& c :
         {Case{&vectors::sample_ipv4_response, "192.0.2.1:32853"},
          Case{&vectors::sample_ipv6_response, "[2001:db8:1234:5678:11:2233:4455:6677]:32853"}}) {
        SCOPED_TRACE(c.address);
        const auto message = read_stun_message(*c.bytes);
        ASSERT_TRUE(message.has_value()) << message.error().message;
        EXPECT_EQ(message->message_class, StunClass::success);
        EXPECT_EQ(message->transaction_id, sample_id);
        EXPECT_EQ(text_of(message->find(stun_attribute::software)), "test vector");
        const auto address = read_xor_mapped_address(
            message->find(stun_attribute::xor_mapped_address)->value, message->transaction_id);
        ASSERT_TRUE(address.has_value()) << address.error().message;
        EXPECT_EQ(address->to_text(), c.address);
        EXPECT_TRUE(check_message_integrity(*c.bytes, *message,
                                            short_term_key(vectors::short_term_password)));
        EXPECT_TRUE(check_fingerprint(*c.bytes, *message));
    }
}

TEST(Rfc5769, LongTermRequestChecksWithTheDerivedKey) {
    const auto message = read_stun_message(vectors::sample_long_term_request);
    ASSERT_TRUE(message.has_value()) << message.error().message;
    const std::string username = text_of(message->find(stun_attribute::username));
    EXPECT_EQ(username, "\u30DE\u30C8\u30EA\u30C3\u30AF\u30B9");
    EXPECT_EQ(text_of(message->find(stun_attribute::realm)), "example.org");
    EXPECT_EQ(text_of(message->find(stun_attribute::nonce)), "f//499k954d6OL34oL9FSTvy64sA");
    const auto key = long_term_key(username, "example.org", "TheMatrIX");
    EXPECT_TRUE(check_message_integrity(vectors::sample_long_term_request, *message, key));
    EXPECT_FALSE(check_fingerprint(vectors::sample_long_term_request, *message));
}

TEST(Rfc5769, LongTermRequestIsWrittenByteForByte) {
    const TransactionId id = {0x78, 0xad, 0x34, 0x33, 0xc6, 0xad,
                              0x72, 0xc0, 0x29, 0xda, 0x41, 0x2e};
    const std::string username = "\u30DE\u30C8\u30EA\u30C3\u30AF\u30B9";
    StunWriter writer(stun_binding, StunClass::request, id);
    writer.text(stun_attribute::username, username)
        .text(stun_attribute::nonce, "f//499k954d6OL34oL9FSTvy64sA")
        .text(stun_attribute::realm, "example.org")
        .message_integrity(long_term_key(username, "example.org", "TheMatrIX"));
    EXPECT_EQ(std::move(writer).take(), vectors::sample_long_term_request);
}

TEST(Rfc5769, ResponsesWrittenAgainCarryTheSameAddressAndChecks) {
    for (const auto& address :
         {SocketAddress::ipv4({192, 0, 2, 1}, 32853),
          SocketAddress::ipv6({0x20, 0x01, 0x0d, 0xb8, 0x12, 0x34, 0x56, 0x78, 0x00, 0x11, 0x22,
                               0x33, 0x44, 0x55, 0x66, 0x77},
                              32853)}) {
        SCOPED_TRACE(address.to_text());
        const auto& sample = address.family == SocketAddress::Family::ipv4
                                 ? vectors::sample_ipv4_response
                                 : vectors::sample_ipv6_response;
        StunWriter writer(stun_binding, StunClass::success, sample_id);
        writer.text(stun_attribute::software, "test vector")
            .xor_mapped_address(address)
            .message_integrity(short_term_key(vectors::short_term_password))
            .fingerprint();
        const auto bytes = std::move(writer).take();
        ASSERT_EQ(bytes.size(), sample.size());
        // The RFC pads SOFTWARE with a space where the writer pads with zero; the address bytes
        // and everything but the two checks match.
        const size_t address_start = 36;
        const size_t integrity_start = bytes.size() - 32;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 35, sample.begin()));
        EXPECT_TRUE(std::equal(bytes.begin() + address_start, bytes.begin() + integrity_start + 4,
                               sample.begin() + address_start));
        const auto message = read_stun_message(bytes);
        ASSERT_TRUE(message.has_value());
        EXPECT_TRUE(
            check_message_integrity(bytes, *message, short_term_key(vectors::short_term_password)));
        EXPECT_TRUE(check_fingerprint(bytes, *message));
    }
}

TEST(Rfc5769, AnyChangedByteFailsTheChecks) {
    for (size_t i = 0; i < vectors::sample_request.size(); ++i) {
        auto bytes = vectors::sample_request;
        bytes[i] ^= 0x01;
        const auto message = read_stun_message(bytes);
        if (!message) {
            continue;  // a header or length byte: refused before any check
        }
        const bool integrity =
            check_message_integrity(bytes, *message, short_term_key(vectors::short_term_password))
                .has_value();
        const bool fingerprint = check_fingerprint(bytes, *message).has_value();
        EXPECT_FALSE(integrity && fingerprint) << "byte " << i;
    }
}

TEST(Rfc5769, WrongPasswordFailsIntegrity) {
    const auto message = read_stun_message(vectors::sample_request);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(check_message_integrity(vectors::sample_request, *message, short_term_key("wrong"))
                  .error()
                  .message,
              "STUN MESSAGE-INTEGRITY does not match");
}

TEST(Crc32, KnownCheckValue) {
    const std::string text = "123456789";
    EXPECT_EQ(crc32({reinterpret_cast<const uint8_t*>(text.data()), text.size()}), 0xCBF43926u);
}

}  // namespace
}  // namespace rfc5769_test
}  // namespace tandra::webrtc
