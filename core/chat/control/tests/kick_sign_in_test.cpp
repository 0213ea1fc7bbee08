#include "chat/control/kick_sign_in.h"

#include <unistd.h>

#include "chat/web/open_in_browser.h"

#include <gtest/gtest.h>

#include "chat/control/credential_words.h"
#include "control_fixture.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

using testing::ControlTest;

class KickSignInTest : public ControlTest {
  protected:
    KickSignInTest() {
        clients->kick_flow = [](std::string_view client_id, const std::atomic<bool>&)
            -> std::expected<KickSignInTokens, std::string> {
            if (client_id != "CLIENT") {
                return std::unexpected(std::string("wrong client"));
            }
            return KickSignInTokens{"access-1", "refresh-1", "chat:write"};
        };
        clients->kick_key = [](std::string_view access) -> std::expected<KickIngest, std::string> {
            if (access != "access-1") {
                return std::unexpected(std::string("not that token"));
            }
            return KickIngest{"rtmps://ingest.kick.example", "sk_live"};
        };
    }
    std::string answer(std::string_view destination, std::string_view client_id = " CLIENT ") {
        auto signed_in = kick_sign_in(*control, client_id, destination, "https://relay.example/");
        return signed_in ? json::to_compact_text(*signed_in) : "error: " + signed_in.error().message;
    }
    bool stored() { return slots.read("d", kick_access_word) || slots.read("d", kick_refresh_word); }
};

TEST_F(KickSignInTest, KeepsTheTokensAndAnswersTheIngestServerAndKey) {
    EXPECT_EQ(answer(" d "), R"({"ok":true,"scope":"chat:write","server":"rtmps://ingest.kick.)"
                             R"(example","stream_key":"sk_live"})");
    EXPECT_EQ(slots.read("d", kick_access_word), "access-1");
    EXPECT_EQ(slots.read("d", kick_refresh_word), "refresh-1");
    EXPECT_EQ(clients->kick_config->relay_base, "https://relay.example");
}

TEST_F(KickSignInTest, AFailedKeyFetchStillKeepsTheSignIn) {
    clients->kick_key = [](std::string_view) -> std::expected<KickIngest, std::string> {
        return std::unexpected(std::string("Kick didn't give a key"));
    };
    EXPECT_EQ(answer("d"),
              R"({"ok":true,"scope":"chat:write","stream_key_error":"Kick didn't give a key"})");
    EXPECT_TRUE(stored());
}

TEST_F(KickSignInTest, RefusalsStoreNothing) {
    EXPECT_EQ(answer("   "), "error: no destination to sign in for");
    EXPECT_EQ(answer("d", "  "), "error: Kick sign-in isn't available in this build yet");
    EXPECT_EQ(answer("d", "OTHER"), "error: wrong client");
    EXPECT_FALSE(stored());

    // A cancel while the browser step runs wins over the flow's success; a later sign-in starts
    // with the cancel forgotten.
    auto succeed = clients->kick_flow;
    clients->kick_flow = [this, succeed](std::string_view id, const std::atomic<bool>& cancel) {
        control->kick_sign_in_cancel().store(true);
        return succeed(id, cancel);
    };
    EXPECT_EQ(answer("d"), "error: Kick sign-in was canceled");
    EXPECT_FALSE(stored());
    clients->kick_flow = succeed;
    EXPECT_NE(answer("d").find(R"("ok":true)"), std::string::npos);
}

}  // namespace
}  // namespace tandra::chat

namespace tandra::chat {
namespace {

TEST(OpenInBrowser, HandsTheAddressAsOneArgumentAndRefusesOtherSchemes) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tandra-browser-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream opener(folder / "xdg-open");
        opener << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > \"" << (folder / "opened").string()
               << ".part\" && mv \"" << (folder / "opened").string() << ".part\" \""
               << (folder / "opened").string() << "\"\n";
    }
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = getenv("PATH") != nullptr ? getenv("PATH") : "";
    setenv("PATH", (folder.string() + ":" + path).c_str(), 1);

    const std::string address = "https://kick.example/authorize?a=1&b=two words;$(true)";
    EXPECT_TRUE(open_in_browser(address));
    EXPECT_TRUE(testing::poll_until([&] { return std::filesystem::exists(folder / "opened"); }));
    std::ifstream opened(folder / "opened");
    std::string seen;
    std::getline(opened, seen);
    EXPECT_EQ(seen, address + "|1");

    const Result<void> refused = open_in_browser("-n file:///etc/passwd");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Couldn't open your browser: that isn't a web address");
    setenv("PATH", path.c_str(), 1);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandra::chat
