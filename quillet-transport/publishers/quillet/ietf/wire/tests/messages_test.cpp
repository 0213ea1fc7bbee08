#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet/ietf/wire/codec.h"

namespace quillet::ietf::wire {
namespace {

using Bytes = std::vector<uint8_t>;

template <typename Message, typename Encoder>
Bytes encode(const Message& message, Encoder encoder) {
    Bytes out(4096);
    BufferWriter w{out.data(), out.size(), 0};
    EXPECT_TRUE(encoder(w, message));
    out.resize(w.position);
    return out;
}

BufferReader reader_over(const Bytes& bytes) { return BufferReader{bytes.data(), bytes.size(), 0}; }

TEST(Messages, SetupWithImplementationParameter) {
    wire::Setup setup;
    setup.params.SetImplementation("abcd");
    EXPECT_EQ(encode(setup, EncodeSetup),
              (Bytes{0xAF, 0x00, 0x00, 0x06, 0x07, 0x04, 'a', 'b', 'c', 'd'}));
}

TEST(Messages, SubscribeOkWithItsIntegerParameter) {
    SubscribeOk ok;
    ok.request_id = 5;
    ok.params.SetInt(kSubscribeOkParameter, 2);
    EXPECT_EQ(encode(ok, EncodeSubscribeOk), (Bytes{0x04, 0x00, 0x04, 0x05, 0x01, 0x22, 0x02}));
}

TEST(Messages, RequestErrorBodyIsTwentyThreeBytes) {
    RequestError e;
    e.request_id = 1;
    e.error_code = 0;
    e.reason = "track not registered";
    const Bytes bytes = encode(e, EncodeRequestError);
    ASSERT_EQ(bytes.size(), 3u + 23u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0x05, 0x00, 23, 0x01, 0x00, 0x14}));
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.end()), "track not registered");
}

TEST(Messages, UnsubscribeOfThreeHundred) {
    const Bytes framed{0x0A, 0x00, 0x02, 0x81, 0x2C};
    BufferReader r = reader_over(framed);
    uint64_t type = 0;
    uint16_t length = 0;
    ASSERT_TRUE(r.ReadMessageHeader(&type, &length));
    EXPECT_EQ(type, kUnsubscribeType);
    BufferReader body{framed.data() + r.position, length, 0};
    Unsubscribe u;
    ASSERT_TRUE(DecodeUnsubscribe(body, &u));
    EXPECT_EQ(u.request_id, 300u);
}

TEST(Messages, ParametersGoInAscendingKeyOrderWithDeltas) {
    Parameters p;
    ASSERT_TRUE(p.SetInt(4, 9));
    ASSERT_TRUE(p.SetInt(2, 8));
    ASSERT_TRUE(p.SetBytes(3, "x"));
    Bytes out(64);
    BufferWriter w{out.data(), out.size(), 0};
    ASSERT_TRUE(EncodeParameters(w, p));
    out.resize(w.position);
    EXPECT_EQ(out, (Bytes{3, 2, 8, 1, 1, 'x', 1, 9}));
    Parameters back;
    BufferReader r = reader_over(out);
    ASSERT_TRUE(DecodeParameters(r, &back));
    EXPECT_EQ(back.int_params, p.int_params);
    EXPECT_EQ(back.bytes_params, p.bytes_params);
}

TEST(Messages, ParityRuleRefusesTheWrongKind) {
    Parameters p;
    EXPECT_FALSE(p.SetInt(7, 1));
    EXPECT_FALSE(p.SetBytes(2, "x"));
    EXPECT_TRUE(p.SetBytes(7, "a"));
    EXPECT_TRUE(p.SetBytes(7, "b"));
    std::string value;
    EXPECT_TRUE(p.GetBytes(7, &value));
    EXPECT_EQ(value, "b");
    uint64_t number = 0;
    EXPECT_FALSE(p.GetInt(7, &number));
    EXPECT_FALSE(p.GetBytes(2, &value));
}

TEST(Messages, ZeroDeltaAfterTheFirstOrCountOverSixtyFourIsMalformed) {
    const Bytes zero_delta{2, 2, 1, 0, 5};
    BufferReader r = reader_over(zero_delta);
    Parameters p;
    int error = 0;
    EXPECT_FALSE(DecodeParameters(r, &p, &error));
    EXPECT_EQ(error, coding::kMalformed);

    Bytes sixty_four{64};
    for (int i = 0; i < 64; ++i) {
        sixty_four.push_back(2);  // keys 2, 4, 6, ...
        sixty_four.push_back(0);
    }
    BufferReader r64 = reader_over(sixty_four);
    EXPECT_TRUE(DecodeParameters(r64, &p));
    EXPECT_EQ(p.int_params.size(), 64u);

    Bytes sixty_five = sixty_four;
    sixty_five[0] = 65;
    sixty_five.push_back(2);
    sixty_five.push_back(0);
    BufferReader r65 = reader_over(sixty_five);
    EXPECT_FALSE(DecodeParameters(r65, &p, &error));
    EXPECT_EQ(error, coding::kMalformed);
}

