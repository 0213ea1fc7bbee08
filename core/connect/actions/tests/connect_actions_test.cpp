// The publishing actions as the front end sends them, over a memory store and a stand-in service
// on this machine.

#include "connect/actions/connect_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The account and gallery actions read their arguments from the request as the developer dialog
// writes them: tags as an array of texts, "beta" only when it is a truth value.
TEST(ConnectActions, AccountAndGalleryActionsTakeTheirArgumentsFromTheRequest) {
    MemorySecretStore store;
    ASSERT_TRUE(store.set("connect-session", R"({"token":"tok","account":"dev"})"));
    std::vector<HttpPost> sent;
    std::vector<std::string> bodies;
    connect::ConnectClient client("https://connect.example.com", store,
                                  connect::UploadLedger::in_memory(),
                                  [&](const HttpPost& request) -> Result<HttpReply> {
                                      sent.push_back(request);
                                      bodies.emplace_back(
                                          reinterpret_cast<const char*>(request.body.data()),
                                          request.body.size());
                                      return HttpReply{200, R"({"ok": 1})", false};
                                  });
    EXPECT_EQ(act(client, R"({"op": "submission_details", "id": "s/1", "summary": "S",
                              "tags": ["a", 3, "b"], "beta": true})"),
              R"({"ok":1})");
    EXPECT_EQ(act(client, R"({"op": "submission_details", "id": "s", "beta": "yes"})"),
              R"({"ok":1})");
    EXPECT_EQ(act(client, R"({"op": "edit_listing", "item_id": "i 1", "tags": "x"})"),
              R"({"ok":1})");
    EXPECT_EQ(act(client, R"({"op": "me"})"), R"({"ok":1})");
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].address, "https://connect.example.com/gallery/submissions/s%2F1/details");
    EXPECT_EQ(bodies[0],
              "{\n  \"beta\": true,\n  \"description\": \"\",\n  \"summary\": \"S\",\n  "
              "\"tags\": [\n    \"a\",\n    \"b\"\n  ]\n}");
    EXPECT_EQ(bodies[1], "{\n  \"description\": \"\",\n  \"summary\": \"\",\n  \"tags\": []\n}");
    EXPECT_EQ(sent[2].address, "https://connect.example.com/gallery/listings/i%201/edit");
    EXPECT_EQ(sent[3].method, "GET");

    EXPECT_EQ(act(client, R"({"op": "discard", "prepared": "none"})"), R"({"ok":true})");
    EXPECT_EQ(act(client, R"({"op": "submit", "prepared": 5})"),
              R"({"error":"Check this file in Studio before submitting it.","error_kind":"checks",)"
              R"("report":null})");
    EXPECT_EQ(act(client, R"({"op": "profile", "website": "http://x"})"),
              R"({"error":"Use an HTTPS address for your website, or leave it empty.",)"
              R"("error_kind":"profile","report":null})");
    EXPECT_EQ(sent.size(), 4u);

    // Ids the service numbers go back as they came, in decimal.
    for (const char* request : {R"({"op": "cancel_listing_request", "id": 9})",
                                R"({"op": "cancel_listing_request", "id": "9"})"}) {
        sent.clear();
        EXPECT_EQ(act(client, request), R"({"ok":1})");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].address, "https://connect.example.com/gallery/listing-requests/9/cancel") << request;
    }
}

// The preparation's own rules are its tests'; here: the request read as a draft, the earlier
// versions asked of the gallery, and the calls that list what the account sent.
TEST(ConnectActions, PrepareReadsItsDraftAndTheGalleryBeforeThePreparation) {
    MemorySecretStore store;
    ASSERT_TRUE(store.set("connect-session", R"({"token":"tok","account":"dev"})"));
    std::vector<std::string> addresses;
    std::string answer = R"({"listings": [{"item_id": "a"}, 3]})";
    connect::ConnectClient client("https://connect.example.com", store,
                                  connect::UploadLedger::in_memory(),
                                  [&](const HttpPost& request) -> Result<HttpReply> {
                                      addresses.push_back(request.method + " " + request.address);
                                      return HttpReply{200, answer, false};
                                  });
    EXPECT_EQ(act(client, R"({"op": "prepare", "previous": "0.9.0"})"),
              R"({"error":"The submission details couldn't be read.","error_kind":"request",)"
              R"("report":null})");
    // No gallery is set up in this program.
    EXPECT_EQ(act(client, R"({"op": "prepare", "listed_id": "waves", "path": "a.tandratheme"})"),
              R"({"error":"the gallery isn't set up","error_kind":"version","report":null})");
    EXPECT_EQ(act(client, R"({"op": "prepare", "path": "/nowhere/a.TANDRAPLUGIN",
                              "category": "plugins", "previous": ["9.9.9"]})"),
              R"({"error":"Studio couldn't read or prepare this file. Check that it is available )"
              R"(and that there is room on your computer.","error_kind":"file","report":null})");
    EXPECT_TRUE(addresses.empty()) << "preparing talks to the service not at all";

    EXPECT_EQ(act(client, R"({"op": "listings"})"), R"({"listings":[{"item_id":"a"},3]})");
    answer = "{}";
    EXPECT_EQ(act(client, R"({"op": "listings"})"), R"({"listings":null})");
    EXPECT_EQ(act(client, R"({"op": "submissions"})"), "{}");
    EXPECT_EQ(addresses, (std::vector<std::string>{
                             "GET https://connect.example.com/gallery/listings",
                             "GET https://connect.example.com/gallery/listings",
                             "GET https://connect.example.com/gallery/submissions"}));
}

}  // namespace
}  // namespace tandra
