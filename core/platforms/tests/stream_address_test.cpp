// The push address made from a server and a stream key, protocol by protocol.

#include "platforms/stream_address.h"

#include <gtest/gtest.h>

namespace tandra::platforms {
namespace {

TEST(StreamAddress, EachProtocolCarriesTheKeyItsOwnWay) {
    const struct {
        std::string server;
        std::string key;
        std::string joined;
    } cases[] = {
        {"rtmp://host/app/", "k", "rtmp://host/app/k"},
        {"rtmp://host", "k", "rtmp://host//k"},
        {"rtmps://host:443/app?x=1", "k", "rtmps://host:443/app/k?x=1"},
        {"  rtmp://host/app//  ", " k\n", "rtmp://host/app/k"},
        {"srt://host:9000", "k", "srt://host:9000?streamid=k"},
        {"srt://host:9000?latency=200", "k", "srt://host:9000?latency=200&streamid=k"},
        {"srt://host:9000?latency=200& StreamID =x", "k", "srt://host:9000?latency=200& StreamID =x"},
        {"srt://host:9000?STREAMID", "k", "srt://host:9000?STREAMID"},
        {"SRT://host", "k", "SRT://host/k"},
        {"rtmp://host/app", "   ", "rtmp://host/app"},
        {"?x=1", "k", "/k?x=1"},
        {"https://ingest.example/whip/", "k", "https://ingest.example/whip/k"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(join_server_and_key(c.server, c.key), c.joined) << c.server;
    }
}

TEST(StreamAddress, AStreamIdIsANamedQueryPartOnly) {
    EXPECT_TRUE(has_streamid_parameter("srt://h?a=1&streamid=x"));
    EXPECT_TRUE(has_streamid_parameter("srt://h?streamid"));
    EXPECT_FALSE(has_streamid_parameter("srt://h/streamid=x"));
    EXPECT_FALSE(has_streamid_parameter("srt://h?mystreamid=x&streamids=y"));
    EXPECT_FALSE(has_streamid_parameter("srt://h"));
}

}  // namespace
}  // namespace tandra::platforms