TEST(Messages, ByteStringParameterLongerThanTheBodyIsTruncated) {
    const Bytes body{1, 7, 0xBF, 0xFF, 'a'};
    BufferReader r = reader_over(body);
    Parameters p;
    int error = 0;
    EXPECT_FALSE(DecodeParameters(r, &p, &error));
    EXPECT_EQ(error, coding::kTruncated);
}

TEST(Messages, SetupBodyCutInAParameterIsTruncatedAndEmptyBodyIsEmpty) {
    const Bytes cut{0x07, 0x04, 'a', 'b'};
    BufferReader r = reader_over(cut);
    wire::Setup s;
    int error = 0;
    EXPECT_FALSE(DecodeSetup(r, &s, &error));
    EXPECT_EQ(error, coding::kTruncated);
    const Bytes empty;
    BufferReader re = reader_over(empty);
    ASSERT_TRUE(DecodeSetup(re, &s));
    EXPECT_EQ(s.params.size(), 0u);
}

TEST(Messages, SubscribeDecodesAndRefusesInvalidUtf8Name) {
    const Bytes body{9, 0, 1, 2, 'n', 's', 3, 'c', 'a', 'm', 0};
    BufferReader r = reader_over(body);
    Subscribe s;
    ASSERT_TRUE(DecodeSubscribe(r, &s));
    EXPECT_EQ(s.request_id, 9u);
    EXPECT_EQ(s.track_namespace, (std::vector<std::string>{"ns"}));
    EXPECT_EQ(s.track_name, "cam");
    const Bytes bad{9, 0, 0, 2, 0xC0, 0x80, 0};
    BufferReader rb = reader_over(bad);
    int error = 0;
    EXPECT_FALSE(DecodeSubscribe(rb, &s, &error));
    EXPECT_EQ(error, coding::kBadUtf8);
}

TEST(Messages, ExtraBytesAfterTheLastFieldAreIgnored) {
    const Bytes body{5, 1, 0x22, 2, 0xEE, 0xEE};
    BufferReader r = reader_over(body);
    SubscribeOk ok;
    ASSERT_TRUE(DecodeSubscribeOk(r, &ok));
    EXPECT_EQ(ok.request_id, 5u);
    uint64_t value = 0;
    EXPECT_TRUE(ok.params.GetInt(0x22, &value));
    EXPECT_EQ(value, 2u);
}

TEST(Messages, NullOutputFailsAtOnce) {
    const Bytes body{1};
    BufferReader r = reader_over(body);
    EXPECT_FALSE(DecodeUnsubscribe(r, nullptr));
    EXPECT_FALSE(DecodeGoaway(r, nullptr));
    EXPECT_EQ(r.position, 0u);
}

TEST(Messages, OtherDecodersReadTheirFields) {
    const Bytes error_body{1, 4, 2, 'n', 'o'};
    BufferReader r1 = reader_over(error_body);
    RequestError e;
    ASSERT_TRUE(DecodeRequestError(r1, &e));
    EXPECT_EQ(e.error_code, 4u);
    EXPECT_EQ(e.reason, "no");
    const Bytes goaway_body{3, 'u', 'r', 'i'};
    BufferReader r2 = reader_over(goaway_body);
    Goaway g;
    ASSERT_TRUE(DecodeGoaway(r2, &g));
    EXPECT_EQ(g.new_session_uri, "uri");
    const Bytes update_body{2, 3, 0};
    BufferReader r3 = reader_over(update_body);
    SubscribeUpdate u;
    ASSERT_TRUE(DecodeSubscribeUpdate(r3, &u));
    EXPECT_EQ(u.aux, 3u);
    const Bytes ok_body{0x80, 0x10};
    BufferReader r4 = reader_over(ok_body);
    PublishNamespaceOk pn;
    ASSERT_TRUE(DecodePublishNamespaceOk(r4, &pn));
    EXPECT_EQ(pn.request_id, 16u);
}

TEST(Messages, EncoderFailsWithoutRoom) {
    SubscribeOk ok;
    ok.request_id = 5;
    Bytes out(3);
    BufferWriter w{out.data(), out.size(), 0};
    EXPECT_FALSE(EncodeSubscribeOk(w, ok));
}

}  // namespace
}  // namespace quillet::ietf::wire
