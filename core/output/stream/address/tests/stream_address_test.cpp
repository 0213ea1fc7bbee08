#include <gtest/gtest.h>

#include <string>

#include "output/stream/address/stream_address.h"
#include "output/stream/address/url_parse.h"

namespace tandra::output::stream {
namespace {

constexpr std::string_view invalid = "the stream address is invalid";
constexpr std::string_view other_scheme = "use an RTMP, RTMPS or SRT stream address";
constexpr std::string_view srt_port = "the SRT address needs a port";
constexpr std::string_view needs_key = "the stream address needs an application and stream key";

struct Case {
    std::string address;
    std::optional<std::string_view> expected;
};

TEST(StreamAddress, TableOfForms) {
    const Case cases[] = {
        {"rtmp://live.example.com/app/key", std::nullopt},
        {"rtmps://live.example.com:443/app/key", std::nullopt},
        {"RTMP://LIVE.example.com/app/key", std::nullopt},
        {"Rtmps://live.example.com/app", std::nullopt},
        {"rtmp://live.example.com/app", std::nullopt},
        {"rtmp://live.example.com", needs_key},
        {"rtmp://live.example.com/", needs_key},
        {"rtmp://live.example.com//", needs_key},
        {"rtmp://live.example.com/?key=1", needs_key},
        {"rtmp://live.example.com/./..", needs_key},
        {"rtmp://user:secret@live.example.com/app/key", std::nullopt},
        {"rtmp://[::1]:1935/app/key", std::nullopt},
        {"rtmp://127.0.0.1:1935/app/key", std::nullopt},
        {"srt://ingest.example.com:9000", std::nullopt},
        {"srt://ingest.example.com:9000?streamid=abc&latency=200", std::nullopt},
        {"SRT://ingest.example.com:9000", std::nullopt},
        {"srt://ingest.example.com", srt_port},
        {"srt://ingest.example.com:", srt_port},
        {"srt://ingest.example.com/?streamid=abc", srt_port},
        {"https://www.example.com/live", other_scheme},
        {"http://example.com:8080/app/key", other_scheme},
        {"udp://239.0.0.1:1234", other_scheme},
        {"whip://example.com/x", other_scheme},
        {"not a url", invalid},
        {"", invalid},
        {"://host/app", invalid},
        {"1rtmp://host/app", invalid},
        {"rtmp:host/app", invalid},
        {"rtmp:/host/app", invalid},
        {"rtmp:///app/key", invalid},
        {"rtmp://:1935/app/key", invalid},
        {"rtmp://host:99999/app/key", invalid},
        {"rtmp://host:19x5/app/key", invalid},
        {"rtmp://ho st/app/key", invalid},
        {"rtmp://ho<st/app/key", invalid},
        {"rtmp://[::1/app/key", invalid},
        {"rtmp://[zz::1]/app/key", invalid},
        {"srt://host:9000\xff?x", invalid},
        {"http://", invalid},
        {"https://999.1.1.1/x", invalid},
        {"mailto:someone@example.com", invalid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_stream_address(c.address), c.expected) << c.address;
    }
}

TEST(StreamAddress, NulAnywhereIsInvalid) {
    using namespace std::string_literals;
    EXPECT_EQ(check_stream_address("rtmp://host/app/key\0"s), invalid);
    EXPECT_EQ(check_stream_address("rtmp://host/app\0/key"s), invalid);
    EXPECT_EQ(check_stream_address("\0rtmp://host/app/key"s), invalid);
}

TEST(StreamAddress, SpacesAroundAndLineBreaksInsideAreIgnoredByTheParser) {
    EXPECT_EQ(check_stream_address("  rtmp://host/app/key \n"), std::nullopt);
    EXPECT_EQ(check_stream_address("rtmp://ho\tst/app/k\ney"), std::nullopt);
}

TEST(UrlParse, PartsOfAnRtmpAddress) {
    const auto url = parse_url("RTMPS://User:Pw@Live.Example.com:1936/app/./x/../key?a=b#f");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "rtmps");
    EXPECT_EQ(url->username, "User");
    EXPECT_EQ(url->password, "Pw");
    EXPECT_EQ(url->host, "Live.Example.com");  // a non-special host keeps its case
    EXPECT_EQ(url->port, 1936);
    EXPECT_EQ(url->path, "/app/key");
    EXPECT_EQ(url->query, "a=b");
    EXPECT_EQ(url->fragment, "f");
}

TEST(UrlParse, SpecialSchemesLowerTheHostAndDropTheirDefaultPort) {
    const auto url = parse_url("HTTPS:\\\\WWW.Example.COM:443\\a");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->host, "www.example.com");
    EXPECT_EQ(url->port, std::nullopt);
    EXPECT_EQ(url->path, "/a");
}

TEST(UrlParse, HostlessForms) {
    const auto opaque = parse_url("mailto:a@b");
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->host, std::nullopt);
    EXPECT_EQ(opaque->path, "a@b");
    const auto path_only = parse_url("rtmp:/app/key");
    ASSERT_TRUE(path_only);
    EXPECT_EQ(path_only->host, std::nullopt);
    EXPECT_EQ(path_only->path, "/app/key");
    const auto empty_host = parse_url("srt://:9000");
    ASSERT_TRUE(empty_host);
    EXPECT_EQ(empty_host->host, "");
    EXPECT_EQ(empty_host->port, 9000);
}

}  // namespace
}  // namespace tandra::output::stream
