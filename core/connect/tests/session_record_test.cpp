// The stored sign-in record as the client reads it back, and what it writes being readable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connect/client.h"
#include "connect/session.h"
#include "secrets/memory_secret_store.h"
#include "json/write.h"
#include "scripted_service.h"

namespace tandra::connect {
namespace {

TEST(SessionRecord, OnlyOneTokenAndOneAccountTextRead) {
    struct Row {
        std::string text;
        std::optional<ConnectSession> read;
    };
    const ConnectSession ta{"t", "a"};
    const std::vector<Row> rows = {
        {R"({"token":"t","account":"a"})", ta},
        {R"({"account": "a", "token": "t"})", ta},
        {" \t\r\n{\"token\":\"t\",\"account\":\"a\"}\n ", ta},
        {R"({"token":"t","extra":{"x":[1,{"y":null}]},"account":"a"})", ta},
        {R"(["t","a"])", ta},
        {R"({"token":"t\u00e9\n","account":"a\"b"})", ConnectSession{"t\xC3\xA9\n", "a\"b"}},
        {R"({"token":"t","extra":[1,],"account":"a"})", {}},
        {R"({"token":"t","token":"t","account":"a"})", {}},
        {R"({"token":"t","account":"a","account":"b"})", {}},
        {R"({"token":"t"})", {}},
        {R"({"account":"a"})", {}},
        {R"({"token":1,"account":"a"})", {}},
        {R"({"token":null,"account":"a"})", {}},
        {R"({"token":"t","account":42})", {}},
        {R"(["t"])", {}},
        {R"(["t","a","b"])", {}},
        {R"(["t",1])", {}},
        {R"({"token":"t","account":"a"} x)", {}},
        {R"({"token":"t","account":"a"},)", {}},
        {R"("t")", {}},
        {"null", {}},
        {"", {}},
        {"   ", {}},
        {R"({"token":"t","account":"a")", {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(parse_session(row.text), row.read) << row.text;
    }
}

// The record written by a verified sign-in is the one the client reads back: its token goes out
// with the next call.
TEST(SessionRecord, TheRecordAVerifyWritesIsTheOneLaterCallsRead) {
    MemorySecretStore store;
    connect_testing::ScriptedService service(
        {{"200 OK", R"({"token": "tok \"1\"", "account": {"id": "dev/9"}})"},
         {"200 OK", R"({"submissions": []})"}});
    ConnectClient client(service.address(), store, UploadLedger::in_memory());
    ASSERT_TRUE(verify_sign_in(client, "a@b.c", "1"));
    const auto stored = store.get(session_entry);
    ASSERT_TRUE(stored && stored->has_value());
    EXPECT_EQ(**stored, R"({"token":"tok \"1\"","account":"dev/9"})");
    EXPECT_EQ(parse_session(**stored), (ConnectSession{"tok \"1\"", "dev/9"}));
    EXPECT_EQ(signed_in_account(client), "dev/9");
    ASSERT_TRUE(list_submissions_request(client.store(), client.transport()));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].has_header("Authorization: Bearer tok \"1\"")) << requests[1].head;
}

}  // namespace
}  // namespace tandra::connect
