#include "quillet/transport/qpack/qpack.h"

#include <gtest/gtest.h>

namespace quillet::transport::qpack {
namespace {

TEST(Qpack, TheExtendedConnectRoundTrips) {
    const HeaderFields request{{":scheme", "https"},
                               {":authority", "relay.example"},
                               {":path", "/live/abc?x=1"},
                               {":method", "CONNECT"},
                               {":protocol", "webtransport"}};
    const std::string block = EncodeHeaderBlock(request);
    ASSERT_FALSE(block.empty());
    HeaderFields back;
    ASSERT_TRUE(DecodeHeaderBlock(block, &back));
    EXPECT_EQ(back, request);
}

TEST(Qpack, MalformedAndOversizedBlocksAreRefused) {
    HeaderFields out;
    EXPECT_FALSE(DecodeHeaderBlock(std::string("\xff\xff\xff", 3), &out));
    const HeaderFields big{{"x-big", std::string(kMaxDecodedHeaders, 'v')}};
    EXPECT_FALSE(DecodeHeaderBlock(EncodeHeaderBlock(big), &out));
    // A block that names a dynamic table entry (required insert count 1) never decodes.
    EXPECT_FALSE(DecodeHeaderBlock(std::string("\x02\x00\x80", 3), &out));
}

TEST(Qpack, AResponseStatusIsRead) {
    const std::string block = EncodeHeaderBlock({{":status", "200"}, {"sec-webtransport-http3-draft", "draft02"}});
    HeaderFields back;
    ASSERT_TRUE(DecodeHeaderBlock(block, &back));
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back[0], (std::pair<std::string, std::string>{":status", "200"}));
}

}  // namespace
}  // namespace quillet::transport::qpack
