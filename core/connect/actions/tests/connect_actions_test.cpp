// The publishing actions as the front end sends them, over a memory store and a stand-in service
// on this machine.

#include "connect/actions/connect_actions.h"

#include <gtest/gtest.h>

#include <string>

#include "connect/client.h"
#include "secrets/memory_secret_store.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "net/http_post/testing/stand_in_http_service.h"

namespace tandra {
namespace {

std::string act(connect::ConnectClient& client, std::string_view request) {
    auto parsed = json::parse_json_value(request);
    EXPECT_TRUE(parsed) << request;
    return json::to_compact_text(run_connect_action(client, parsed ? *parsed : json::Value()));
}



TEST(ConnectActions, ActionsAnswerTheirResultOrTheirFailure) {
    MemorySecretStore store;
    int sent = 0;
    connect::ConnectClient parts("https://connect.example.com", store,
                                 connect::UploadLedger::in_memory(),
                                 [&sent](const HttpPost&) -> Result<HttpReply> {
                                     ++sent;
                                     return HttpReply{200, "{}", false};
                                 });
    EXPECT_EQ(act(parts, R"({"op": "status"})"), R"({"signed_in":false})");
    EXPECT_EQ(act(parts, R"({"op": "fingerprint"})"),
              R"({"error":"Sign in to Tandra Connect to continue.","error_kind":"signed_out",)"
              R"("report":null})");
    EXPECT_EQ(act(parts, R"({"op": "sign_out"})"),
              R"({"error":"Sign in to Tandra Connect to continue.","error_kind":"signed_out",)"
              R"("report":null})");
    for (const char* unknown : {R"({"op": "launch"})", R"({"op": 3})", "[]", "{}"}) {
        EXPECT_EQ(act(parts, unknown),
                  R"({"error":"That Connect action isn't available.","error_kind":"request",)"
                  R"("report":null})")
            << unknown;
    }
    EXPECT_EQ(sent, 0);
}

TEST(ConnectActions, ASignInRunsOverTheTransportAndItsFailureKeepsTheReport) {
    MemorySecretStore store;
    {
        http_testing::StandInService service("200 OK", R"({"sent": true})");
        connect::ConnectClient parts(service.address(""), store,
                                     connect::UploadLedger::in_memory());
        // A missing or non-text argument goes out as an empty text.
        EXPECT_EQ(act(parts, R"({"op": "sign_in", "email": 7})"), R"({"sent":true})");
        EXPECT_TRUE(service.request().ends_with("{\n  \"email\": \"\"\n}")) << service.request();
    }
    {
        http_testing::StandInService service(
            "422 Unprocessable Entity",
            R"({"error": "That code has expired.", "report": {"n": 1}})");
        connect::ConnectClient parts(service.address(""), store,
                                     connect::UploadLedger::in_memory());
        EXPECT_EQ(act(parts, R"({"op": "verify", "email": "a@b.c", "code": "1"})"),
                  R"({"error":"That code has expired.","error_kind":"rejected","report":{"n":1}})");
    }
    connect::ConnectClient offline("https://connect.example.com", store,
                                   connect::UploadLedger::in_memory(),
                                   [](const HttpPost&) -> Result<HttpReply> { return fail("x"); });
    EXPECT_EQ(act(offline, R"({"op": "status"})"), R"({"signed_in":false})");
}

}  // namespace
}  // namespace tandra
