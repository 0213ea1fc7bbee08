// A go-live request's members as a Quillet stream to Orbisk reads them.

#include "quillet/golive/quillet_request.h"

#include <gtest/gtest.h>

#include "json/text_reader.h"

namespace tandra::quillet {
namespace {

QuilletRequest read(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return read_quillet_request(value ? *value : json::Value(nullptr));
}

TEST(QuilletRequest, AnEmptyRequestIsAutomaticWithTwoRungsAndNoDelay) {
    EXPECT_EQ(read("{}"), QuilletRequest{});
    EXPECT_EQ(read("null"), QuilletRequest{});
    const QuilletRequest request = read("{}");
    EXPECT_FALSE(request.stream_info);
    EXPECT_FALSE(request.custom_kbps);
    EXPECT_EQ(request.most_rungs, 2u);
    EXPECT_EQ(request.delay_secs, 0u);
}

TEST(QuilletRequest, TheTitleGoesOnlyWithACategoryAndBothMustSaySomething) {
    EXPECT_EQ(read(R"({"title":" My show ","category":"just-chatting"})").stream_info,
              (StreamTitle{" My show ", "just-chatting"}));
    EXPECT_FALSE(read(R"({"title":"   ","category":"just-chatting"})").stream_info);
    EXPECT_FALSE(read(R"({"title":"My show"})").stream_info);
    EXPECT_FALSE(read(R"({"title":"My show","category":"\u3000\t"})").stream_info);
    EXPECT_FALSE(read(R"({"title":"My show","category":7})").stream_info);
}

TEST(QuilletRequest, OnlyAPositiveWholeBitrateIsCustomAndItIsClamped) {
    EXPECT_FALSE(read(R"({"bitrate_kbps":0})").custom_kbps);
    EXPECT_FALSE(read(R"({"bitrate_kbps":-3000})").custom_kbps);
    EXPECT_FALSE(read(R"({"bitrate_kbps":2.5})").custom_kbps);
    EXPECT_FALSE(read(R"({"bitrate_kbps":"6000"})").custom_kbps);
    EXPECT_EQ(read(R"({"bitrate_kbps":6000})").custom_kbps, 6000u);
    EXPECT_EQ(read(R"({"bitrate_kbps":500})").custom_kbps, 1000u);
    EXPECT_EQ(read(R"({"bitrate_kbps":100000})").custom_kbps, 12000u);
    EXPECT_EQ(read(R"({"bitrate_kbps":99999999999999})").custom_kbps, 12000u);
}

TEST(QuilletRequest, RungsAndDelayAreBroughtWithinTheirRanges) {
    EXPECT_EQ(read(R"({"layers":0})").most_rungs, 1u);
    EXPECT_EQ(read(R"({"layers":3})").most_rungs, 3u);
    EXPECT_EQ(read(R"({"layers":9})").most_rungs, 4u);
    EXPECT_EQ(read(R"({"layers":-1})").most_rungs, 2u);
    EXPECT_EQ(read(R"({"delay_secs":30})").delay_secs, 30u);
    EXPECT_EQ(read(R"({"delay_secs":3600})").delay_secs, 600u);
    EXPECT_EQ(read(R"({"delay_secs":-5})").delay_secs, 0u);
    EXPECT_EQ(read(R"({"delay_secs":1.5})").delay_secs, 0u);
}

}  // namespace
}  // namespace tandra::quillet
