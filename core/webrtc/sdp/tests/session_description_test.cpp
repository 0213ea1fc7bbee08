#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webrtc/sdp/session_description.h"

namespace tandra::webrtc {
namespace session_description_test {
namespace {

const std::string head = "v=0\no=- 1 2 IN IP4 0.0.0.0\ns=-\nt=0 0\n";

TEST(SessionDescription, ReadsTheSessionAndItsSections) {
    const std::string text = head +
                             "a=group:BUNDLE 0\n"
                             "m=video 9 UDP/TLS/RTP/SAVPF 96 97\n"
                             "c=IN IP6 ::1\n"
                             "b=AS:2000\n"
                             "a=rtcp-mux\n"
                             "a=rtpmap:96 H264/90000\n"
                             "a=rtcp-fb:96 nack\n"
                             "a=rtcp-fb:96 nack pli\n"
                             "m=audio 5004/2 RTP/AVP 0\n";
    const auto description = parse_sdp(text);
    ASSERT_TRUE(description.has_value()) << description.error().message;
    EXPECT_EQ(description->origin, "- 1 2 IN IP4 0.0.0.0");
    EXPECT_EQ(description->session_name, "-");
    EXPECT_EQ(description->values("group"), (std::vector<std::string_view>{"BUNDLE 0"}));
    ASSERT_EQ(description->media.size(), 2u);
    const SdpMedia& video = description->media[0];
    EXPECT_EQ(video.media, "video");
    EXPECT_EQ(video.port, 9);
    EXPECT_EQ(video.protocol, "UDP/TLS/RTP/SAVPF");
    EXPECT_EQ(video.formats, (std::vector<std::string>{"96", "97"}));
    EXPECT_EQ(video.connections, (std::vector<SdpConnection>{{"IP6", "::1"}}));
    EXPECT_EQ(video.line, 6u);
    ASSERT_NE(video.find("rtcp-mux"), nullptr);
    EXPECT_EQ(video.find("rtcp-mux")->value, std::nullopt);
    EXPECT_EQ(video.values("rtcp-fb"), (std::vector<std::string_view>{"96 nack", "96 nack pli"}));
    EXPECT_EQ(video.find("ssrc"), nullptr);
    EXPECT_EQ(description->media[1].port, 5004);
    EXPECT_EQ(description->media[1].line, 13u);
}

TEST(SessionDescription, LineEndsAndTrailingBlankLines) {
    EXPECT_TRUE(parse_sdp("v=0\r\no=- 1 2 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n").has_value());
    EXPECT_TRUE(parse_sdp("v=0\no=- 1 2 IN IP4 0.0.0.0\ns=-\nt=0 0").has_value());
    EXPECT_TRUE(parse_sdp(head + "\r\n\n").has_value());
}

TEST(SessionDescription, ExactlyTheSizeLimitIsRead) {
    std::string text = head + "a=x:";
    text += std::string(max_sdp_size - text.size() - 1, 'p') + "\n";
    ASSERT_EQ(text.size(), max_sdp_size);
    EXPECT_TRUE(parse_sdp(text).has_value());
    text.insert(text.size() - 1, "p");
    const auto larger = parse_sdp(text);
    ASSERT_FALSE(larger.has_value());
    EXPECT_EQ(larger.error().message,
              "the description is 65537 bytes, more than the 64 KiB allowed");
}

TEST(SessionDescription, FaultyLinesAreRefusedWithTheirText) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"", "the description ends before its session name"},
        {"v=1\n", "line 1: a description begins with \"v=0\""},
        {"v=0\ns=-\n", "line 2: the second line must be the origin (\"o=\")"},
        {"v=0\no=- x 2 IN IP4 0.0.0.0\n",
         "line 2: the origin \"- x 2 IN IP4 0.0.0.0\" isn't \"<user> <id> <version> IN IP4|IP6 "
         "<address>\""},
        {"v=0\no=- 1 2 IN IP4  0.0.0.0\n",
         "line 2: the origin \"- 1 2 IN IP4  0.0.0.0\" isn't \"<user> <id> <version> IN IP4|IP6 "
         "<address>\""},
        {"v=0\no=- 1 2 IN IP4 0.0.0.0\nt=0 0\n",
         "line 3: the third line must be the session name (\"s=\")"},
        {"v=0\no=- 1 2 IN IP4 0.0.0.0\ns=-\n", "the description has no timing (\"t=\") line"},
        {"v=0\no=- 1 2 IN IP4 0.0.0.0\ns=-\nm=video 9 RTP/AVP 96\n",
         "line 4: a media section before the timing (\"t=\") line"},
        {"v=0\no=- 1 2 IN IP4 0.0.0.0\ns=-\nt=0\n",
         "line 4: the timing \"0\" isn't \"<start> <stop>\""},
        {head + "hello\n", "line 5: \"hello\" isn't \"<letter>=<value>\""},
        {head + "A=1\n", "line 5: \"A=1\" isn't \"<letter>=<value>\""},
        {head + "x=1\n", "line 5: \"x=\" has no place in the session part"},
        {head + "m=video 9 RTP/AVP 96\nt=0 0\n", "line 6: \"t=\" has no place in a media section"},
        {head + "\na=x\n", "line 5: an empty line inside the description"},
        {head + "a=x\nc=IN IP4 0.0.0.0\n", "line 6: \"c=\" is out of order"},
        {"v=0\no=- 1 2 IN IP4 0.0.0.0\ns=-\ni=one\ni=two\nt=0 0\n",
         "line 5: \"i=\" is out of order"},
        {"v=0\no=- 1 2 IN IP4 0.0.0.0\ns=-\nr=7d 1h\nt=0 0\n",
         "line 4: a repeat (\"r=\") line without its timing line"},
        {head + "m=video 9 RTP/AVP 96\nc=IN IP5 0.0.0.0\n",
         "line 6: the connection \"IN IP5 0.0.0.0\" isn't \"IN IP4|IP6 <address>\""},
        {head + "m=video 9 RTP/AVP 96\nb=AS:many\n",
         "line 6: the bandwidth \"AS:many\" isn't \"<type>:<number>\""},
        {head + "a=:x\n", "line 5: the attribute \":x\" has no valid name"},
        {head + "a=bad name\n", "line 5: the attribute \"bad name\" has no valid name"},
        {head + "m=video 70000 RTP/AVP 96\n",
         "line 5: the media line \"video 70000 RTP/AVP 96\" has a bad port"},
        {head + "m=video 9 RTP/AVP\n",
         "line 5: the media line \"video 9 RTP/AVP\" isn't \"<media> <port> <proto> <fmt> ...\""},
        {head + "m=video 9/x RTP/AVP 96\n",
         "line 5: the media line \"video 9/x RTP/AVP 96\" has a bad port count"},
        {head + std::string("a=x\0y\n", 6), "line 5: a NUL or carriage return inside the line"},
        {head + "a=x\ry\n", "line 5: a NUL or carriage return inside the line"},
    };
    for (const Case& c : cases) {
        const auto result = parse_sdp(c.text);
        ASSERT_FALSE(result.has_value()) << c.text;
        EXPECT_EQ(result.error().message, c.error) << c.text;
    }
}

}  // namespace
}  // namespace session_description_test
}  // namespace tandra::webrtc
