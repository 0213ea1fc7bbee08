#include <gtest/gtest.h>

#include "chat/youtube/tests/youtube_stand_in.h"
#include "chat/youtube/youtube_token_slots.h"
#include "secrets/credential_slots.h"
#include "secrets/memory_secret_store.h"

namespace tandra::chat {
namespace {

class YouTubeTokenSlots : public testing::YouTubeStandIn {
  protected:
    MemorySecretStore store_;
    CredentialSlots slots_{store_};
};

TEST_F(YouTubeTokenSlots, ASignInIsStoredAndARenewedPairReplacesIt) {
    EXPECT_FALSE(load_youtube_tokens(slots_, "acct-1").has_value());
    ASSERT_FALSE(save_youtube_sign_in(slots_, "acct-1", {std::nullopt, "a1", "r1", ""}, "My Channel"));
    EXPECT_EQ(slots_.read("acct-1", youtube_channel_word), "My Channel");
    const std::optional<TokenPair> stored = load_youtube_tokens(slots_, "acct-1");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->access, "a1");
    EXPECT_EQ(stored->refresh, "r1");

    answer({{"GET /a", 401, ""}, {"POST /token", 200, parsed(R"({"access_token":"a2"})")}});
    auto yt = new_shared_youtube_client(endpoints(), {"id", "s"}, *stored,
                                        youtube_token_saver(slots_, "acct-1"));
    (void)send_request(*yt, "GET", "/a");
    EXPECT_EQ(slots_.read("acct-1", youtube_access_word), "a2");
    EXPECT_EQ(slots_.read("acct-1", youtube_refresh_word), "r1");  // Google sent none: kept
    EXPECT_EQ(testing::seen_header(server_->requests().back(), "authorization"), "Bearer a2");
}

}  // namespace
}  // namespace tandra::chat
