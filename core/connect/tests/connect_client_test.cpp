// The publishing client over HTTP: which base addresses it accepts, how each answer becomes the
// result or the user's failure, and whole calls to a stand-in service on this machine.

#include "connect/connect_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connect/session.h"
#include "connect/sign_in.h"
#include "secrets/memory_secret_store.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "net/http_post/testing/stand_in_http_service.h"

namespace tandra::connect {
namespace {

constexpr const char* insecure = "Connect needs a secure HTTPS address.";

TEST(ConnectAddress, OnlyHttpsOrPlainHttpToThisMachineIsAccepted) {
    const std::vector<std::pair<std::string, std::string>> accepted = {
        {"https://connect.example.com", "https://connect.example.com"},
        {"https://connect.example.com///", "https://connect.example.com"},
        {"https://connect.example.com/api/", "https://connect.example.com/api"},
        {"http://localhost:8080/", "http://localhost:8080"},
        {"http://127.0.0.1", "http://127.0.0.1"},
        {"http://[::1]:9000", "http://[::1]:9000"},
    };
    for (const auto& [address, base] : accepted) {
        EXPECT_EQ(connect_base_address(address), base) << address;
    }
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"http://connect.example.com", insecure},
        {"http://localhost.example.com", insecure},
        {"https://me@connect.example.com", insecure},
        {"https://me:secret@connect.example.com", insecure},
        {"ftp://connect.example.com", insecure},
        {"not an address", "The Connect address isn't valid."},
        {"", "The Connect address isn't valid."},
    };
    for (const auto& [address, message] : refused) {
        const auto base = connect_base_address(address);
        ASSERT_FALSE(base) << address;
        EXPECT_EQ(base.error().message, message) << address;
        EXPECT_EQ(base.error().code, "address");
    }
}

Result<HttpReply> reply(long status, std::string body, bool cut_short = false) {
    return HttpReply{status, std::move(body), cut_short};
}

TEST(ConnectAnswers, EachAnswerBecomesTheResultOrItsFailure) {
    struct Case {
        const char* what;
        Result<HttpReply> outcome;
        std::string message;  // empty: a result
        std::string_view code;
        std::optional<uint16_t> status;
        std::optional<std::string> report;  // as compact JSON
    };
    const std::string reachable =
        "Studio couldn't reach Tandra Connect. Check your connection and try again.";
    const std::string unreadable =
        "Connect sent an answer Studio couldn't read. Try refreshing your submissions.";
    const std::string said = R"({"error": "That name is taken.", "report": [1, null]})";
    const std::vector<Case> cases = {
        {"an object", reply(200, R"({"ok": true})"), "", "", {}, {}},
        {"no answer", fail("Could not resolve host"), reachable, "network", {}, {}},
        {"an array", reply(200, "[1]"), unreadable, "response", {}, {}},
        {"not JSON", reply(204, ""), unreadable, "response", {}, {}},
        {"too long", reply(200, R"({"ok": true})", true), unreadable, "response", {}, {}},
        {"rejected with its words", reply(422, said), "That name is taken.", "rejected", 422,
         "[1,null]"},
        {"a server fault keeps the report", reply(500, said),
         "Connect is having trouble. Try refreshing your submissions in a little while.", "server",
         500, "[1,null]"},
        {"a redirect is not followed",
         reply(302, R"({"error": "Moved."})"),
         "Moved.",
         "rejected",
         302,
         {}},
        {"rejected without words",
         reply(404, "<html>"),
         "Connect couldn't complete this request. Check the details and try again.",
         "rejected",
         404,
         {}},
        {"too large", reply(413, said),
         "This file is too large. Themes can be up to 20 MB; presets and plugins can be up to 500 "
         "MB.",
         "size", 413, "[1,null]"},
        {"too often",
         reply(429, "{}"),
         "You've tried too often. Wait a little before trying again. You can submit up to ten "
         "files "
         "an hour.",
         "rate_limit",
         429,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySecretStore store;
        const auto answer = read_connect_response(store, c.outcome);
        if (c.message.empty()) {
            ASSERT_TRUE(answer) << answer.error().message;
            EXPECT_EQ(json::to_compact_text(*answer), R"({"ok":true})");
            continue;
        }
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().message, c.message);
        EXPECT_EQ(answer.error().code, c.code);
        EXPECT_EQ(answer.error().status, c.status);
        EXPECT_EQ(answer.error().details
                      ? std::optional(json::to_compact_text(*answer.error().details))
                      : std::nullopt,
                  c.report);
    }
}

