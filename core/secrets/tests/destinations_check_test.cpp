#include "secrets/destinations_check.h"

#include <gtest/gtest.h>

#include "secrets/fingerprint.h"
#include "secrets/memory_secret_store.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

class DestinationsCheck : public ::testing::Test {
protected:
    std::string check(std::string_view request) {
        auto value = json::parse_json_value(request);
        EXPECT_TRUE(value.has_value()) << request;
        return json::to_compact_text(check_destinations(slots, value.value_or(json::Value())));
    }
    MemorySecretStore store;
    CredentialSlots slots{store};
};

TEST_F(DestinationsCheck, SameServerAndKeyAreDuplicatesWhateverTheTrailingSlash) {
    ASSERT_EQ(slots.write_stream_key("a", "k1"), std::nullopt);
    EXPECT_EQ(
        check(R"([{"kind":"platform","dest":"a","platform":"kick","server":"rtmp://x/app/","name":"A"},
                  {"kind":"platform","dest":"b","platform":"kick","server":"rtmp://x/app","key":" k1","name":"B"},
                  {"kind":"platform","dest":"c","platform":"kick","server":"rtmp://x/app","key":"k2","name":"C"}])"),
        R"([{"dest":"a","duplicate_with":["B"],"lost":false,"missing":false,"no_keyring":false,"per_stream":false,"refused":false,"same_as_last":false,"stored":true},)"
        R"({"dest":"b","duplicate_with":["A"],"lost":false,"missing":false,"no_keyring":false,"per_stream":false,"refused":false,"same_as_last":false,"stored":false},)"
        R"({"dest":"c","duplicate_with":[],"lost":false,"missing":false,"no_keyring":false,"per_stream":false,"refused":false,"same_as_last":false,"stored":false}])");
}

TEST_F(DestinationsCheck, AKeyIsMissingOnlyWhereThePlatformNeedsOneAndNoSignInFetchesIt) {
    const std::string twitch = R"([{"kind":"platform","dest":"t","platform":"twitch"}])";
    EXPECT_NE(check(twitch).find(R"("missing":true)"), std::string::npos);
    ASSERT_EQ(slots.write("t", "twitch-access", "token"), std::nullopt);
    EXPECT_NE(check(twitch).find(R"("missing":false)"), std::string::npos);
    EXPECT_NE(check(R"([{"kind":"platform","dest":"c","platform":"custom"}])")
                  .find(R"("missing":false)"),
              std::string::npos);
    // Unknown to the catalogue: never missing, never per stream.
    EXPECT_EQ(check(R"([{"kind":"platform","dest":"u","platform":"nowhere"}])"),
              R"([{"dest":"u","duplicate_with":[],"lost":false,"missing":false,"no_keyring":false,"per_stream":false,"refused":false,"same_as_last":false,"stored":false}])");
}

TEST_F(DestinationsCheck, FingerprintsMarkRefusedAndLastUsedKeys) {
    ASSERT_EQ(slots.write_stream_key("t", "k1"), std::nullopt);
    ASSERT_EQ(slots.write_stream_key("w", "k1"), std::nullopt);
    slots.note("t", stream_key_last_word, stream_key_fingerprint("t", "k1"));
    slots.note("w", stream_key_last_word, stream_key_fingerprint("w", "k1"));
    slots.note_stream_key_refused("w", stream_key_fingerprint("w", "k1"));
    EXPECT_EQ(check(R"([{"kind":"platform","dest":"t","platform":"tiktok"},
                        {"kind":"platform","dest":"w","platform":"twitch","server":"s2"},
                        {"kind":"platform","dest":"w","platform":"twitch","key":"k9"}])"),
              R"([{"dest":"t","duplicate_with":[],"lost":false,"missing":false,"no_keyring":false,"per_stream":true,"refused":false,"same_as_last":true,"stored":true},)"
              R"({"dest":"w","duplicate_with":[],"lost":false,"missing":false,"no_keyring":false,"per_stream":false,"refused":true,"same_as_last":false,"stored":true},)"
              R"({"dest":"w","duplicate_with":[],"lost":false,"missing":false,"no_keyring":false,"per_stream":false,"refused":false,"same_as_last":false,"stored":true}])");
}

// A key the destination saved that is no longer stored (kept only in memory by a studio without
// a keyring, then closed) is told as lost and missing, whatever the platform: a custom server's
// key is optional, but the stream it saved needs it.
TEST_F(DestinationsCheck, ASavedKeyThatIsNoLongerStoredIsLost) {
    struct Case {
        const char* element;
        bool stored_key;
        bool stored, lost, missing;
    };
    const Case cases[] = {
        {R"({"kind":"platform","dest":"n","platform":"custom","key_saved":true})", false, false,
         true, true},
        {R"({"kind":"platform","dest":"n","platform":"custom","key_saved":true})", true, true,
         false, false},
        {R"({"kind":"platform","dest":"n","platform":"custom","key_saved":true,"key":"typed"})",
         false, false, false, false},
        {R"({"kind":"platform","dest":"n","platform":"custom"})", false, false, false, false},
        {R"({"kind":"platform","dest":"n","platform":"custom","key_saved":"yes"})", false, false,
         false, false},
        {R"({"kind":"platform","dest":"n","platform":"kick","key_saved":true})", false, false,
         true, true},
        {R"({"kind":"platform","dest":"n","platform":"kick"})", true, true, false, false},
    };
    for (const Case& c : cases) {
        MemorySecretStore fresh;
        CredentialSlots own{fresh};
        if (c.stored_key) {
            ASSERT_EQ(own.write_stream_key("n", "k"), std::nullopt);
        }
        const json::Value request(json::Array{*json::parse_json_value(c.element)});
        for (const bool no_keyring : {false, true}) {
            const json::Value answer = check_destinations(own, request, no_keyring);
            const json::Value& one = (*answer.if_array())[0];
            EXPECT_EQ(std::get<bool>(one.find("stored")->data), c.stored) << c.element;
            EXPECT_EQ(std::get<bool>(one.find("lost")->data), c.lost) << c.element;
            EXPECT_EQ(std::get<bool>(one.find("missing")->data), c.missing) << c.element;
            EXPECT_EQ(std::get<bool>(one.find("no_keyring")->data), no_keyring) << c.element;
        }
    }
}

TEST_F(DestinationsCheck, OnlyPlatformDescriptorsAreChecked) {
    EXPECT_EQ(check("[]"), "[]");
    EXPECT_EQ(check(R"({"kind":"platform"})"), "[]");
    EXPECT_EQ(check(R"([{"kind":"Platform","dest":"a"},3,{"kind":"custom"}])"), "[{},{},{}]");
    EXPECT_EQ(check(R"([{"kind":"platform ","dest":7,"platform":"kick"}])"),
              R"([{"dest":"","duplicate_with":[],"lost":false,"missing":true,"no_keyring":false,"per_stream":false,"refused":false,"same_as_last":false,"stored":false}])");
}

}  // namespace
}  // namespace tandra
