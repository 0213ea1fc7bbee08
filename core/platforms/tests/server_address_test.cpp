// Which typed server addresses the studio streams to, and which sound a destination's settings
// ask for.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "json/text_reader.h"
#include "platforms/audio_mix.h"
#include "platforms/server_address.h"

namespace tandra::platforms {
namespace {

TEST(ServerAddress, NeedsAStreamSchemeInLowerCaseAHostAndNoRefusedSite) {
    struct Case {
        const char* address;
        bool usable;
    };
    const Case cases[] = {
        {"rtmp://h/a", true},                       // 10 bytes
        {"rtmp://h/", false},                       // 9
        {"rtmp://h", false},                        // 8
        {"  rtmps://live.example:443/app  ", true},  // trimmed first
        {"RTMP://live.example/app", false},
        {"Srt://host:9000", false},
        {"srt://host:9000", true},
        {"http://live.example/app", false},
        {"rtmp://live.chaturbate.com/live", false},
        {"rtmp://ChatUrbate.com/live", false},            // any letter case
        {"srt://edge.STRIPCHAT:9000?streamid=x", false},  // a label before the port
        {"rtmp://notchaturbate.com/live", true},          // whole labels only
        {"rtmp://chaturbate-fan.example/live", true},
        {"rtmp://example.com/onlyfans", true},  // the path is not the host
        {"rtmp://example.com/?x=srt://onlyfans.com", true},
        {"rtmp://example.com://onlyfans.com", true},  // the host ends at the next "://"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_usable_server_address(c.address), c.usable) << c.address;
    }
}

TEST(AudioMix, FullUnlessVodSafeAndAnythingElseIsAnError) {
    const std::string error =
        "Audio sent must be \"full\" (the full stream mix) or \"vod_safe\" (without Live-only "
        "sources).";
    struct Case {
        const char* destination;
        std::optional<bool> vod_safe;  // none: the error
    };
    const Case cases[] = {
        {R"({})", false},
        {R"({"audio_mix":null})", false},
        {R"({"audio_mix":""})", false},
        {R"({"audio_mix":"full"})", false},
        {R"([1,2])", false},
        {R"("vod_safe")", false},
        {R"({"audio_mix":"vod_safe"})", true},
        {R"({"audio_mix":"VOD_SAFE"})", std::nullopt},
        {R"({"audio_mix":"Full"})", std::nullopt},
        {R"({"audio_mix":true})", std::nullopt},
        {R"({"audio_mix":1})", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto destination = json::parse_json_value(c.destination);
        ASSERT_TRUE(destination) << c.destination;
        const Result<bool> read = audio_mix_is_vod_safe(*destination);
        if (c.vod_safe) {
            ASSERT_TRUE(read) << c.destination;
            EXPECT_EQ(*read, *c.vod_safe) << c.destination;
        } else {
            ASSERT_FALSE(read) << c.destination;
            EXPECT_EQ(read.error().message, error) << c.destination;
        }
    }
}

}  // namespace
}  // namespace tandra::platforms