TEST(ConnectAnswers, ASignInThatExpiredIsForgotten) {
    MemorySecretStore store;
    ASSERT_TRUE(store.set(session_entry, R"({"token":"t","account":"a"})"));
    const auto answer = read_connect_response(store, reply(401, R"({"error": "no"})"));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, "Your Connect sign-in has expired. Sign in again.");
    EXPECT_EQ(answer.error().code, "signed_out");
    EXPECT_EQ(answer.error().status, 401);
    EXPECT_EQ(json::to_compact_text(*session_status(store)), R"({"signed_in":false})");
}

TEST(ConnectOverHttp, AVerifiedCodeIsKeptAsTheSessionAndLaterCallsCarryItsToken) {
    MemorySecretStore store;
    {
        http_testing::StandInService service(
            "200 OK", R"({"token": "tok-123", "account": {"id": "dev-9", "name": "Ada"}})");
        const ServiceTransport send = connect_transport(service.address(""), store);
        const auto verified = verify_sign_in(store, send, "ada@example.com", "424242");
        ASSERT_TRUE(verified) << verified.error().message;
        EXPECT_EQ(json::to_compact_text(*verified),
                  R"({"account":{"id":"dev-9","name":"Ada"},"signed_in":true})");
        const std::string& request = service.request();
        EXPECT_TRUE(request.starts_with("POST /dev/verify HTTP/1.1\r\n")) << request;
        EXPECT_NE(request.find("\r\nAuthorization:\r\n"), std::string::npos) << request;
        EXPECT_NE(request.find("\r\nUser-Agent: TandraStudio/0.1.0\r\n"), std::string::npos);
        EXPECT_NE(request.find("\r\nContent-Type: application/json; charset=utf-8\r\n"),
                  std::string::npos);
        EXPECT_TRUE(
            request.ends_with("\r\n\r\n{\n  \"code\": \"424242\",\n  \"email\": "
                              "\"ada@example.com\"\n}"))
            << request;
    }
    const auto stored = load_session(store);
    ASSERT_TRUE(stored) << stored.error().message;
    EXPECT_EQ(*stored, (ConnectSession{"tok-123", "dev-9"}));
    {
        http_testing::StandInService service("200 OK", R"({"submissions": []})");
        const ServiceTransport send = connect_transport(service.address(""), store);
        const auto listed = list_submissions_request(store, send);
        ASSERT_TRUE(listed) << listed.error().message;
        const std::string& request = service.request();
        EXPECT_TRUE(request.starts_with("GET /gallery/submissions HTTP/1.1\r\n")) << request;
        EXPECT_NE(request.find("\r\nAuthorization: Bearer tok-123\r\n"), std::string::npos);
        EXPECT_TRUE(request.ends_with("\r\n\r\n")) << "no body";
    }
    {
        http_testing::StandInService service("200 OK", "{}");
        const auto out = sign_out(store, connect_transport(service.address(""), store));
        ASSERT_TRUE(out) << out.error().message;
        EXPECT_TRUE(service.request().ends_with("\r\n\r\n{}")) << service.request();
    }
    EXPECT_EQ(json::to_compact_text(*session_status(store)), R"({"signed_in":false})");
}

TEST(ConnectOverHttp, AVerifyAnswerWithoutATokenOrAccountStoresNothing) {
    for (const auto& [body, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"token": "", "account": {"id": "d"}})",
              "Connect didn't return a sign-in. Request a new code."},
             {R"({"token": "t", "account": {"id": ""}})",
              "Connect didn't return your developer account."},
             {R"({"token": "t", "account": "d"})",
              "Connect didn't return your developer account."}}) {
        MemorySecretStore store;
        http_testing::StandInService service("200 OK", body);
        const auto verified =
            verify_sign_in(store, connect_transport(service.address(""), store), "a@b.c", "1");
        ASSERT_FALSE(verified) << body;
        EXPECT_EQ(verified.error().message, message);
        EXPECT_EQ(verified.error().code, "response");
        EXPECT_EQ(json::to_compact_text(*session_status(store)), R"({"signed_in":false})");
    }
}

TEST(ConnectOverHttp, SigningOutWhileSignedOutSendsNothing) {
    MemorySecretStore store;
    int sent = 0;
    const ServiceTransport send = connect_transport("https://connect.example.com", store,
                                                    [&sent](const HttpPost&) -> Result<HttpReply> {
                                                        ++sent;
                                                        return HttpReply{200, "{}", false};
                                                    });
    const auto out = sign_out(store, send);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().message, "Sign in to Tandra Connect to continue.");
    EXPECT_EQ(sent, 0);
    // An https base lets the client use https alone.
    EXPECT_EQ(connect_http_request("https://connect.example.com", {"GET", "/x", {}, {}}).protocols,
              "https");
}

}  // namespace
}  // namespace tandra::connect
