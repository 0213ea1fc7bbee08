// Signing in against the tests' streaming service (HTTPS on this machine with the test's own
// authority): the password step, the second factor, the remembered device, every refusal, and
// that no password, code or token reaches a log line.

#include "services/orbisk/sign_in.h"

#include <gtest/gtest.h>

#include "json/write.h"
#include "secrets/memory_secret_store.h"
#include "services/orbisk/testing/orbisk_test_service.h"

namespace tandra::orbisk {
namespace {

using testing::OrbiskTestService;

std::string sign_in_member(const json::Value& request, std::string_view key) {
    const json::Value* value = request.find(key);
    return value != nullptr && value->is_string() ? *value->if_string() : "-";
}

struct SignInRig {
    OrbiskTestService service;
    std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
    std::vector<std::string> lines;
    std::unique_ptr<SessionClient> client;
    SignInRig() {
        HttpsServiceOptions options = service.options({});
        client = std::make_unique<SessionClient>(
            [options](std::string_view path, const json::Value& body, const HeaderList& headers) {
                return post_service_json(options, path, body, headers);
            },
            store, real_session_clock(),
            [this](std::string_view line) { lines.emplace_back(line); });
    }
    std::string log() const {
        std::string all;
        for (const auto& line : lines) all += line + "\n";
        return all;
    }
};

constexpr const char* signed_in_answer =
    R"({"access_token":"access-secret-0123","refresh_token":"refresh-secret-0123",)"
    R"("user":{"username":"tess"}})";

TEST(SignIn, APasswordSignInSendsTheTrimmedNameAndThePasswordAsTyped) {
    SignInRig rig;
    rig.service.set_routes({{"POST /api/auth/login", {{200, signed_in_answer}}}});
    auto outcome = sign_in(*rig.client, "  tess@example.test \t", " pass word secret ");
    ASSERT_TRUE(outcome) << outcome.error().text;
    ASSERT_TRUE(std::holds_alternative<Session>(*outcome));
    EXPECT_EQ(std::get<Session>(*outcome).username, "tess");
    ASSERT_TRUE(rig.client->current_session());
    const auto requests = rig.service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(sign_in_member(requests[0], "body"),
              R"({"email":"tess@example.test","password":" pass word secret "})");
    EXPECT_EQ(sign_in_member(requests[0], "content_type"), "application/json");
    EXPECT_EQ(sign_in_member(requests[0], "authorization"), "-");
    EXPECT_EQ(sign_in_member(requests[0], "trusted_device"), "-");
    EXPECT_NE(rig.log().find("signed in as @tess (access token expires in "), std::string::npos);
    for (const char* secret : {"pass word", "access-secret", "refresh-secret"}) {
        EXPECT_EQ(rig.log().find(secret), std::string::npos) << rig.log();
    }
    EXPECT_TRUE(*rig.store->get("session"));
}

TEST(SignIn, NothingIsSentWithoutANameOrAPassword) {
    SignInRig rig;
    for (auto [name, password] : {std::pair{"   ", "x"}, std::pair{"tess", ""}}) {
        auto outcome = sign_in(*rig.client, name, password);
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error(), (SessionError{SessionError::Kind::refused,
                                                 "Enter your username or email, and your password."}));
    }
    EXPECT_TRUE(rig.service.requests().empty());
}

TEST(SignIn, TheServiceRefusalsAndOtherStatuses) {
    SignInRig rig;
    struct Case {
        int status;
        std::string body;
        SessionError error;
    };
    const std::vector<Case> cases = {
        {401, "{}", {SessionError::Kind::refused,
                     "That didn't match. Check your username or email and password."}},
        {403, "{}", {SessionError::Kind::refused,
                     "That didn't match. Check your username or email and password."}},
        {429, "{}", {SessionError::Kind::refused, "Too many tries. Wait a minute, then try again."}},
        {402, R"({"message":"Payment needed"})", {SessionError::Kind::unreachable, "Payment needed"}},
        {502, "<html>", {SessionError::Kind::unreachable, "status 502"}},
        {200, R"({"requiresTwoFactor":true,"challengeToken":""})",
         {SessionError::Kind::unreachable,
          "Orbisk asked for a second factor but didn't send a challenge. Try again."}},
        {200, R"({"requiresTwoFactor":"yes"})",
         {SessionError::Kind::unreachable, "Orbisk didn't send back a complete session"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        rig.service.set_routes({{"POST /api/auth/login", {{c.status, c.body}}}});
        auto outcome = sign_in(*rig.client, "tess", "secret-password");
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error(), c.error);
        EXPECT_FALSE(rig.client->current_session());
    }
}

TEST(SignIn, ASecondFactorIsAskedForWithItsChallenge) {
    SignInRig rig;
    rig.service.set_routes(
        {{"POST /api/auth/login",
          {{200, R"({"requiresTwoFactor":true,"challengeToken":"challenge-1",)"
                 R"("availableMethods":{"totp":true,"passkeys":"yes"}})"}}},
         {"POST /api/auth/login/2fa/totp",
          {{200, R"({"access_token":"access-secret-2","refresh_token":"refresh-secret-2",)"
                 R"("user":{"username":"tess"},"trustedDeviceToken":"device-secret-2"})"}}}});
    auto outcome = sign_in(*rig.client, "tess", "secret-password");
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(std::holds_alternative<SecondFactorNeeded>(*outcome));
    EXPECT_EQ(std::get<SecondFactorNeeded>(*outcome), (SecondFactorNeeded{"challenge-1", true, false}));
    EXPECT_FALSE(rig.client->current_session());

    // Six digits with a space among them go as the six digits.
    auto session = sign_in_second_factor(*rig.client, "challenge-1", false, "123 456", true);
    ASSERT_TRUE(session) << session.error().text;
    EXPECT_EQ(session->username, "tess");
    const auto requests = rig.service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(sign_in_member(requests[1], "body"),
              R"({"challengeToken":"challenge-1","code":"123456","rememberDevice":true})");
    EXPECT_EQ(sign_in_member(requests[1], "trusted_device"), "-");
    EXPECT_EQ(*rig.store->get("trusted-device"), "device-secret-2");
    EXPECT_NE(rig.log().find("signed in as @tess with a second factor (access token expires in "),
              std::string::npos);
    for (const char* secret : {"123456", "challenge-1", "device-secret", "access-secret",
                               "secret-password"}) {
        EXPECT_EQ(rig.log().find(secret), std::string::npos) << rig.log();
    }

    // The remembered device goes with the next password sign-in.
    rig.service.set_routes({{"POST /api/auth/login", {{200, signed_in_answer}}}});
    ASSERT_TRUE(sign_in(*rig.client, "tess", "secret-password"));
    EXPECT_EQ(sign_in_member(rig.service.requests().back(), "trusted_device"), "device-secret-2");
}

TEST(SignIn, AnAuthenticatorCodeMustBeSixDigits) {
    SignInRig rig;
    for (const char* code : {"12345", "1234567", "12a456",
                             "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96"}) {
        auto session = sign_in_second_factor(*rig.client, "c", false, code, false);
        ASSERT_FALSE(session);
        EXPECT_EQ(session.error(),
                  (SessionError{SessionError::Kind::refused, "That code should be 6 digits."}));
    }
    EXPECT_TRUE(rig.service.requests().empty());
}

TEST(SignIn, ABackupCodeIsTrimmedAndARefusalSaysEachWorksOnce) {
    SignInRig rig;
    rig.service.set_routes({{"POST /api/auth/login/2fa/backup", {{400, "{}"}}},
                            {"POST /api/auth/login/2fa/totp", {{401, "{}"}}}});
    auto backup = sign_in_second_factor(*rig.client, "c", true, "  abcd efgh  ", false);
    ASSERT_FALSE(backup);
    EXPECT_EQ(backup.error(), (SessionError{SessionError::Kind::refused,
                                            "That backup code didn't work. Each code only works once."}));
    EXPECT_EQ(sign_in_member(rig.service.requests()[0], "body"),
              R"({"challengeToken":"c","code":"abcd efgh","rememberDevice":false})");
    auto totp = sign_in_second_factor(*rig.client, "c", false, "654321", false);
    ASSERT_FALSE(totp);
    EXPECT_EQ(totp.error(),
              (SessionError{SessionError::Kind::refused,
                            "That code didn't work. Check your authenticator and try again."}));
}

TEST(SignIn, AServiceOutOfReachIsANetworkFailureNamingOnlyTheHost) {
    SignInRig rig;
    HttpsServiceOptions options = rig.service.options({});
    options.trust_file.clear();  // the system's authorities never signed the test's
    SessionClient client(
        [options](std::string_view path, const json::Value& body, const HeaderList& headers) {
            return post_service_json(options, path, body, headers);
        },
        rig.store, real_session_clock(), [](std::string_view) {});
    auto outcome = sign_in(client, "tess", "secret-password");
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().kind, SessionError::Kind::unreachable);
    EXPECT_EQ(outcome.error().text.find("/auth/login"), std::string::npos) << outcome.error().text;
    EXPECT_EQ(outcome.error().text.find("secret-password"), std::string::npos);
}

}  // namespace
}  // namespace tandra::orbisk
