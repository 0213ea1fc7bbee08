// Settings carried over from another program lose their secrets: names that look like keys,
// tokens or passwords go at every depth, addresses lose their queries, and each is counted.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "import-obs/secret_scrub.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

json::Value parsed(std::string_view text) {
    std::expected<json::Value, json::ReadError> value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(json::Value{});
}

TEST(SecretScrub, MemberNamesAreWholeWordsWithUnderscoreAsTheOnlyEdge) {
    struct Case {
        std::string_view name;
        bool secret;
    };
    for (const Case& c : {Case{"stream_key", true}, Case{"KEY", true}, Case{"Key", true},
                          Case{"API_KEY", true}, Case{"auth_token", true}, Case{"Bearer", true},
                          Case{"server_password", true}, Case{"passwd", true},
                          Case{"client_secret", true}, Case{"keyboard", false},
                          Case{"monkey", false}, Case{"authorization", false},
                          Case{"api-key", false}, Case{"keys", false}, Case{"keyframe", false},
                          Case{"url", false}}) {
        EXPECT_EQ(secret_looking_name(c.name), c.secret) << c.name;
    }
}

TEST(SecretScrub, SettingsLoseSecretsAtEveryDepthAndEachIsCounted) {
    struct Case {
        std::string_view settings;
        std::string_view scrubbed;
        uint64_t removed;
    };
    for (const Case& c : {
             Case{R"({"stream_key":"live_123","nested":{"auth_token":"t","depth":2},)"
                  R"("url":"https://example.org/play?sig=abc"})",
                  R"({"nested":{"depth":2},"url":"https://example.org/play"})", 3},
             Case{R"({"url":"https://example.org/page"})", R"({"url":"https://example.org/page"})",
                  0},
             Case{R"({"url":"https://example.org/page#frag"})",
                  R"({"url":"https://example.org/page"})", 1},
             Case{R"({"list":[{"inner":[{"password":"p","keep":1}]}]})",
                  R"({"list":[{"inner":[{"keep":1}]}]})", 1},
             Case{R"({"address":"srt://203.0.113.5:9000?streamid=publish/live/abc&latency=20"})",
                  R"({"address":"srt://203.0.113.5:9000"})", 1},
             Case{R"({"keyboard":"us","monkey":true,"keys":[1]})",
                  R"({"keyboard":"us","keys":[1],"monkey":true})", 0},
             Case{R"("text ?streamid=x")", R"("text ")", 1},
             Case{"[1,null,true]", "[1,null,true]", 0},
             Case{R"({"url":"https://example.org/play?sig=abc#t=10"})",
                  R"({"url":"https://example.org/play"})", 1},
             Case{R"({"url":"?sig=abc"})", R"({"url":""})", 1},
             Case{R"({"URL":"https://example.org/play?sig=abc"})",
                  R"({"URL":"https://example.org/play?sig=abc"})", 0},
             Case{R"({"url":{"auth":"a","host":"example.org"}})", R"({"url":{"host":"example.org"}})",
                  1},
         }) {
        // The count goes on from what the caller had counted before.
        uint64_t removed = 7;
        const json::Value scrubbed = scrub_obs_settings(parsed(c.settings), removed);
        EXPECT_EQ(json::to_compact_text(scrubbed), json::to_compact_text(parsed(c.scrubbed)))
            << c.settings;
        EXPECT_EQ(removed, 7 + c.removed) << c.settings;
    }
}

}  // namespace
}  // namespace tandra
