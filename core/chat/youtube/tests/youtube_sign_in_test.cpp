#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "chat/web/sign_in_page.h"
#include "chat/youtube/tests/youtube_stand_in.h"
#include "chat/youtube/youtube_sign_in.h"

namespace tandra::chat {
namespace {

// The browser: a real HTTP client following the redirect the consent page would send.
int browse(const std::string& address) {
    const std::string command = "/usr/bin/curl -s -g -o /dev/null --max-time 20 '" + address + "'";
    return std::system(command.c_str());
}

std::string query_value(const std::string& address, const std::string& name) {
    const size_t question = address.find('?');
    for (const auto& [key, value] : split_query(std::string_view(address).substr(question + 1))) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

class YouTubeSignIn : public testing::YouTubeStandIn {
  protected:
    // Signs in with a browser that first brings a foreign state, then the code.
    std::expected<TokenGrant, std::string> sign_in(const std::string& scope, bool cancel_on_code = false) {
        answer({{"POST /token", 200,
                 json::Value(json::Object{{"access_token", "a1"}, {"refresh_token", "r1"}, {"scope", scope}})}});
        std::thread browser;
        BrowserOpener open = [&](const std::string& address) -> std::expected<void, std::string> {
            opened_ = address;
            const std::string redirect = query_value(address, "redirect_uri");
            const std::string state = query_value(address, "state");
            browser = std::thread([this, redirect, state, cancel_on_code] {
                EXPECT_EQ(browse(redirect + "/?code=wrong&state=other"), 0) << "curl is missing";
                const std::string v6 = "http://[::1]:" + redirect.substr(redirect.rfind(':') + 1);
                if (cancel_on_code) {
                    cancel_.store(true);
                }
                const int code = browse(v6 + "/?state=" + state + "&code=the%2Fcode");
                if (!cancel_on_code) {  // a canceled wait may close before answering
                    EXPECT_EQ(code, 0);
                }
            });
            return {};
        };
        auto grant = start_youtube_sign_in({"id-1", "secret-1"}, endpoints(), open, cancel_, std::chrono::seconds(60));
        if (browser.joinable()) {
            browser.join();
        }
        return grant;
    }
    std::string opened_;
    std::atomic<bool> cancel_{false};
};

TEST_F(YouTubeSignIn, TheBrowsersCodeIsExchangedWithTheSameRedirectAndTheVerifier) {
    auto grant = sign_in(std::string(youtube_scope));
    ASSERT_TRUE(grant.has_value()) << grant.error();
    EXPECT_EQ(grant->access_token, "a1");
    const std::string redirect = query_value(opened_, "redirect_uri");
    EXPECT_TRUE(redirect.starts_with("http://127.0.0.1:")) << redirect;
    EXPECT_NE(opened_.find("&redirect_uri=http%3A%2F%2F127.0.0.1%3A"), std::string::npos) << opened_;
    EXPECT_TRUE(opened_.starts_with(endpoints().authorize + "?response_type=code&client_id=id-1&"));
    EXPECT_NE(opened_.find("&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fyoutube.force-ssl&"),
              std::string::npos);
    EXPECT_NE(opened_.find("&code_challenge_method=S256&state="), std::string::npos);
    EXPECT_TRUE(opened_.ends_with("&access_type=offline&prompt=consent"));
    const auto requests = server_->requests();
    ASSERT_EQ(seen(), std::vector<std::string>{"POST /token"});
    const QueryPairs form = split_query(requests[0].body);
    auto sent = [&](const std::string& name) {
        for (const auto& [key, value] : form) {
            if (key == name) {
                return value;
            }
        }
        return std::string();
    };
    EXPECT_EQ(sent("code"), "the/code");
    EXPECT_EQ(sent("redirect_uri"), redirect);
    EXPECT_EQ(sent("grant_type"), "authorization_code");
    EXPECT_EQ(sent("code_verifier").size(), 43u);
}

TEST_F(YouTubeSignIn, AGrantWithoutYouTubeIsRefusedAndACancelAfterTheCodeStopsTheExchange) {
    auto refused = sign_in("openid email");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(),
              "Google didn't give Studio access to your YouTube channel. Sign in again and allow "
              "access to your YouTube account.");
    server_->forget_requests();
    auto canceled = sign_in(std::string(youtube_scope), true);
    ASSERT_FALSE(canceled.has_value());
    EXPECT_EQ(canceled.error(), "YouTube sign-in was canceled");
    EXPECT_TRUE(seen().empty());
}

TEST_F(YouTubeSignIn, ABuildWithoutTheRegistrationOpensNoBrowser) {
    bool opened = false;
    std::atomic<bool> cancel{false};
    auto grant = start_youtube_sign_in({"id", "  "}, endpoints(), [&](const std::string&) -> std::expected<void, std::string> {
        opened = true;
        return {};
    }, cancel);
    EXPECT_EQ(grant.error(), "YouTube sign-in isn't available in this build");
    EXPECT_FALSE(opened);
    auto failed_open = start_youtube_sign_in({"id", "s"}, endpoints(), [](const std::string&) -> std::expected<void, std::string> {
        return std::unexpected(std::string("Couldn't open your browser: none"));
    }, cancel);
    EXPECT_EQ(failed_open.error(), "Couldn't open your browser: none");
}

TEST_F(YouTubeSignIn, ABrowserThatNeverComesBackEndsAtTheTimeLimit) {
    auto grant = start_youtube_sign_in({"id", "s"}, endpoints(),
                                       [](const std::string&) -> std::expected<void, std::string> { return {}; },
                                       cancel_, std::chrono::seconds(1));
    EXPECT_EQ(grant.error(), "YouTube sign-in timed out (nothing came back from the browser)");
    EXPECT_TRUE(seen().empty());
}

TEST(YouTubeScopes, EitherYouTubeScopeInAnyWhiteSpaceGrantsAccess) {
    const std::pair<std::string, bool> cases[] = {
        {"https://www.googleapis.com/auth/youtube", true},
        {"openid\thttps://www.googleapis.com/auth/youtube.force-ssl\nemail", true},
        {"  https://www.googleapis.com/auth/youtube\u3000 ", true},
        {"https://www.googleapis.com/auth/youtube.readonly email", false},
        {"", false},
    };
    for (const auto& [scope, granted] : cases) {
        EXPECT_EQ(scope_grants_youtube(scope), granted) << scope;
    }
}

}  // namespace
}  // namespace tandra::chat
