// Destination sign-in through the C interface: the answers that need no platform (an empty
// destination, a finish without a start), null and non-UTF-8 arguments, and a YouTube sign-out
// that forgets the destination's YouTube slots.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"

namespace tandra {
namespace {

const bool memory_store_for_sign_in = (setenv("TANDRA_ACCOUNT_STORE", "memory", 1), true);

std::string taken(char* text) {
    std::string copy = text != nullptr ? text : "";
    core_free_string(text);
    return copy;
}

TEST(DestinationSignInEntries, AnswerWithoutReachingAPlatform) {
    ASSERT_TRUE(memory_store_for_sign_in);
    const std::string no_destination = R"({"error":"no destination to sign in for"})";
    EXPECT_EQ(taken(core_youtube_sign_in(nullptr)), no_destination);
    EXPECT_EQ(taken(core_youtube_sign_in("  ")), no_destination);
    EXPECT_EQ(taken(core_youtube_sign_in("\xff\xfe")), no_destination);
    const std::string not_started = R"({"error":"Start signing in with Twitch first"})";
    EXPECT_EQ(taken(core_twitch_sign_in_finish("dest")), not_started);
    EXPECT_EQ(taken(core_twitch_sign_in_wait(nullptr)), not_started);
    auto started = json::parse_json_value(taken(core_twitch_sign_in_start(" ")));
    ASSERT_TRUE(started.has_value());
    ASSERT_NE(started->find("error"), nullptr);
    core_twitch_sign_in_cancel();
    core_youtube_sign_in_cancel();
}

TEST(DestinationSignInEntries, SignOutForgetsTheYouTubeSlots) {
    for (const char* slot : {"youtube-channel", "youtube-stream"}) {
        ASSERT_EQ(core_credential_slot_set("dest-1", slot, "value"), nullptr) << slot;
    }
    ASSERT_EQ(core_stream_key_set("dest-1", "key"), nullptr);
    EXPECT_EQ(core_youtube_sign_out("dest-1"), nullptr);
    EXPECT_EQ(core_youtube_sign_out(nullptr), nullptr);
    EXPECT_EQ(core_credential_slot_exists("dest-1", "youtube-channel"), 0);
    EXPECT_EQ(core_credential_slot_exists("dest-1", "youtube-stream"), 0);
    EXPECT_EQ(core_stream_key_exists("dest-1"), 0);
}

}  // namespace
}  // namespace tandra
